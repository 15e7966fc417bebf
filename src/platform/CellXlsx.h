#pragma once
#include <QString>

namespace zcgl {

class CellWorkbook;

// Every sheet of the workbook as a sheet of an .xlsx file: texts, numbers (a formula as its
// value), number formats, fonts, alignment, borders, merged ranges, column widths, row
// heights, hidden columns and the page settings (the rows repeated at the bottom have no
// counterpart there). The file is written beside the path and put in place only when it was
// written whole; throws DbError (CellErr numbers) otherwise.
void ExportCellXlsx(const CellWorkbook& book, const QString& path);

// The component's export dialog: asks for the file (extension "xlsx" when none is typed)
// and writes it. False when the user cancelled or the file could not be written (the reason
// has been shown).
bool ExportCellXlsxDialog(const CellWorkbook& book);

}  // namespace zcgl
