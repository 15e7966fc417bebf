/*
 * Checks what constructing frmBPrint does to the print state. A test prepares a report as its
 * window would; the constructor then reads the open format row and closes it, settles the column
 * widths between the grid and PrnColsWidth, and lays out the pages. The assertions therefore look
 * at globals and stored rows right after construction. Widths are stored in centimetres and used
 * in twips, 567 to the centimetre. With PrnSetupOnly set, none of this loading happens.
 */
#include <QLabel>

#include "PrintFixture.h"
#include "platform/PrinterSurface.h"
#include "print/frmBPrint.h"
#include "shell/DataAccess.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintFormatTest;

namespace {

class LoadTest : public PrintFormatTest {
protected:
    void SetUp() override
    {
        PrintFormatTest::SetUp();
        SystemPrinter().Port = QStringLiteral("LPT1:");
    }
    // What a report window does before it loads the print dialog.
    void OpenReport(const QString& name, DataTable* grid)
    {
        PrnGrid = grid;
        PrnReportName = name;
        // Passes PrnReportName itself, so a name that is cut here stays cut for whatever is loaded
        // later.
        PrnOpenFormat(PrnReportName);
        PrnLoadGridColumns();
    }
    // Sorts the column numbers as text, which matches grid order only while they have one digit.
    std::vector<std::pair<QString, double>> WidthRows(const QString& name)
    {
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("select for_no, ColWidth from PrnColsWidth where for_id = ? order by for_no"), {name});
        std::vector<std::pair<QString, double>> rows;
        for (; !rs.Eof(); rs.MoveNext())
            rows.emplace_back(rs.value(QStringLiteral("for_no")).toString(), rs.value(QStringLiteral("ColWidth")).toDouble());
        return rows;
    }
};

}  // namespace

TEST_F(LoadTest, FirstPrintStoresTheGridWidthsAndLaterPrintsReadThem)
{
    auto grid = test::MakeGrid({1500, 1200, 900, 2010, 1005, 600}, 30);
    const QString name = QStringLiteral("固定资产登记簿");
    OpenReport(name, grid.get());
    {
        frmBPrint dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("固定资产登记簿打印"));
        EXPECT_EQ(dialog.Label1->text(), QStringLiteral("当前打印机测试打印机在LPT1:上"));
        EXPECT_FALSE(PrnFormatRs.isOpen());
        // The vector has one entry more than the grid has columns, and that last one is 0.
        EXPECT_EQ(PrnColWidths, (std::vector<int>{1500, 1200, 900, 2010, 1005, 600, 0}));
        EXPECT_GT(PrnPageCount, 0);
        EXPECT_EQ(PrnToPage, PrnPageCount);
    }
    const auto rows = WidthRows(name);
    ASSERT_EQ(rows.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[size_t(i)].first, QString::number(i));
        EXPECT_DOUBLE_EQ(rows[size_t(i)].second, grid->ColWidth(i) / 567.0);
    }

    // The stored widths win from now on: 2.5 cm is 1417.5 twips, which rounds to even.
    DataExecute(QStringLiteral("update PrnColsWidth set ColWidth = 2.5 where for_id = ? and for_no = '2'"), {name});
    DataExecute(QStringLiteral("update PrnColsWidth set ColWidth = 1.5 where for_id = ? and for_no = '3'"), {name});
    // This wider column must not reach the print: a full set of rows is stored, so column 0 stays
    // at 1500.
    grid->setColWidth(0, 3000);
    OpenReport(name, grid.get());
    frmBPrint again;
    EXPECT_EQ(PrnColWidths[2], 1418);
    EXPECT_EQ(PrnColWidths[3], 850);   // 850.5, to even
    EXPECT_EQ(PrnColWidths[0], 1500);
    EXPECT_EQ(WidthRows(name).size(), 6u);
}

TEST_F(LoadTest, MissingOrNullWidthRowsAreWrittenAgainFromTheGrid)
{
    auto grid = test::MakeGrid({1500, 1200, 900}, 3);
    const QString name = QStringLiteral("资产分类表");
    for (const char* no : {"0", "2", "7"})
        DataExecute(QStringLiteral("insert into PrnColsWidth (for_id, for_no, ColWidth) values (?, ?, 4)"),
                    {name, QString::fromLatin1(no)});
    // Column 1 has no row, so the whole set is written anew: columns 0 and 2 lose their 4 cm as
    // well.
    OpenReport(name, grid.get());
    frmBPrint dialog;
    EXPECT_EQ(PrnColWidths, (std::vector<int>{1500, 1200, 900, 0}));
    const auto rows = WidthRows(name);
    ASSERT_EQ(rows.size(), 4u);   // "7" stays, beyond the grid
    EXPECT_DOUBLE_EQ(rows[0].second, 1500 / 567.0);
    EXPECT_DOUBLE_EQ(rows[1].second, 1200 / 567.0);
    EXPECT_DOUBLE_EQ(rows[2].second, 900 / 567.0);

    // A null counts like a missing row, and the grid's 1200 twips are stored again.
    DataExecute(QStringLiteral("update PrnColsWidth set ColWidth = NULL where for_id = ? and for_no = '1'"), {name});
    OpenReport(name, grid.get());
    frmBPrint reloaded;
    EXPECT_DOUBLE_EQ(WidthRows(name)[1].second, 1200 / 567.0);
}

