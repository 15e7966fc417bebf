/*
 * Drives CellWorkbook through its public calls and checks what can be read back: formulas and
 * their recalculation, references across sheets, row and column moves, merges, borders, typing,
 * saving and the sheet list. Cells are addressed as column, row, sheet, with row 0 and column 0
 * taken by the headings and sheets counted from 0. Each test builds its own workbook, so no state
 * passes between tests, but inside a test the steps build on each other and their order matters. A
 * failed Open returns 0, while a failed Save is read as an error number through errorOf.
 */
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/CellWorkbook.h"
#include "support/ErrorOf.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using zcgl::test::errorOf;

namespace {

using Range = CellWorkbook::Range;

// Column B rows 2..4 hold 1, 2, 4; B5 sums them, C5 works on single cells.
void fillSums(CellWorkbook& book)
{
    // The counts take in the headings, so 5 and 8 leave columns A to D and rows 1 to 7 for cells.
    book.SetCols(5, 0);
    book.SetRows(8, 0);
    book.SetCellDouble(2, 2, 0, 1);
    book.SetCellDouble(2, 3, 0, 2);
    book.SetCellDouble(2, 4, 0, 4);
    // The leading "=" is accepted and dropped: GetFormula gives back SUM(B2:B4). The next formula
    // is given without one and reads as well.
    book.SetFormula(2, 5, 0, "=SUM(B2:B4)");
    // Tests precedence and parentheses: 1 + 2*4 - (4 - 2)/2 = 8, where working strictly from left
    // to right would give 5.
    book.SetFormula(3, 5, 0, "B2+B3*B4-(B4-B3)/2");
}

}  // namespace

// The defaults of 11 and 31 leave cells in columns 1 to 10 and rows 1 to 30, so a loop over the
// cells runs from 1 to one below the count.
TEST(CellWorkbook, FreshSheetCountsIncludeTheHeadings)
{
    CellWorkbook book;
    EXPECT_EQ(book.GetTotalSheets(), 1);
    EXPECT_EQ(book.GetCols(0), 11);
    EXPECT_EQ(book.GetRows(0), 31);
    // With 7 columns and 4 rows the last cell is column 6, row 3, which makes column 7 and row 4
    // the first indexes outside.
    book.SetCols(7, 0);
    book.SetRows(4, 0);
    EXPECT_EQ(book.GetCols(0), 7);
    EXPECT_EQ(book.GetRows(0), 4);
    // Outside the sheet: nothing is written and nothing is read.
    book.SetCellString(7, 1, 0, "x");
    book.SetCellString(1, 4, 0, "x");
    EXPECT_EQ(book.GetCellString(7, 1, 0), QString());
    EXPECT_EQ(book.GetCellType(1, 4, 0), CellWorkbook::EmptyCell);
}

