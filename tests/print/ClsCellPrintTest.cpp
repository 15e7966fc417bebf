/*
 * Checks how a grid becomes a printed sheet, from the template through the filled report to
 * preview, spreadsheet, report file and PDF. A test builds a FlexGrid, hands it with captions and
 * a mode to ClsCellPrint, opens the sheet and fills it. When the print object ends, it takes the
 * fill out again and saves the template with the grid's column widths, so the grid passed to setUp
 * is declared first and outlives it. Inner blocks force that end where a test then reads the saved
 * file. The template folder and the printer name are shared by the whole process, and the fixture
 * sets and restores them.
 */
#include <QApplication>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/CellPrint.h"
#include "platform/CellPrintDialogs.h"
#include "platform/SystemPrinter.h"
#include "print/ClsCellPrint.h"
#include "print/frmCell.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

using namespace zcgl;

namespace {

using Range = CellWorkbook::Range;

// Gives each test an empty template folder and a printer name that is not empty, so neither the
// machine's printers nor the templates of another test decide the outcome.
class ClsCellPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCellTemplateFolder(dir_.filePath("模板"));
        printer_ = SystemPrinter().DeviceName;
        SystemPrinter().DeviceName = QStringLiteral("测试打印机");
    }
    void TearDown() override
    {
        // An empty name brings back the default folder beside the application, as the frmCell test
        // checks.
        SetCellTemplateFolder(QString());
        SystemPrinter().DeviceName = printer_;
    }

    // A grid with the heading rows and body rows given, one column per text of a row.
    static std::unique_ptr<FlexGrid> makeGrid(const QList<QStringList>& headings, const QList<QStringList>& body)
    {
        // At least one of the two lists must hold a row, since the column count is taken from the
        // first heading row or, without headings, from the first body row.
        auto grid = std::make_unique<FlexGrid>();
        // With no fixed columns, each grid column is data and takes part in the sheet.
        grid->setFixedCols(0);
        grid->setCols(int(headings.isEmpty() ? body.first().size() : headings.first().size()));
        grid->setRows(int(headings.size() + body.size()));
        grid->setFixedRows(int(headings.size()));
        for (int r = 0; r < headings.size() + body.size(); ++r) {
            // One counter runs through both lists: with two heading rows, r = 3 reads body[1].
            const QStringList& line = r < headings.size() ? headings[r] : body[r - headings.size()];
            for (int c = 0; c < line.size(); ++c)
                grid->setTextMatrix(r, c, line[c]);
        }
        return grid;
    }

    // The usual set-up of a statistics sheet over the grid.
    static void setUp(ClsCellPrint& p, FlexGrid* grid, int mode, const QString& file = "001资产情况表.cll")
    {
        // The file name decides which template is used. Tests that loop over cases pass a name for
        // each, or a later case could pick up the layout of an earlier one.
        p.setCellFileName(file);
        p.setColBodyTitle1(grid);
        p.setCellTitle("资产情况表");
        p.setCellHead("制表日期：");
        p.setCellTaile("制表人：");
        p.CellMode = mode;
    }

    // Column comes before row, the reverse of the grid's setTextMatrix(row, column). Sheet cells
    // count from 1, because row 0 and column 0 are headings; they are still included in what
    // GetRows and GetCols return.
    static QString text(const ClsCellPrint& p, int col, int row)
    {
        return p.Cell()->Book().GetCellString(col, row, 0);
    }
    static const CellWorkbook& book(const ClsCellPrint& p) { return p.Cell()->Book(); }

    QTemporaryDir dir_;
    // Stands in for message boxes and file dialogs. The answer has to be queued before the call
    // that would open the dialog.
    test::ScriptedDialogs dialogs_;
    QString printer_;
};

// A stands twice side by side over x and y, and B stands in both rows, so the headings hold one
// merge across and one down.
const QList<QStringList> TwoRowHeadings = {{"A", "A", "B"}, {"x", "y", "B"}};
// The last row has empty amounts, to show that they stay empty and do not become zeros.
const QList<QStringList> ThreeRows = {{"办公桌", "2", "1,200.00"}, {"电脑", "1", "6,500.50"}, {"椅子", "", ""}};

}  // namespace

