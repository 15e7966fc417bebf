/*
 * Hands a grid and its report name to the print engine and then starts one of four actions of
 * frmBPrint. The actions take no grid themselves: prepare first puts the grid, the name and the
 * columns into the engine's shared state, and when it fails the action is skipped.
 */
#include "codes/GridReport.h"

#include "platform/Dialogs.h"
#include "print/PrnEngine.h"
#include "print/frmBPrint.h"

namespace zcgl {

namespace {

bool prepare(DataTable* grid, const QString& reportName, const TableTitle* title)
{
    try {
        PrnGrid = grid;
        QString name = reportName;
        // The call gets a local copy, and what that copy holds afterwards becomes the report name.
        PrnOpenFormat(name);
        PrnReportName = name;
        if (title) {
            PrnImportTableTitle(*title);
            PrnLoadTitleColumns();
        } else {
            PrnLoadGridColumns();
        }
        return true;
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return false;
    }
}

}  // namespace

void ShowPrintGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner)
{
    // The printer test comes first, so without a printer prepare does not run.
    if (PrnHasPrinter() && prepare(grid, reportName, title))
        frmBPrint::ShowPrint(owner);
}

void PrintGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner)
{
    if (PrnHasPrinter() && prepare(grid, reportName, title))
        frmBPrint::PrintNow(owner);
}

void PreviewGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner)
{
    if (prepare(grid, reportName, title))
        frmBPrint::Preview(owner);
}

void PageSetupGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner)
{
    if (prepare(grid, reportName, title))
        frmBPrint::PageSetup(owner);
}

}  // namespace zcgl