// One sequence on one sheet: each total depends on the values written before it, so a step added
// in the middle can change the numbers expected further down.
TEST(CellWorkbook, FormulasFollowTheirCells)
{
    CellWorkbook book;
    fillSums(book);
    EXPECT_EQ(book.GetCellDouble(2, 5, 0), 7);
    EXPECT_EQ(book.GetCellDouble(3, 5, 0), 8);   // 1 + 8 - 1
    EXPECT_EQ(book.GetFormula(2, 5, 0), QStringLiteral("SUM(B2:B4)"));
    EXPECT_EQ(book.GetCellType(2, 5, 0), CellWorkbook::NumberCell);

    book.SetCellDouble(2, 3, 0, 10);   // recalculated on change
    // 1 + 10 + 4, taken from the new B3 with no call to recalculate.
    EXPECT_EQ(book.GetCellDouble(2, 5, 0), 15);
    book.SetCellString(2, 2, 0, "5");  // a text that reads as a number counts
    // A text that is no number adds nothing to the sum: 5 + 10 + 0 comes to 15 again, the same
    // total as before from different cells.
    book.SetCellString(2, 4, 0, "备注");
    EXPECT_EQ(book.GetCellDouble(2, 5, 0), 15);

    // A formula over a formula, a cycle, a division by zero, a text that is no formula.
    book.SetFormula(4, 5, 0, "B5*2");
    EXPECT_EQ(book.GetCellString(4, 5, 0), QStringLiteral("30"));
    book.SetFormula(4, 6, 0, "D7+1");
    // D7 was still empty when D6 was given its formula, so the cycle closes with this second one.
    book.SetFormula(4, 7, 0, "D6+1");
    EXPECT_EQ(book.GetCellString(4, 6, 0), QStringLiteral("#CIRC!"));
    // B3 still holds 10, so the divisor is 0. Replacing the formula of D6 also breaks the cycle
    // with D7.
    book.SetFormula(4, 6, 0, "1/(B3-10)");
    EXPECT_EQ(book.GetCellString(4, 6, 0), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(book.GetCellType(4, 6, 0), CellWorkbook::TextCell);
    // SetFormula does not refuse a function the workbook lacks: the cell shows the error and keeps
    // the formula as it was typed.
    book.SetFormula(4, 6, 0, "AVG(B2:B4)");
    EXPECT_EQ(book.GetCellString(4, 6, 0), QStringLiteral("#NAME?"));
    EXPECT_EQ(book.GetFormula(4, 6, 0), QStringLiteral("AVG(B2:B4)"));

    // Removing a formula keeps the value it had.
    book.SetFormula(2, 5, 0, QString());
    EXPECT_FALSE(book.IsFormulaCell(2, 5, 0));
    EXPECT_EQ(book.GetCellType(2, 5, 0), CellWorkbook::NumberCell);
    EXPECT_EQ(book.GetCellDouble(2, 5, 0), 15);
    // B2 counts 5 and B4 nothing, so a formula still in place would now give 5 rather than the 15
    // left behind.
    book.SetCellDouble(2, 3, 0, 0);
    EXPECT_EQ(book.GetCellDouble(2, 5, 0), 15);
}

TEST(CellWorkbook, FormulasReachOtherSheetsByLabel)
{
    CellWorkbook book;
    book.SetSheetLabel(0, "封面");
    book.InsertSheet(1, "表1");
    book.InsertSheet(2, "资产 表");
    book.SetCellDouble(4, 5, 1, 300);
    book.SetCellDouble(4, 5, 2, 100);
    // A label with a space has to be quoted in a reference. The quotient is 300 / 100 = 3, and it
    // stays 3 for as long as both references follow their cells.
    book.SetFormula(1, 1, 0, "表1!D5/'资产 表'!D5");
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 3);
    EXPECT_EQ(book.GetSheetIndex("资产 表"), 2);
    EXPECT_EQ(book.GetSheetIndex("表9"), -1);

    // Renaming a sheet renames it in the formulas; deleting it leaves #REF!.
    book.SetSheetLabel(1, "表一");
    EXPECT_EQ(book.GetFormula(1, 1, 0), QStringLiteral("表一!D5/'资产 表'!D5"));
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 3);
    // Rows inserted on the other sheet move the reference there only.
    book.InsertRow(2, 3, 1);
    // This row goes in above the formula itself, which moves from A1 to A2. Its references name
    // other sheets and so stay as they are.
    book.InsertRow(1, 1, 0);
    EXPECT_EQ(book.GetFormula(1, 2, 0), QStringLiteral("表一!D8/'资产 表'!D5"));
    EXPECT_EQ(book.GetCellDouble(1, 2, 0), 3);
    // Sheet 2 holds the divisor; losing that one operand turns the whole result into #REF!,
    // although the other sheet is still there.
    book.DeleteSheet(2, 1);
    EXPECT_EQ(book.GetCellString(1, 2, 0), QStringLiteral("#REF!"));
}

