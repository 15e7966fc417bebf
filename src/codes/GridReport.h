#pragma once
#include <QString>

class QWidget;

namespace zcgl {

class DataTable;
class TableTitle;

// A window's list printed through the grid print engine under the report name (the
// window's caption), with the two-level heading when the list has one. Printing and page
// setup first ask for a printer (ShowPrintGridReport shows the print dialog, PrintGridReport
// prints at once); a database fault of the format row is reported.
void ShowPrintGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);
void PrintGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);
void PreviewGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);
void PageSetupGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);

}  // namespace zcgl