TEST(frmCell, DefaultInstanceIsSharedUntilDropped)
{
    // The pointer is kept on purpose: it holds the first form alive after the default is dropped,
    // so its text can still be read further down.
    const auto first = frmCell::Default();
    EXPECT_EQ(frmCell::Default(), first);
    EXPECT_EQ(first->Cell->objectName(), QStringLiteral("Cell"));
    EXPECT_FALSE(first->isVisible());
    first->Cell->Book().SetCellString(1, 1, 0, "票据");
    frmCell::DropDefault();
    const auto second = frmCell::Default();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->Cell->Book().GetCellString(1, 1, 0), QStringLiteral("票据"));   // still held
    EXPECT_EQ(second->Cell->Book().GetCellString(1, 1, 0), QString());
    // Leaves no default form behind for the tests that follow.
    frmCell::DropDefault();

    QTemporaryDir dir;
    SetCellTemplateFolder(dir.filePath("模板"));
    EXPECT_TRUE(QDir(CellTemplateFolder()).exists());   // made when missing
    // Blanks around the file name are cut off before it is joined to the folder.
    EXPECT_EQ(CellTemplatePath("  单.cll "), dir.filePath("模板/单.cll"));
    SetCellTemplateFolder(QString());
    EXPECT_EQ(CellTemplateFolder(), QCoreApplication::applicationDirPath() + "/模板");
}