TEST(CellWorkbook, SumSpansSheetsInWorkbookOrder)
{
    CellWorkbook book;
    book.SetSheetLabel(0, "审核");
    for (int i = 1; i <= 3; ++i) {
        book.InsertSheet(i, QStringLiteral("表%1").arg(i));
        // D5 holds 10, 20 and 30 on sheets 1 to 3, and D6 holds 1 on each, so a total shows which
        // sheets and rows went into it.
        book.SetCellDouble(4, 5, i, i * 10);
        book.SetCellDouble(4, 6, i, 1);
    }
    book.SetFormula(1, 1, 0, "SUM(表1:表3!D5)");
    // The ends may be named in either order: sheets 2 and 3 give 20 + 1 + 30 + 1, and the 1 added
    // outside the sum makes 53.
    book.SetFormula(1, 2, 0, "SUM(表3:表2!D5:D6)+1");
    book.SetFormula(1, 3, 0, "表1:表3!D5");    // a span alone is no value
    // An end that names no sheet makes the whole span #REF!; the sum does not stop at the last
    // sheet there is.
    book.SetFormula(1, 4, 0, "SUM(表1:表9!D5)");
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 60);
    EXPECT_EQ(book.GetCellDouble(1, 2, 0), 53);
    EXPECT_EQ(book.GetCellString(1, 3, 0), QStringLiteral("#REF!"));
    EXPECT_EQ(book.GetCellString(1, 4, 0), QStringLiteral("#REF!"));
    // A value changed on a middle sheet shows at once; a renamed end follows.
    book.SetCellDouble(4, 5, 2, 25);
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 65);
    book.SetSheetLabel(3, "表三");
    EXPECT_EQ(book.GetFormula(1, 1, 0), QStringLiteral("SUM(表1:表三!D5)"));
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 65);
    // A formula on a middle sheet is worked out before the span sum reads it.
    book.SetFormula(4, 5, 2, "D6*100");
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 140);
    // An end renamed to a label that needs quotes is quoted as a single sheet is, and reads.
    book.SetSheetLabel(1, "O'x 表");
    EXPECT_EQ(book.GetFormula(1, 1, 0), QStringLiteral("SUM('O''x 表':表三!D5)"));
    book.SetSheetLabel(3, "3 表");
    EXPECT_EQ(book.GetFormula(1, 1, 0), QStringLiteral("SUM('O''x 表':'3 表'!D5)"));
    EXPECT_EQ(book.GetCellDouble(1, 1, 0), 140);
    // The reversed span keeps the order in which it was written. Its value is now 100 + 1 + 30 + 1
    // + 1 = 133.
    EXPECT_EQ(book.GetFormula(1, 2, 0), QStringLiteral("SUM('3 表':表2!D5:D6)+1"));
    EXPECT_EQ(book.GetCellDouble(1, 2, 0), 133);
}

TEST(CellWorkbook, FormulasGiveWayToTheTextShown)
{
    CellWorkbook saved;
    fillSums(saved);
    saved.SetCellNumberFormat(2, 5, 0, "0.00");
    saved.SetCellString(1, 1, 0, "标题");
    CellWorkbook shown;
    // The copy is made before the 100 is typed, so the two books differ in B2 alone.
    shown.FromCll(saved.ToCll(), nullptr);
    shown.SetCellDouble(2, 2, 0, 100);   // typed on screen, not saved
    // The text comes from the other book: B5 there is 100 + 2 + 4, shown as 106.00 in its number
    // format. Cells without a formula keep their own content, so B2 here stays the number 1.
    saved.ReplaceFormulasWithText(&shown);
    EXPECT_FALSE(saved.IsFormulaCell(2, 5, 0));
    EXPECT_EQ(saved.GetCellString(2, 5, 0), QStringLiteral("106.00"));
    EXPECT_EQ(saved.GetCellType(2, 2, 0), CellWorkbook::NumberCell);
    EXPECT_EQ(saved.GetCellDouble(2, 2, 0), 1);
    EXPECT_EQ(saved.GetCellString(1, 1, 0), QStringLiteral("标题"));
    // Without an argument the book's own results are used: C5 is 100 + 2*4 - (4 - 2)/2 = 107.
    shown.ReplaceFormulasWithText();
    EXPECT_EQ(shown.GetCellString(3, 5, 0), QStringLiteral("107"));
}