TEST_F(LoadTest, HiddenColumnsNeverPrint)
{
    auto grid = test::MakeGrid({1500, 1200, 900, 800}, 3);
    grid->setColHidden(1, true);
    const QString name = QStringLiteral("卡片清单");
    // A column prints only if its own character is 1 and the grid shows it; columns past the end
    // of the string are off. "01" thus selects just the hidden column 1, and nothing prints.
    const struct {
        const char* items;
        std::vector<bool> printed;
    } cases[] = {
        {nullptr, {true, false, true, true, false}},   // a new row: 255 "1"
        {"1101", {true, false, false, true, false}},
        {"01", {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        OpenReport(name, grid.get());
        if (c.items) {
            // The row is closed, changed and opened again, so that the dialog loads from a
            // recordset with the new items.
            PrnCloseFormat();
            DataExecute(QStringLiteral("update PrnFormat set bprnitem = ? where for_id = ?"), {QString::fromLatin1(c.items), name});
            PrnOpenFormat(PrnReportName);
        }
        frmBPrint dialog;
        EXPECT_EQ(PrnColPrinted, c.printed) << (c.items ? c.items : "new");
        EXPECT_EQ(PrnColWidths[1], 0);
    }
}

TEST_F(LoadTest, EveryLoadStartsAtFullScaleAndCutsLongNames)
{
    auto grid = test::MakeGrid({1500, 1500}, 3);
    const QString full = QString(120, QChar(u'账'));
    // Stands for what an earlier print left behind; loading has to replace both values.
    PrnPageSetup[0] = 80;
    PrnScaleEnabled = false;
    OpenReport(full, grid.get());
    frmBPrint dialog;
    EXPECT_EQ(PrnPageSetup[0], 100);
    EXPECT_TRUE(PrnScaleEnabled);
    EXPECT_EQ(dialog.vsPrinter->PrintScale(), 100);
    EXPECT_EQ(PrnReportName, full.left(100));
    // Widths and format are both stored under the cut name, so the two tables stay in step.
    EXPECT_EQ(DataConn->Scalar(QStringLiteral("select count(*) from PrnColsWidth where for_id = ?"), {full.left(100)}).toInt(), 2);
    EXPECT_EQ(DataConn->Scalar(QStringLiteral("select count(*) from PrnFormat where for_id = ?"), {full.left(100)}).toInt(), 1);
}

// An empty part becomes one space if a comma follows it, but stays empty at the end: ",," gives
// two spaces and an empty text. Parts after the third are dropped.
TEST(PrnSplitPageText, CutsAtEveryComma)
{
    const struct {
        const char* text;
        std::array<const char*, 3> parts;
    } cases[] = {
        {"左,中,右", {"左", "中", "右"}},
        {",中,", {" ", "中", ""}},
        {",,", {" ", " ", ""}},
        {"无", {"无", "", ""}},
        {"", {"", "", ""}},
        {"[日期],,右", {"[日期]", " ", "右"}},
        {"a,b", {"a", "b", ""}},
        {"a,b,c,d", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        const auto parts = PrnSplitPageText(QString::fromUtf8(c.text));
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(parts[k], QString::fromUtf8(c.parts[k])) << c.text << " part " << k;
    }
}

TEST_F(LoadTest, SetupOnlyLoadsNothing)
{
    auto grid = test::MakeGrid({1500, 1500}, 3);
    OpenReport(QStringLiteral("总账"), grid.get());
    // A normal load would overwrite these two, so finding 7 and 42 again proves that it was
    // skipped.
    PrnPageSetup[1] = 7;
    PrnPageCount = 42;
    PrnSetupOnly = true;
    {
        frmBPrint dialog;
        EXPECT_TRUE(PrnFormatRs.isOpen());
        EXPECT_EQ(PrnPageSetup[1], 7);
        EXPECT_EQ(PrnPageCount, 42);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印"));
    }
    // The flag lasts for one dialog. The format was never read or closed, so the test closes it
    // itself.
    EXPECT_FALSE(PrnSetupOnly);
    EXPECT_TRUE(PrnFormatRs.isOpen());
    PrnCloseFormat();
}