TEST_F(ClsCellPrintTest, ColumnTitlesMergeEqualNeighbours)
{
    // A hiddenCol of -1 means that no column is hidden. A Range is first column, first row, last
    // column, last row, in sheet numbers.
    struct Case {
        const char* what;
        QList<QStringList> headings;
        int hiddenCol;
        QString bodyTitle;
        QList<Range> merges;   // besides the title row
    };
    // Row 1 is the title, so the headings begin at row 2. {1, 2, 2, 2} joins the two A cells
    // across columns 1 and 2, and {3, 2, 3, 3} joins B down rows 2 and 3. A single heading row
    // merges nothing, even where neighbours are equal. A hidden column is left out first, which
    // makes the cells on both sides of it neighbours.
    const Case cases[] = {
        {"two heading rows", TwoRowHeadings, -1, "A,A,B;x,y,B", {{1, 2, 2, 2}, {3, 2, 3, 3}}},
        {"one heading row", {{"A", "A", "B"}}, -1, "A,A,B", {}},
        {"a hidden column", {{"A", "隐", "A", "B"}, {"x", "z", "y", "B"}}, 1, "A,A,B;x,y,B", {{1, 2, 2, 2}, {3, 2, 3, 3}}},
        {"empty titles are equal", {{"", "", "C"}, {"x", "y", "z"}}, -1, ",,C;x,y,z", {{1, 2, 2, 2}, {3, 2, 3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = makeGrid(c.headings, {});
        // Hidden before setUp, which hands the grid over for its column titles to be read.
        if (c.hiddenCol >= 0)
            grid->setColHidden(c.hiddenCol, true);
        ClsCellPrint p;
        setUp(p, grid.get(), 0, QString::fromUtf8(c.what) + ".cll");
        // In this text commas part the columns and semicolons the heading rows.
        EXPECT_EQ(p.ColBodyTitle(), c.bodyTitle);
        EXPECT_EQ(p.TitleLineCount(), c.headings.size());
        p.OpenCell();
        QList<Range> merges = book(p).Merges(0);
        ASSERT_FALSE(merges.isEmpty());
        // The title's merge comes first in the list; it is taken off so that the rest can be
        // compared with the case as it stands.
        EXPECT_EQ(merges.takeFirst(), (Range{1, 1, 3, 1}));   // the title over all data columns
        EXPECT_EQ(merges, c.merges);
        // Heading column 0 and three visible columns; the hidden one is not counted.
        EXPECT_EQ(book(p).GetCols(0), 4);
        EXPECT_EQ(text(p, 1, 1), QStringLiteral("资产情况表"));
        EXPECT_EQ(text(p, 3, 2), c.headings[0].last());
        EXPECT_EQ(book(p).GetCellAlign(3, 2, 0), 36);
        EXPECT_TRUE(QFile::exists(p.TemplatePath()));
    }
}

TEST_F(ClsCellPrintTest, CaptionsHoldingSeparatorsStayWhole)
{
    // The captions hold the very characters that part columns and rows in the joined title text.
    // Splitting that text again would give more columns and a second heading row.
    auto grid = makeGrid({{"原值,万元", "净值;万元"}}, {{"1", "2"}});
    ClsCellPrint p;
    setUp(p, grid.get(), 0);
    p.OpenCell();
    EXPECT_EQ(p.TitleLineCount(), 1);
    EXPECT_EQ(book(p).GetCols(0), 3);
    EXPECT_EQ(text(p, 1, 2), QStringLiteral("原值,万元"));
    EXPECT_EQ(text(p, 2, 2), QStringLiteral("净值;万元"));
}

TEST_F(ClsCellPrintTest, ModesDecideHeadTailAndReuseOfTheTemplate)
{
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);

    // Mode 0: head and tail dropped; title, titles and totals row only.
    {
        ClsCellPrint p;
        setUp(p, grid.get(), 0, "mode0.cll");
        p.setToTalType(1);
        p.OpenCell();
        // setUp gave both a text, so their being empty shows that opening in mode 0 clears them.
        EXPECT_EQ(p.CellHead(), QString());
        EXPECT_EQ(p.CellTaile(), QString());
        EXPECT_EQ(book(p).GetRows(0), 5);   // heading row 0, title, two title rows, totals
        EXPECT_EQ(text(p, 1, 4), QStringLiteral("合计金额："));
    }

    // Mode 1: an existing template is used as it is, and gives the grid its widths.
    {
        ClsCellPrint first;
        setUp(first, grid.get(), 1);
        first.OpenCell();
        EXPECT_EQ(book(first).GetRows(0), 6);   // heading row 0, title, head, two titles, tail
        // Changed after opening, so the width can reach the template only through the save at the
        // object's end.
        grid->setColumnWidth(1, 123);
        first.FillCell("2024年01月02日", grid.get(), "张三");
    }   // the end saves the layout with the grid's widths
    // Set back to another value, so that the 123 found below can only have come from the template.
    grid->setColumnWidth(1, 80);
    {
        ClsCellPrint second;
        setUp(second, grid.get(), 1);
        second.setCellTitle("新标题");
        second.OpenCell();
        // The new title is ignored: in mode 1 the template on disk wins over the captions set on
        // the object.
        EXPECT_EQ(text(second, 1, 1), QStringLiteral("资产情况表"));
        EXPECT_EQ(grid->columnWidth(1), 123);
    }

    // Mode 2: rebuilt and saved again at every opening, the page settings kept.
    {
        ClsCellPrint p;
        setUp(p, grid.get(), 1);
        p.OpenCell();
        // The page is a copy, so the change counts only once SetPage puts it back. The end of the
        // block then saves it into the template that mode 2 rebuilds.
        CellWorkbook::Page page = book(p).GetPage(0);
        page.orientation = 1;
        p.Cell()->Book().SetPage(0, page);
    }
    ClsCellPrint third;
    setUp(third, grid.get(), 2);
    third.setCellTitle("新标题");
    third.OpenCell();
    EXPECT_EQ(text(third, 1, 1), QStringLiteral("新标题"));
    EXPECT_EQ(book(third).GetPage(0).orientation, 1);
    // The third object is still alive here, so the file shows what opening saved and not what its
    // end would write.
    CellWorkbook onDisk;
    ASSERT_EQ(onDisk.Open(third.TemplatePath()), 1);
    EXPECT_EQ(onDisk.GetCellString(1, 1, 0), QStringLiteral("新标题"));
}

TEST_F(ClsCellPrintTest, StaleOrUnreadableTemplatesAreLaidOutAgain)
{
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);
    {
        // Leaves a template for three columns on disk, under the same file name that the wider
        // grid uses next.
        ClsCellPrint p;
        setUp(p, grid.get(), 1);
        p.OpenCell();
    }
    // The grid gained a column since the template was made.
    auto wider = makeGrid({{"A", "A", "B", "C"}, {"x", "y", "B", "C"}}, {});
    ClsCellPrint p;
    setUp(p, wider.get(), 1);
    p.OpenCell();
    // Heading column 0 and four data columns. A reused template would give 4, although mode 1
    // otherwise keeps what it finds.
    EXPECT_EQ(book(p).GetCols(0), 5);
    EXPECT_EQ(text(p, 4, 3), QStringLiteral("C"));

    QFile f(CellTemplatePath("坏.cll"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    // Closed before opening, as the text may until then sit in the file object's buffer and not on
    // disk.
    f.close();
    ClsCellPrint q;
    setUp(q, grid.get(), 1, "坏.cll");
    q.OpenCell();
    EXPECT_EQ(text(q, 1, 1), QStringLiteral("资产情况表"));
    CellWorkbook onDisk;
    // A return of 1 means the file could be read, so the broken one was replaced on opening, while
    // q is still alive.
    EXPECT_EQ(onDisk.Open(q.TemplatePath()), 1);
}

TEST_F(ClsCellPrintTest, HeadLabelsSpreadOverTheColumnsAndTakeTheirValues)
{
    struct Case {
        const char* what;
        int cols;
        QString head, values;
        std::vector<std::pair<int, QString>> cells;   // row 2 after the fill
        QList<Range> valueMerges;
    };
    // The columns are shared out evenly among the labels, and the last label takes what is left
    // over. Seven columns and two labels give 7 / 2 = 3 each: labels in columns 1 and 4, values in
    // 2 to 3 and 5 to 7. A semicolon ends a line of values, so the second label finds none: its
    // value cell is merged but stays empty, and the third label gets no merge at all.
    const Case cases[] = {
        {"one label on six columns", 6, "制表日期：", "2024年01月02日",
         {{1, "制表日期："}, {2, "2024年01月02日"}}, {{2, 2, 6, 2}}},
        {"two labels on seven columns", 7, "制表日期：,编号：", "2024年01月02日,X01",
         {{1, "制表日期："}, {2, "2024年01月02日"}, {4, "编号："}, {5, "X01"}}, {{2, 2, 3, 2}, {5, 2, 7, 2}}},
        {"values run out at a label", 9, "甲：,乙：,丙：", "v1;ignored",
         {{2, "v1"}, {4, "乙："}, {5, ""}, {7, "丙："}, {8, ""}}, {{2, 2, 3, 2}, {5, 2, 6, 2}}},
        {"an empty line takes the whole row", 4, "", "全行", {{1, "全行"}}, {{1, 2, 4, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList titles;
        for (int i = 0; i < c.cols; ++i)
            titles << QStringLiteral("列%1").arg(i);
        auto grid = makeGrid({titles}, {});
        ClsCellPrint p;
        // Mode 3 keeps the head line, which mode 0 would drop. Row 1 is the title, so the head is
        // row 2.
        setUp(p, grid.get(), 3, QString::fromUtf8(c.what) + ".cll");
        p.setCellHead(c.head.isEmpty() ? ";" : c.head);   // ";" keeps one empty head line first
        p.OpenCell();
        p.FillCell(c.values, grid.get(), "张三");
        for (const auto& [col, expected] : c.cells)
            EXPECT_EQ(text(p, col, 2), expected) << col;
        QList<Range> merges;
        // Only merges that start in the head row count here; the title's merge in row 1 is left
        // out.
        for (const Range& m : book(p).Merges(0))
            if (m.row1 == 2)
                merges << m;
        EXPECT_EQ(merges, c.valueMerges);
    }
}

TEST_F(ClsCellPrintTest, FillingTwiceLeavesOneBodyAndOverwritesTheValues)
{
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);
    // The column type decides which texts become number cells, and the format how a number is
    // shown.
    grid->setColDataType(1, FlexGrid::flexDTDouble);
    grid->setColDataType(2, FlexGrid::flexDTCurrency);
    grid->setColFormat(2, "#,##0.00");
    // Grid row 4 is the third body row after two headings, and lands in sheet row 7. Its text is
    // no number and must come through unchanged.
    grid->setTextMatrix(4, 1, "两个");   // a text in a number column
    ClsCellPrint p;
    setUp(p, grid.get(), 1);
    p.setToTalType(1);
    p.setSumAmount("7700.5");
    p.OpenCell();
    ASSERT_EQ(book(p).GetRows(0), 7);   // heading row 0, title, head, two titles, totals, tail

    p.FillCell("2024年01月02日", grid.get(), "张三");
    p.FillCell("2024年02月03日", grid.get(), "李四");
    const CellWorkbook& b = book(p);
    // The 7 rows of the template and 3 body rows. Had the first body stayed, there would be 13.
    EXPECT_EQ(b.GetRows(0), 10);
    EXPECT_EQ(b.GetCellString(2, 2, 0), QStringLiteral("2024年02月03日"));
    // Rows are now title 1, head 2, headings 3 and 4, body 5 to 7, totals 8 and tail 9.
    EXPECT_EQ(b.GetCellString(2, 9, 0), QStringLiteral("李四"));
    EXPECT_EQ(b.GetCellString(1, 9, 0), QStringLiteral("制表人："));
    // Body rows 5 to 7: texts, numbers by column type, empty numbers left empty.
    EXPECT_EQ(b.GetCellString(1, 5, 0), QStringLiteral("办公桌"));
    EXPECT_EQ(b.GetCellType(2, 5, 0), CellWorkbook::NumberCell);
    EXPECT_EQ(b.GetCellDouble(2, 5, 0), 2);
    EXPECT_EQ(b.GetCellString(2, 7, 0), QStringLiteral("两个"));
    // The grid holds the text 6,500.50; its thousands separator must be taken out before the text
    // is read as a number, or the value would be cut or lost.
    EXPECT_EQ(b.GetCellDouble(3, 6, 0), 6500.5);   // cents kept
    EXPECT_EQ(b.GetCellString(3, 6, 0), QStringLiteral("6,500.50"));
    EXPECT_EQ(b.GetCellType(3, 7, 0), CellWorkbook::EmptyCell);
    EXPECT_EQ(b.GetCellAlign(3, 5, 0), 18);
    EXPECT_EQ(b.GetCellAlign(1, 5, 0), 17);
    EXPECT_EQ(b.GetCellTextStyle(1, 5, 0), CellWorkbook::TextStyleText);
    EXPECT_EQ(b.GetRowHeight(6, 0), 20);
    // Totals row 8, ruled from the column titles to it; titles repeat on each page.
    EXPECT_EQ(b.GetCellString(1, 8, 0), QStringLiteral("合计金额："));
    // The amount was set as 7700.5 and is written with a separator and two decimals.
    EXPECT_EQ(b.GetCellString(2, 8, 0), QStringLiteral("7,700.50"));
    EXPECT_EQ(b.GetMergeRange(3, 8, 0), (Range{2, 8, 3, 8}));
    EXPECT_EQ(b.GetCellBorder(1, 3, 0, CellWorkbook::TopEdge), CellWorkbook::BorderThin);
    EXPECT_EQ(b.GetCellBorder(3, 8, 0, CellWorkbook::BottomEdge), CellWorkbook::BorderThin);
    // The rules end with the totals, so the tail line below them has none.
    EXPECT_EQ(b.GetCellBorder(1, 9, 0, CellWorkbook::BottomEdge), 0);
    // Row 4 is the lower heading row and row 9 the tail, so both limits move with the number of
    // body rows and have to be set again at each fill.
    EXPECT_EQ(b.GetPage(0).topLast, 4);
    EXPECT_EQ(b.GetPage(0).bottomFirst, 9);
    // The first column, which names the rows, repeats beside every band of columns.
    EXPECT_EQ(b.GetPage(0).leftFirst, 1);
    EXPECT_EQ(b.GetPage(0).leftLast, 1);

    // A grid without body rows: the totals row follows the titles directly.
    auto empty = makeGrid(TwoRowHeadings, {});
    p.FillCell("", empty.get(), "");
    // Going from 10 rows back to 7 shows that the fill removes the old body even when no new one
    // takes its place.
    EXPECT_EQ(book(p).GetRows(0), 7);
    EXPECT_EQ(book(p).GetCellString(1, 5, 0), QStringLiteral("合计金额："));
}

TEST_F(ClsCellPrintTest, TotalsRowKinds)
{
    struct Case {
        const char* what;
        int kind;
        QString amounts;
        std::vector<QString> row;   // columns 2 to 6 of the totals row
    };
    // Kind 1 puts one formatted amount into column 2, kind 2 spreads a comma list from column 2
    // on, and kind 3 writes the label alone. A double near 4899999999951.305 has steps of 1/1024
    // and would hold .3046875, which rounds to .30; the expected .31 needs decimal arithmetic.
    const Case cases[] = {
        {"one amount", 1, "1234567.5", {"1,234,567.50", "", "", "", ""}},
        {"below one", 1, "0.5", {".50", "", "", "", ""}},
        {"exact", 1, "4899999999951.305", {"4,899,999,999,951.31", "", "", "", ""}},   // on its decimal value
        {"not a number", 1, "无", {"无", "", "", "", ""}},
        {"per column", 2, "1,2,3", {"1", "2", "3", "", ""}},
        {"label only", 3, "99", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto grid = makeGrid({{"a", "b", "c", "d", "e", "f"}}, {{"1", "2", "3", "4", "5", "6"}});
        ClsCellPrint p;
        setUp(p, grid.get(), 0, QString::fromUtf8(c.what) + ".cll");
        p.setToTalType(c.kind);
        p.setSumAmount(c.amounts);
        p.OpenCell();
        p.FillCell("", grid.get(), "");
        // With a single heading row in mode 0 the rows are title 1, heading 2, body 3 and totals
        // 4.
        EXPECT_EQ(text(p, 1, 4), QStringLiteral("合计金额："));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(text(p, i + 2, 4), c.row[size_t(i)]) << i + 2;
    }

    // Amounts read from the grid keep their thousands separators.
    auto grid = makeGrid({{"名称", "原值", "隐", "净值"}}, {{"合计", "1,234.50", "x", "99.00"}});
    grid->setColHidden(2, true);
    ClsCellPrint p;
    // The call itself returns an empty text; what it gathers is read through SumAmount. The hidden
    // column is passed over.
    EXPECT_EQ(p.SumAmountEx(grid.get()), QString());
    EXPECT_EQ(p.SumAmount(), QStringLiteral("合计,1,234.50,99.00"));
    setUp(p, grid.get(), 0);
    p.setToTalType(2);
    p.OpenCell();
    p.FillCell("", grid.get(), "");
    EXPECT_EQ(text(p, 2, 4), QStringLiteral("合计"));
    // Splitting the joined text at its commas would leave only 1 in this column, so the amounts
    // must be kept apart in some other way than by that text.
    EXPECT_EQ(text(p, 3, 4), QStringLiteral("1,234.50"));
}

TEST_F(ClsCellPrintTest, TheEndStripsTheFillAndSavesTheLayout)
{
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);
    QString path;
    {
        ClsCellPrint p;
        setUp(p, grid.get(), 1);
        p.setToTalType(2);
        p.setSumAmount("1,2");
        p.OpenCell();
        // Kept in a variable outside the block, because the object that knows the path is gone
        // when the file is read.
        path = p.TemplatePath();
        p.FillCell("2024年01月02日", grid.get(), "张三");
        grid->setColumnWidth(0, 140);   // widths as the grid has them at the end
    }
    CellWorkbook t;
    ASSERT_EQ(t.Open(path), 1);
    // Row 0, title, head, two heading rows, totals and tail: the three body rows are not saved.
    EXPECT_EQ(t.GetRows(0), 7);
    EXPECT_EQ(t.GetCellString(1, 5, 0), QStringLiteral("合计金额："));
    EXPECT_EQ(t.GetCellString(2, 5, 0), QString());   // no amounts left for a later report
    EXPECT_EQ(t.GetCellString(2, 2, 0), QString());
    EXPECT_EQ(t.GetValueMark(2, 2, 0), QStringLiteral("2024年01月02日"));   // the mark stays
    EXPECT_EQ(t.GetCellString(1, 2, 0), QStringLiteral("制表日期："));
    EXPECT_EQ(t.GetCellString(2, 6, 0), QString());
    // Goes over all four edges of each cell inside the headings, as the rules drawn by a fill must
    // not be saved with the layout.
    for (int r = 1; r < t.GetRows(0); ++r)
        for (int c = 1; c < t.GetCols(0); ++c)
            for (int e = 0; e < 4; ++e)
                EXPECT_EQ(t.GetCellBorder(c, r, 0, CellWorkbook::Edge(e)), 0) << c << "," << r;
    // Sheet column 1 is grid column 0, and the width is the one set after the fill.
    EXPECT_EQ(t.GetColWidth(1, 0), 140);

    // The next fill finds the labels again and not the old values.
    ClsCellPrint again;
    setUp(again, grid.get(), 1);
    again.setToTalType(2);
    again.OpenCell();
    again.FillCell("2025年01月01日", grid.get(), "李四");
    EXPECT_EQ(text(again, 2, 2), QStringLiteral("2025年01月01日"));
    // The tail is in row 9 once more, so the saved layout took the three body rows in the same
    // place as before.
    EXPECT_EQ(text(again, 2, 9), QStringLiteral("李四"));

    // An object never opened saves nothing.
    const QString never = CellTemplatePath("never.cll");
    {
        ClsCellPrint unopened;
        unopened.setCellFileName("never.cll");
    }
    EXPECT_FALSE(QFile::exists(never));
}

TEST_F(ClsCellPrintTest, WithoutAPrinterOnlyPrintingStops)
{
    // An empty name stands for having no printer; TearDown puts the old one back.
    SystemPrinter().DeviceName.clear();
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);
    ClsCellPrint p;
    setUp(p, grid.get(), 1);
    p.OpenCell();
    // The whole sheet as bytes, to show that printing stops before it fills anything in.
    const QByteArray before = book(p).ToCll();
    dialogs_.answer(vbOK);
    p.PrintCell("d", grid.get(), "u");
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("未安装打印机！"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("错误"));
    EXPECT_EQ(book(p).ToCll(), before);

    const QString xlsx = dir_.filePath("无打印机.xlsx");
    dialogs_.answerFile(xlsx);
    p.ExportExcelDlg("d", grid.get(), "u");
    EXPECT_TRUE(QFile::exists(xlsx)) << "a spreadsheet needs no printer";
    // The count stays at the one box from printing, so exporting gave no message about the
    // printer.
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}

TEST_F(ClsCellPrintTest, PreviewAndExportShowTheFilledSheet)
{
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);
    ClsCellPrint p;
    setUp(p, grid.get(), 1);
    p.OpenCell();
    int pages = 0;
    bool filled = false;
    // The preview blocks in an event loop of its own, so the timer is set first and fires inside
    // that loop. It reads the pages and then closes the dialog, which lets PrintPreview return.
    // Should no preview come up, pages stays 0 and the check below fails.
    QTimer::singleShot(0, [&] {
        if (auto* preview = qobject_cast<CellPreviewDialog*>(QApplication::activeModalWidget())) {
            pages = preview->PageCount();
            for (const SurfaceOp& op : preview->Surface().Page(0).ops)
                filled = filled || op.text == QStringLiteral("电脑");
            preview->reject();
        }
    });
    p.PrintPreview("2024年01月02日", grid.get(), "张三");
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(filled);

    const QString xlsx = dir_.filePath("导出.xlsx");
    dialogs_.answerFile(xlsx);
    p.ExportExcelDlg("2024年01月02日", grid.get(), "张三");
    EXPECT_TRUE(QFile::exists(xlsx));
    // The 6 rows of the template and 3 body rows, although preview and export both filled the
    // sheet.
    EXPECT_EQ(book(p).GetRows(0), 9);   // one body, however often it was filled
}

TEST_F(ClsCellPrintTest, PageSetupIsKeptInTheTemplate)
{
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);
    QString path;
    {
        ClsCellPrint p;
        setUp(p, grid.get(), 1);
        p.OpenCell();
        path = p.TemplatePath();
        // Queued beforehand for the same reason as in the preview test: printset returns only when
        // the dialog is closed.
        QTimer::singleShot(0, [] {
            if (auto* setup = qobject_cast<CellPageSetupDialog*>(QApplication::activeModalWidget())) {
                setup->Landscape()->setChecked(true);
                setup->Margin(0)->setValue(30);
                setup->accept();
            }
        });
        p.printset();   // no printer test, nothing filled
        // Still the bare template; a fill would have made it 9 rows.
        EXPECT_EQ(book(p).GetRows(0), 6);
        EXPECT_EQ(book(p).GetPage(0).orientation, 1);
    }
    CellWorkbook t;
    ASSERT_EQ(t.Open(path), 1);
    EXPECT_EQ(t.GetPage(0).orientation, 1);
    // Margin(0) in the dialog is the left margin. The file is read after the block, when the
    // object's end has saved it.
    EXPECT_EQ(t.GetPage(0).marginLeft, 30);
}

TEST_F(ClsCellPrintTest, SavingAsAReportFile)
{
    auto grid = makeGrid(TwoRowHeadings, ThreeRows);
    ClsCellPrint p;
    setUp(p, grid.get(), 1);
    p.OpenCell();

    // An empty answer stands for a file dialog that was cancelled.
    dialogs_.answerFile(std::nullopt);
    p.CellSaveAs("2024年01月02日", grid.get(), "张三");
    // Lists only files directly in the folder, so the template in its subfolder does not count.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList());   // nothing written

    dialogs_.answerFile(dir_.filePath("报表"));
    p.CellSaveAs("2024年01月02日", grid.get(), "张三");
    CellWorkbook report;
    ASSERT_EQ(report.Open(dir_.filePath("报表.cll")), 1);   // the default extension
    EXPECT_EQ(report.GetRows(0), 9);
    EXPECT_EQ(report.GetCellString(1, 6, 0), QStringLiteral("电脑"));
    // The report keeps its 9 rows on disk, while the open sheet has lost the fill again.
    EXPECT_EQ(book(p).GetRows(0), 6);   // the template again

    const QString given = dir_.filePath("given.cll");
    QFile old(given);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    p.CellSaveAsEx("2024年01月02日", grid.get(), "张三", given);
    ASSERT_EQ(report.Open(given), 1);
    // Without a totals row the tail follows the three body rows directly, in row 8.
    EXPECT_EQ(report.GetCellString(2, 8, 0), QStringLiteral("张三"));   // replaced whole
    EXPECT_EQ(report.GetCellString(1, 5, 0), QStringLiteral("办公桌"));
}

TEST_F(ClsCellPrintTest, PdfOfAFilledReport)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    auto grid = makeGrid({{"资产名称", "金额", "金额", "金额"}, {"资产名称", "原值", "折旧", "净值"}},
                         {{"办公桌", "1,200.00", "400.00", "800.00"}, {"计算机", "6,500.50", "1,500.50", "5,000.00"}});
    // Equal widths put the column edges at multiples of 120 pixels from the left margin, which the
    // probes below rely on.
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, 120);
    for (int c = 1; c < 4; ++c) {
        grid->setColDataType(c, FlexGrid::flexDTCurrency);
        grid->setColFormat(c, "#,##0.00");
    }
    ClsCellPrint p;
    setUp(p, grid.get(), 1);
    p.OpenCell();
    p.FillCell("2024年01月02日", grid.get(), "张三");
    const QString pdf = dir_.filePath("report.pdf");
    PrintCellSheetToPdf(book(p), 0, pdf);
    QProcess run;
    // With -singlefile the image is named report.png, without a page number.
    run.start(pdftoppm, {"-png", "-r", "96", "-singlefile", pdf, dir_.filePath("report")});
    ASSERT_TRUE(run.waitForFinished(-1));
    QImage image(dir_.filePath("report.png"));
    ASSERT_FALSE(image.isNull());

    // At 96 dots per inch a pixel of the sheet is a pixel of the image. Rows: title 45,
    // head 20, two title rows, two body rows, tail, 20 each; columns 120 each.
    const double left = 20 / 25.4 * 96, top = left;
    // Looks at five pixels in a row across the place where a line should be, so a shift of up to
    // two pixels from rounding does no harm. The result is true if the darkest of them is below
    // half grey.
    auto darkest = [&](double x, double y, int dx, int dy) {
        int d = 255;
        for (int i = -2; i <= 2; ++i)
            d = std::min(d, qGray(image.pixel(int(x) + i * dx, int(y) + i * dy)));
        return d < 128;
    };
    // A vertical line is looked for by stepping sideways and a horizontal one by stepping up and
    // down; stepping along the line would miss it when it is one pixel off.
    auto verticalLine = [&](double x, double y) { return darkest(x, y, 1, 0); };
    auto horizontalLine = [&](double x, double y) { return darkest(x, y, 0, 1); };
    // The title's 45 and the head's 20 pixels lie above the headings. Adding 10, 30 and 50 gives
    // the middle of the upper heading, the lower heading and the first body row, and adding 20 the
    // edge between the two headings.
    const double titles = top + 65;
    EXPECT_FALSE(verticalLine(left + 240, titles + 10));   // "金额" over columns 2 to 4
    EXPECT_TRUE(verticalLine(left + 240, titles + 30));    // "原值" and "折旧" apart
    EXPECT_TRUE(verticalLine(left + 240, titles + 50));    // the body is ruled
    EXPECT_FALSE(horizontalLine(left + 10, titles + 20));  // "资产名称" down both title rows
    EXPECT_TRUE(horizontalLine(left + 130, titles + 20));
    EXPECT_FALSE(verticalLine(left + 240, top - 20 + 65));   // no rules in the head line
    int ink = 0;   // the title's characters
    // The sheet is 4 * 120 = 480 pixels wide, so this window of 160 by 35 lies around its middle,
    // where the centred title stands. More than 200 of its 5,600 pixels must be dark.
    for (int x = int(left + 160); x < int(left + 320); ++x)
        for (int y = int(top + 5); y < int(top + 40); ++y)
            ink += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(ink, 200);
}
