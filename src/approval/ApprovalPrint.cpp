/*
 * Shapes sheet 0 of a bill's print template to its detail lines, writes the texts into it and
 * returns it to its blank form. The workbook carries all the state, and foot cells are located
 * from the row count at the moment of the call. Sizing first removes the detail rows already
 * there, so one workbook can be filled repeatedly.
 */
#include "approval/ApprovalPrint.h"

#include <cmath>

#include "platform/CellWorkbook.h"

namespace zcgl {

namespace {

constexpr int Sheet = 0;
constexpr int RowHeight = 26;

int rowOf(const CellWorkbook& book, const ApprovalCell& c)
{
    return c.fromEnd ? book.GetRows(Sheet) - c.row : c.row;
}

void dropDetailRows(CellWorkbook& book, const ApprovalTemplate& t)
{
    // Rows beyond emptyRows are taken to be detail rows: 15 rows against an emptyRows of 12
    // deletes three from firstDetailRow on.
    const int extra = book.GetRows(Sheet) - t.emptyRows;
    if (extra > 0)
        book.DeleteRow(t.firstDetailRow, extra, Sheet);
}

}  // namespace

int TwipsToPixels(int twips, double twipsPerPixel)
{
    // 50 twips at 20 per pixel is 2.5 and gives 2; 70 is 3.5 and gives 4.
    return int(std::nearbyint(twips / twipsPerPixel));   // the default rounding mode: halves to even
}

int PixelsToTwips(int pixels, double twipsPerPixel)
{
    // The cast drops the fraction: 7 pixels at 12.5 give 87, not 87.5.
    return int(pixels * twipsPerPixel);
}

void SizeApprovalRows(CellWorkbook& book, const ApprovalTemplate& t, int n)
{
    dropDetailRows(book, t);
    if (n > 0)
        book.InsertRow(t.firstDetailRow, n, Sheet);
    const int rows = book.GetRows(Sheet);
    const int cols = book.GetCols(Sheet);
    // With firstDetailRow 7, emptyRows 14 and n 3 the sheet has 17 rows, so rows 7 to 11 are
    // formatted: three lines and two rows after them.
    for (int row = t.firstDetailRow; row <= rows - 6; ++row) {
        book.SetRowHeight(RowHeight, row, Sheet);
        for (int col = 1; col < cols; ++col) {
            if (col >= t.amountFirst && col <= t.amountLast) {
                book.SetCellAlign(col, row, Sheet, CellWorkbook::AlignRight | CellWorkbook::AlignMiddle);
                book.SetCellNumberFormat(col, row, Sheet, QStringLiteral("#,##0.00"));
            } else {
                book.SetCellAlign(col, row, Sheet, CellWorkbook::AlignLeft | CellWorkbook::AlignMiddle);
                book.SetCellTextStyle(col, row, Sheet, CellWorkbook::TextStyleText);
            }
        }
    }
    book.ClearBorders(1, 4, cols - 1, rows - t.linesEnd, Sheet);
    book.DrawGridLines(1, 4, cols - 1, rows - t.linesEnd, Sheet);
    book.SetPrintTopTitle(1, 5, Sheet);
    book.SetPrintBottomTitle(rows - 1, rows - 1, Sheet);
}

void FillApprovalRows(CellWorkbook& book, const ApprovalTemplate& t, const QList<QVariantList>& rows)
{
    SizeApprovalRows(book, t, int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const int row = t.firstDetailRow + i;
        for (int c = 0; c < rows[i].size(); ++c) {
            const QVariant& v = rows[i][c];
            // The test is on the exact type, so an int is written as text.
            if (v.typeId() == QMetaType::Double) {
                if (v.toDouble() != 0)
                    book.SetCellDouble(c + 1, row, Sheet, v.toDouble());
                else
                    book.SetCellString(c + 1, row, Sheet, QString());
            } else {
                book.SetCellString(c + 1, row, Sheet, v.toString());
            }
        }
    }
}

void FillApprovalCells(CellWorkbook& book, const ApprovalTemplate& t, bool foot,
                       const std::function<QString(const QString& field)>& fieldText)
{
    if (foot) {
        const int rows = book.GetRows(Sheet);
        const int cols = book.GetCols(Sheet);
        for (int back : t.mergedFoot)
            book.MergeCells(1, rows - back, cols - 1, rows - back, Sheet);
        if (t.alignFirstFoot && !t.mergedFoot.isEmpty())
            book.SetCellAlign(1, rows - t.mergedFoot.first(), Sheet, CellWorkbook::AlignLeft | CellWorkbook::AlignMiddle);
    }
    // Each call writes one half of the cells, so a full print needs a call with foot false and one
    // with foot true.
    for (const ApprovalCell& c : t.cells)
        if (c.fromEnd == foot)
            book.SetCellString(c.col, rowOf(book, c), Sheet, c.label + fieldText(c.field) + c.suffix);
}

void ResetApprovalTemplate(CellWorkbook& book, const ApprovalTemplate& t)
{
    for (const ApprovalCell& c : t.cells)
        book.SetCellString(c.col, rowOf(book, c), Sheet, c.reset);
    dropDetailRows(book, t);
    const int rows = book.GetRows(Sheet);
    // With few rows left the range would end above its start, so nothing is cleared then.
    if (rows - 6 >= t.resetTop)
        book.ClearBorders(1, t.resetTop, book.GetCols(Sheet) - 1, rows - 6, Sheet);
}

}  // namespace zcgl
