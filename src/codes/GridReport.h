#pragma once
#include <QString>

class QWidget;

namespace zcgl {

class DataTable;
class TableTitle;

// A window's list printed through the grid print engine under the report name (the
// window's caption), with the two-level heading when the list has one. Printing first asks
// for a printer (ShowPrintGridReport shows the print dialog, PrintGridReport prints at
// once); the preview and page setup lay pages out on the session's paper without one. A
// database fault of the format row is reported.
void ShowPrintGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);
void PrintGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);
void PreviewGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);
void PageSetupGridReport(DataTable* grid, const QString& reportName, const TableTitle* title, QWidget* owner);

}  // namespace zcgl
