/*
 * Writes bills into the print templates on sheet 0 of a workbook and puts those templates back to
 * their labels. The increase bill has its layout in constants, the self-made report in a table of
 * cells, and the two lined bills in a LinedSheet. Where a layout has detail rows, a fill first
 * deletes those of the fill before, inserts its own, and only then works out the closing rows,
 * because the insert moves them down. The workbook's row count is the one thing that tells how
 * many detail rows are in, so the order of these steps matters.
 */
#include "bills/BillTemplates.h"

#include "platform/CellWorkbook.h"
#include "platform/VbConvert.h"

namespace zcgl {

namespace {

constexpr int Sheet = 0;
constexpr int AddCols = 9;
// Deleting and inserting both start at this row, so the three heading rows above it stay in place.
constexpr int FirstDetailRow = 4;
constexpr int DetailRowHeight = 26;

void setText(CellWorkbook& book, int col, int row, const QString& text)
{
    book.SetCellString(col, row, Sheet, text);
}

// The rows to drop are counted from the sheet itself. With a row count of 13 the totals line is
// row 11, so the 7 rows from row 4 on go. With the totals line at row 4 there are no detail rows
// and nothing is deleted.
void clearDetailRows(CellWorkbook& book)
{
    const int totals = AddBillTotalsRow(book);
    if (totals > FirstDetailRow)
        book.DeleteRow(FirstDetailRow, totals - FirstDetailRow, Sheet);
}

}  // namespace

int AddBillTotalsRow(const CellWorkbook& book)
{
    // The count is one above the last row; the sign-off line is last, the totals line above it.
    return book.GetRows(Sheet) - 2;
}

void FillAddBillTemplate(CellWorkbook& book, const AddBillPrint& p)
{
    setText(book, 1, 1, p.title.trimmed());
    setText(book, 1, 2, QStringLiteral("附件：") + p.attis.trimmed() + QStringLiteral(" 张"));
    setText(book, 4, 2, QStringLiteral("日期：") + p.date.trimmed());
    setText(book, 8, 2, QStringLiteral("编号：") + p.code);

    // Detail rows left from an earlier fill go first, or a second fill would add its rows to the
    // old ones.
    clearDetailRows(book);
    const int n = int(p.rows.size());
    if (n > 0)
        book.InsertRow(FirstDetailRow, n, Sheet);
    for (int k = 0; k < n; ++k) {
        const int row = FirstDetailRow + k;
        book.SetRowHeight(DetailRowHeight, row, Sheet);
        for (int col = 1; col <= AddCols; ++col) {
            // Columns 5 to 7 are the numeric ones. The texts are counted from 0, so column 5 reads
            // entry 4, and a row with too few texts gives empty cells.
            const bool number = col >= 5 && col <= 7;
            book.SetCellAlign(col, row, Sheet, (number ? CellWorkbook::AlignRight : CellWorkbook::AlignLeft)
                                                   | CellWorkbook::AlignMiddle);
            const QString text = p.rows[k].value(col - 1);
            if (!number) {
                setText(book, col, row, text);
            } else if (Val(text) != 0) {
                // A number that is empty or zero never gets here, so its newly inserted cell stays
                // blank. Columns 6 and 7 show 1234.5 as 1,234.50, while column 5 is given no
                // format.
                book.SetCellNumberFormat(col, row, Sheet, col == 5 ? QString() : QStringLiteral("#,##0.00"));
                book.SetCellDouble(col, row, Sheet, Val(text));
            }
        }
    }
    // Counted after the insert: three detail rows in 4 to 6 put the totals line in row 7 and the
    // sign-off line in row 8.
    const int totals = AddBillTotalsRow(book);
    const int last = totals + 1;
    // The ruling runs from the column headings to the totals line and leaves the sign-off line
    // outside the grid.
    book.ClearBorders(1, 3, AddCols, totals, Sheet);
    book.DrawGridLines(1, 3, AddCols, totals, Sheet);
    // Rows 1 to 3 repeat at the top of a printed page and the sign-off line at its bottom.
    book.SetPrintTopTitle(1, 3, Sheet);
    book.SetPrintBottomTitle(last, last, Sheet);

    book.MergeCells(1, totals, AddCols, totals, Sheet);
    setText(book, 1, totals, QStringLiteral("合计金额(大写）:") + p.totals);
    setText(book, 1, last, QStringLiteral("单位负责人：") + p.unitPer);
    setText(book, 3, last, QStringLiteral("资产负责人：") + p.assetPer);
    setText(book, 6, last, QStringLiteral("仓库保管员：") + p.wareHouPer);
}

// The closing lines are written while the detail rows are still in, and move up with their texts
// when clearDetailRows deletes the rows above. The borders come last, when the row count is that
// of the shortened sheet.
void ResetAddBillTemplate(CellWorkbook& book)
{
    setText(book, 1, 2, QStringLiteral("附件："));
    setText(book, 4, 2, QStringLiteral("日期："));
    setText(book, 8, 2, QStringLiteral("编号："));
    setText(book, 1, AddBillTotalsRow(book), QString());
    const int last = AddBillTotalsRow(book) + 1;
    setText(book, 1, last, QStringLiteral("单位负责人："));
    setText(book, 3, last, QStringLiteral("资产负责人："));
    setText(book, 6, last, QStringLiteral("仓库保管员："));
    clearDetailRows(book);
    book.ClearBorders(1, 3, AddCols, book.GetRows(Sheet) - 1, Sheet);
}

namespace {

// One cell of the report. Filling writes the label followed by the value, or the bare number;
// resetting writes the reset text, or 0 for a number.
struct SelfCell {
    int col, row;
    const char* label;
    const char* field;   // empty: the label alone
    bool number;
    const char* reset;
};

// Filling and resetting both walk this table, so a cell listed here is covered by both.
const SelfCell selfCells[] = {
    {1, 2, "制造部门：", "CboDept", false, "制造部门："},
    {5, 2, "附件：", "TxtAtt", false, "附件：   张"},
    {8, 2, "编号：", "TxtYno", false, "编号："},
    {1, 3, "资产名称：", "Text1", false, "资产名称："},
    {5, 3, "类别：", "Combo1", false, "类别："},
    {8, 3, "规格型号：", "Text6", false, "规格型号："},
    {2, 4, "单位：", "Text3", false, "单位："},
    {4, 4, "", "Text2", true, ""},
    {6, 4, "单位：", "Text8", false, "单位："},
    {9, 4, "", "Text10", true, ""},
    {2, 5, "数量：", "Text4", false, "数量："},
    {4, 5, "", "Text5", true, ""},
    {6, 5, "数量：", "Text9", false, "数量："},
    {9, 5, "", "Text11", true, ""},
    {2, 6, "批准日期：", "DateW1", false, "批准日期："},
    {6, 6, "完工日期：", "DateW2", false, "完工日期："},
    {2, 7, "批准依据：", "Text7", false, "批准依据："},
    {7, 7, "", "Text16", false, ""},
    {4, 8, "", "Text12", true, ""},
    {4, 9, "", "Text13", true, ""},
    {4, 10, "", "Text14", true, ""},
    {4, 11, "", "Text15", true, ""},
    {1, 13, "负责人：", "TxtPrincipal1", false, "负责人："},
    {1, 14, "经办人：", "TxtTransPer1", false, "经办人："},
    {1, 15, "日  期：", "TxtDate1", false, "日  期："},
    {4, 13, "负责人：", "TxtPrincipal2", false, "负责人："},
    {4, 14, "经办人：", "TxtTransPer2", false, "经办人："},
    {4, 15, "日  期：", "TxtDate2", false, "日  期："},
    {7, 13, "负责人：", "TxtPrincipal3", false, "负责人："},
    {7, 14, "经办人：", "TxtTransPer3", false, "经办人："},
    {7, 15, "日  期：", "TxtDate3", false, "日  期："},
};

}  // namespace

// The attachment cell has a branch of its own because its value stands between two texts: 3 prints
// as 附件：3张.
void FillSelfBillTemplate(CellWorkbook& book, const QMap<QString, QString>& fields)
{
    for (const SelfCell& c : selfCells) {
        // A field missing from the map reads as empty, which leaves a text cell with its label and
        // a number cell with 0.
        const QString value = fields.value(QString::fromUtf8(c.field));
        if (c.number)
            book.SetCellDouble(c.col, c.row, Sheet, Val(value));
        else if (QLatin1String(c.field) == QLatin1String("TxtAtt"))
            setText(book, c.col, c.row, QStringLiteral("附件：") + value + QStringLiteral("张"));
        else
            setText(book, c.col, c.row, QString::fromUtf8(c.label) + value);
    }
}

void ResetSelfBillTemplate(CellWorkbook& book)
{
    for (const SelfCell& c : selfCells) {
        if (c.number)
            book.SetCellDouble(c.col, c.row, Sheet, 0);
        else
            setText(book, c.col, c.row, QString::fromUtf8(c.reset));
    }
}

const LinedSheet& ConsBillSheet()
{
    // Bare, R is 12: the words row is 12 - 6 = 6 and the foot cells stand in rows 8 to 10. Three
    // detail rows raise R to 15, so they take rows 6 to 8, the words move to row 9 and the foot
    // cells to rows 11 to 13.
    static const LinedSheet sheet{
        12, 12, 6, 5, 6, {4, 5, 6, 7, 8}, QStringLiteral("原值合计金额（大写）:"),
        {{1, 3, QStringLiteral("使用部门："), {}}, {7, 3, QStringLiteral("附件："), QStringLiteral(" 张")},
         {11, 3, QStringLiteral("编号："), {}}},
        {{1, 4, QStringLiteral("负责人："), {}}, {1, 3, QStringLiteral("经办人："), {}}, {1, 2, QStringLiteral("日  期："), {}},
         {5, 4, QStringLiteral("负责人："), {}}, {5, 3, QStringLiteral("经办人："), {}}, {5, 2, QStringLiteral("日  期："), {}},
         {9, 4, QStringLiteral("负责人："), {}}, {9, 3, QStringLiteral("经办人："), {}}, {9, 2, QStringLiteral("日  期："), {}}},
    };
    return sheet;
}

const LinedSheet& DecBillSheet()
{
    // Bare, R is 8, with the words in row 5 and the sign-off cells in row 6. Two detail rows raise
    // R to 10 and push these to rows 7 and 8. firstDetail has to equal bareRows - wordsBack, so
    // that the detail rows end right above the words row.
    static const LinedSheet sheet{
        10, 8, 5, 4, 3, {6, 7, 8}, QStringLiteral("合计金额(大写）:"),
        {{9, 2, QStringLiteral("单据类型："), {}}, {1, 3, QStringLiteral("使用部门："), {}},
         {4, 3, QStringLiteral("支付日期："), {}}, {6, 3, QStringLiteral("附件："), QStringLiteral("张")},
         {9, 3, QStringLiteral("编号："), {}}},
        {{1, 2, QStringLiteral("资产负责人："), {}}, {3, 2, QStringLiteral("仓库保管员："), {}},
         {6, 2, QStringLiteral("使用单位负责人："), {}}, {9, 2, QStringLiteral("领用人："), {}}},
    };
    return sheet;
}

namespace {

void clearLinedRows(CellWorkbook& book, const LinedSheet& sheet)
{
    const int extra = book.GetRows(Sheet) - sheet.bareRows;
    if (extra > 0)
        book.DeleteRow(sheet.firstDetail, extra, Sheet);
}

}  // namespace

void FillLinedTemplate(CellWorkbook& book, const LinedSheet& sheet, const LinedPrint& p)
{
    // Values pair with the head cells by position, so p.head must keep the order of sheet.head.
    // The head lies above firstDetail, which is why it can be written before the rows change.
    for (int i = 0; i < sheet.head.size(); ++i) {
        const SheetCell& c = sheet.head[i];
        setText(book, c.col, c.row, c.label + p.head.value(i) + c.suffix);
    }
    clearLinedRows(book, sheet);
    const int n = int(p.rows.size());
    if (n > 0)
        book.InsertRow(sheet.firstDetail, n, Sheet);
    for (int k = 0; k < n; ++k) {
        const int row = sheet.firstDetail + k;
        book.SetRowHeight(DetailRowHeight, row, Sheet);
        for (int col = 1; col <= sheet.cols; ++col) {
            const bool number = sheet.numberCols.contains(col);
            book.SetCellAlign(col, row, Sheet, (number ? CellWorkbook::AlignRight : CellWorkbook::AlignLeft)
                                                   | CellWorkbook::AlignMiddle);
            const QString text = p.rows[k].value(col - 1);
            if (!number) {
                book.SetCellTextStyle(col, row, Sheet, CellWorkbook::TextStyleText);
                setText(book, col, row, text);
            } else if (Val(text) != 0) {
                book.SetCellNumberFormat(col, row, Sheet, QStringLiteral("#,##0.00"));
                book.SetCellDouble(col, row, Sheet, Val(text));
            }
        }
    }
    // R is read after the insert, since the words row and the foot cells are counted back from it.
    const int rows = book.GetRows(Sheet);
    const int words = rows - sheet.wordsBack;
    book.ClearBorders(1, 4, sheet.cols, words, Sheet);
    book.DrawGridLines(1, 4, sheet.cols, words, Sheet);
    book.SetPrintTopTitle(1, sheet.headRows, Sheet);
    book.SetPrintBottomTitle(rows - 1, rows - 1, Sheet);
    book.MergeCells(1, words, sheet.cols, words, Sheet);
    book.SetCellAlign(1, words, Sheet, CellWorkbook::AlignLeft | CellWorkbook::AlignMiddle);
    setText(book, 1, words, sheet.wordsLabel + p.words);
    for (int i = 0; i < sheet.foot.size(); ++i) {
        const SheetCell& c = sheet.foot[i];
        setText(book, c.col, rows - c.row, c.label + p.foot.value(i) + c.suffix);
    }
}

void ResetLinedTemplate(CellWorkbook& book, const LinedSheet& sheet)
{
    const int rows = book.GetRows(Sheet);
    for (const SheetCell& c : sheet.head)
        setText(book, c.col, c.row, c.label);
    // On a sheet shorter than its bare layout, rows counted back from R could land in the head, so
    // the closing block is then left alone.
    if (rows >= sheet.bareRows) {
        setText(book, 1, rows - sheet.wordsBack, QString());
        for (const SheetCell& c : sheet.foot)
            setText(book, c.col, rows - c.row, c.label);
    }
    clearLinedRows(book, sheet);
    // The deletion has changed R, so the words row is worked out again and not taken from rows.
    const int words = book.GetRows(Sheet) - sheet.wordsBack;
    if (words > 4)
        book.ClearBorders(1, 4, sheet.cols, words, Sheet);
}

}  // namespace zcgl