TEST(CellWorkbook, InsertingAndDeletingMovesFormulasMergesAndPrintRows)
{
    struct Case {
        const char* what;
        bool rows, insert;
        int first, count;
        const char* sum;      // formula of the total, wherever it went
        int totalCol, totalRow;
        Range merge;          // the merge A2:A3 (C2:C3 in the column cases) afterwards
    };
    // In the first case two rows go in at row 3: the range end moves from 4 to 6, the total from
    // row 5 to 7, and the merge A2:A3 stretches to A2:A5. Deleting rows 2 and 3 instead leaves
    // B2:B2, which is the old B4. An empty Range means that no merge is expected afterwards.
    const Case cases[] = {
        {"rows inside the range", true, true, 3, 2, "SUM(B2:B6)", 2, 7, {1, 2, 1, 5}},
        {"rows above the range", true, true, 2, 1, "SUM(B3:B5)", 2, 6, {1, 3, 1, 4}},
        {"rows below the range", true, true, 5, 1, "SUM(B2:B4)", 2, 6, {1, 2, 1, 3}},
        {"rows inside deleted", true, false, 3, 1, "SUM(B2:B3)", 2, 4, {}},
        {"first rows deleted", true, false, 2, 2, "SUM(B2:B2)", 2, 3, {}},
        {"columns before", false, true, 1, 2, "SUM(D2:D4)", 4, 5, {5, 2, 5, 3}},
        {"column deleted", false, false, 1, 1, "SUM(A2:A4)", 1, 5, {2, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellWorkbook book;
        fillSums(book);
        // The column cases work at column 1, and one deletes it, so their merge sits in column C,
        // where it survives and its move can be checked.
        const int mergeCol = c.rows ? 1 : 3;
        book.MergeCells(mergeCol, 2, mergeCol, 3, 0);
        book.SetPrintTopTitle(1, 3, 0);
        if (c.rows && c.insert)
            book.InsertRow(c.first, c.count, 0);
        else if (c.rows)
            book.DeleteRow(c.first, c.count, 0);
        else if (c.insert)
            book.InsertCol(c.first, c.count, 0);
        else
            book.DeleteCol(c.first, c.count, 0);
        EXPECT_EQ(book.GetFormula(c.totalCol, c.totalRow, 0), QString::fromUtf8(c.sum));
        const QList<Range> merges = book.Merges(0);
        if (c.merge.valid()) {
            ASSERT_EQ(merges.size(), 1);
            EXPECT_EQ(merges[0], c.merge);
        } else {
            EXPECT_TRUE(merges.isEmpty());   // shrunk to one cell
        }
    }

    CellWorkbook book;
    fillSums(book);
    book.SetPrintTopTitle(2, 3, 0);
    book.SetPrintBottomTitle(7, 7, 0);
    // Two rows inside the repeated rows 2 to 3 stretch them to 2 to 5, while the bottom row 7
    // moves to 9. The sheet grows from 8 rows to 10.
    book.InsertRow(3, 2, 0);
    EXPECT_EQ(book.GetPage(0).topFirst, 2);
    EXPECT_EQ(book.GetPage(0).topLast, 5);
    EXPECT_EQ(book.GetPage(0).bottomFirst, 9);
    EXPECT_EQ(book.GetCellDouble(2, 7, 0), 7);
    // A single reference to a deleted cell becomes #REF!; the cells below move up.
    book.SetFormula(3, 7, 0, "B2+B6");
    book.DeleteRow(6, 1, 0);
    EXPECT_EQ(book.GetFormula(3, 6, 0), QStringLiteral("B2+#REF!"));
    EXPECT_EQ(book.GetCellString(3, 6, 0), QStringLiteral("#REF!"));
    EXPECT_EQ(book.GetRows(0), 9);
    // Deleting the repeated rows drops them.
    book.DeleteRow(2, 4, 0);
    EXPECT_EQ(book.GetPage(0).topFirst, 0);

    // Repeated columns move with inserted columns and go with deleted ones.
    book.SetPrintLeftTitle(2, 3, 0);
    book.InsertCol(1, 2, 0);
    EXPECT_EQ(book.GetPage(0).leftFirst, 4);
    EXPECT_EQ(book.GetPage(0).leftLast, 5);
    EXPECT_EQ(book.GetPage(0).topFirst, 0);
    book.DeleteCol(4, 2, 0);
    EXPECT_EQ(book.GetPage(0).leftFirst, 0);
}

TEST(CellWorkbook, MergesBordersAndFormats)
{
    CellWorkbook book;
    book.MergeCells(1, 1, 4, 1, 0);
    book.MergeCells(3, 1, 3, 3, 0);   // overlaps the first: replaces it
    ASSERT_EQ(book.Merges(0).size(), 1);
    // Any cell of a merge yields the whole range, and a cell outside one yields itself as a range
    // of one cell.
    EXPECT_EQ(book.GetMergeRange(3, 2, 0), (Range{3, 1, 3, 3}));
    EXPECT_EQ(book.GetMergeRange(1, 1, 0), (Range{1, 1, 1, 1}));
    // Naming one cell of a merge is enough to undo all of it.
    book.UnmergeCells(3, 2, 3, 2, 0);
    EXPECT_TRUE(book.Merges(0).isEmpty());

    book.DrawGridLines(2, 2, 3, 3, 0);
    EXPECT_EQ(book.GetCellBorder(3, 3, 0, CellWorkbook::BottomEdge), CellWorkbook::BorderThin);
    // The right edge of A2 is the same line as the left edge of B2. Clearing B2:C3 has to remove
    // it from A2 as well, or the line would still be there.
    book.SetCellBorder(1, 2, 0, CellWorkbook::RightEdge, 3);
    book.ClearBorders(2, 2, 3, 3, 0);
    EXPECT_EQ(book.GetCellBorder(2, 2, 0, CellWorkbook::LeftEdge), 0);
    EXPECT_EQ(book.GetCellBorder(1, 2, 0, CellWorkbook::RightEdge), 0);   // the facing edge too

    book.SetCellDouble(1, 5, 0, 1234.5);
    EXPECT_EQ(book.GetCellString(1, 5, 0), QStringLiteral("1234.5"));
    book.SetCellNumberFormat(1, 5, 0, "#,##0.00");
    EXPECT_EQ(book.GetCellString(1, 5, 0), QStringLiteral("1,234.50"));
    book.SetCellFontSize(1, 5, 0, 20);
    EXPECT_EQ(book.GetCellFont(1, 5, 0).size, 20);
    EXPECT_EQ(book.GetCellFont(1, 5, 0).name, CellWorkbook::DefaultFontName);

    // Typing: numbers become numbers unless the cell keeps text; "=" starts a formula.
    book.EnterCellText(2, 6, 0, "0012");
    EXPECT_EQ(book.GetCellType(2, 6, 0), CellWorkbook::NumberCell);
    // The style has to be set before the text is entered, since it decides whether "0012" is
    // turned into a number or keeps its zeros.
    book.SetCellTextStyle(3, 6, 0, CellWorkbook::TextStyleText);
    book.EnterCellText(3, 6, 0, "0012");
    EXPECT_EQ(book.GetCellString(3, 6, 0), QStringLiteral("0012"));
    book.EnterCellText(4, 6, 0, "=B6+1");
    // 13 shows that B6 was stored as the number 12.
    EXPECT_EQ(book.GetCellDouble(4, 6, 0), 13);
}

TEST(CellWorkbook, SavedFileReopensAsTheSameSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("报表.cll");
    CellWorkbook book;
    fillSums(book);
    book.InsertSheet(1, "表1");
    book.SetCellString(1, 1, 0, "资产情况表");
    book.SetCellAlign(1, 1, 0, 36);
    book.SetCellFont(1, 1, 0, {"黑体", 20, true, false, true});
    book.SetValueMark(3, 2, 0, "2024年");
    book.SetCellNumberFormat(2, 3, 0, "#,##0.00");
    book.SetCellInputStyle(2, 4, 0, CellWorkbook::InputLocked);
    book.SetCellTextStyle(3, 3, 0, 2);
    book.MergeCells(1, 1, 4, 1, 0);
    book.DrawGridLines(1, 2, 4, 5, 0);
    book.SetColWidth(120, 2, 0);
    book.SetColHidden(3, 0, true);
    book.SetRowHeight(45, 1, 0);
    CellWorkbook::Page page;
    page.paper = 8;
    page.orientation = 1;
    page.marginLeft = 15.5;
    page.centre = true;
    page.scale = 80;
    page.orientationChosen = true;
    // The repeated rows and columns are fields of the same Page, so they are set after it.
    book.SetPage(0, page);
    book.SetPrintTopTitle(1, 2, 0);
    book.SetPrintBottomTitle(7, 7, 0);
    book.SetPrintLeftTitle(1, 2, 0);
    // Column 0 belongs to the headings, yet it can hold text, and that text is saved too.
    book.SetCellString(0, 3, 0, "heading cell");
    book.SetCurSheet(1);
    book.Save(path);

    CellWorkbook again;
    ASSERT_EQ(again.Open(path), 1) << again.ErrorText().toStdString();
    // Comparing the saved bytes covers all that ToCll writes; the checks below name single values
    // so that a failure is easier to place.
    EXPECT_EQ(again.ToCll(), book.ToCll());
    EXPECT_EQ(again.GetCurSheet(), 1);
    EXPECT_EQ(again.GetCellDouble(2, 5, 0), 7);
    EXPECT_EQ(again.GetFormula(2, 5, 0), QStringLiteral("SUM(B2:B4)"));
    EXPECT_EQ(again.GetCellFont(1, 1, 0), (CellWorkbook::Font{"黑体", 20, true, false, true}));
    EXPECT_EQ(again.GetPage(0).bottomFirst, 7);
    EXPECT_EQ(again.GetPage(0).leftLast, 2);
    EXPECT_TRUE(again.GetPage(0).orientationChosen);
    EXPECT_TRUE(again.IsColHidden(3, 0));
    EXPECT_EQ(again.GetCellString(0, 3, 0), QStringLiteral("heading cell"));

    // The file is readable JSON with one line per cell.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(QJsonDocument::fromJson(text).isNull());
    EXPECT_TRUE(text.contains("{\"at\":\"A1\",\"align\":36,"));
    // A formula cell is saved without its value, which is worked out again after loading.
    EXPECT_TRUE(text.contains("{\"at\":\"B5\",\"borders\":[2,2,2,2],\"formula\":\"SUM(B2:B4)\"}"));
}

TEST(CellWorkbook, FilesThatCannotBeReadOrWritten)
{
    QTemporaryDir dir;
    CellWorkbook book;
    book.SetCellString(1, 1, 0, "kept");
    EXPECT_EQ(book.Open(dir.filePath("missing.cll")), 0);
    EXPECT_TRUE(book.ErrorText().contains("missing.cll"));

    const QString foreign = dir.filePath("foreign.cll");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xD0\xCF\x11\xE0 binary workbook");
    // Closing the file flushes the written bytes, so that Open finds them on disk.
    f.close();
    EXPECT_EQ(book.Open(foreign), 0);
    EXPECT_EQ(book.GetCellString(1, 1, 0), QStringLiteral("kept"));   // unchanged

    // A missing folder has an error number of its own; a path that is a folder, or is empty,
    // counts as a file that cannot be accessed.
    EXPECT_EQ(errorOf([&] { book.Save(dir.filePath("no/such/folder/x.cll")); }), CellErr::PathNotFound);
    EXPECT_EQ(errorOf([&] { book.Save(dir.path()); }), CellErr::FileAccess);   // a folder
    EXPECT_EQ(errorOf([&] { book.Save(QString()); }), CellErr::FileAccess);
}

TEST(CellWorkbook, SheetsAndTheCurrentSheet)
{
    CellWorkbook book;
    QSignalSpy spy(&book, &CellWorkbook::currentSheetChanged);
    for (int i = 1; i <= 12; ++i)
        book.InsertSheet(i, QStringLiteral("表%1").arg(i));
    book.SetSheetLabel(0, "封面");
    book.InsertSheet(13, "审核");
    EXPECT_EQ(book.GetTotalSheets(), 14);
    book.SetCurSheet(5);
    // The twelve insertions and the rename above have sent no signal. The one sent carries the old
    // index, then the new one.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 0);
    EXPECT_EQ(spy[0][1].toInt(), 5);
    book.DeleteSheet(book.GetSheetIndex("审核"), 1);
    EXPECT_EQ(book.GetTotalSheets(), 13);
    EXPECT_EQ(book.GetCurSheet(), 5);
    // The count runs past the end and is cut short so that the last sheet, 表12, remains. The
    // current sheet falls back from 5 to 0 with it.
    book.DeleteSheet(0, 99);   // one sheet always stays
    EXPECT_EQ(book.GetTotalSheets(), 1);
    EXPECT_EQ(book.GetSheetLabel(0), QStringLiteral("表12"));
    EXPECT_EQ(book.GetCurSheet(), 0);
}
