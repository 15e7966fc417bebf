/*
 * Checks how a report's print settings live in the PrnFormat table and reach the global values
 * that printing uses. Opening a format finds or creates the row for a report name and holds it in
 * the shared PrnFormatRs; PrnInitReport reads that open row into fonts, margins and titles, fills
 * in defaults for nulls, and closes it. Other tests cover row heights, fonts on the surface and
 * stored column widths.
 */
#include "PrintFixture.h"
#include "shell/DataAccess.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintFormatTest;

namespace {

int FormatRows(const QString& name)
{
    return DataConn->Scalar(QStringLiteral("select count(*) from PrnFormat where for_id = ?"), {name}).toInt();
}

// Returns the fields in table order, since the select names no columns; a caller that skips fields
// by index depends on that order.
QVariantList RowValues(const QString& name)
{
    Recordset rs;
    DataOpenRsVar(rs, QStringLiteral("select * from PrnFormat where for_id = ?"), {name});
    QVariantList values;
    for (int i = 0; i < rs.FieldCount(); ++i) values << rs.Fields(i).value();
    return values;
}

}  // namespace

TEST_F(PrintFormatTest, NewReportCopiesTheDefaultRow)
{
    ASSERT_EQ(FormatRows(PrnDefaultFormatName), 1);   // delivered with every data file
    QString name = QStringLiteral("固定资产明细账");
    PrnOpenFormat(name);
    ASSERT_TRUE(PrnFormatRs.isOpen());
    EXPECT_EQ(PrnFormatRs.value(QStringLiteral("for_id")).toString(), name);
    // Commas split a title into left, centre and right, so a name between two commas is centred.
    EXPECT_EQ(PrnFormatRs.value(QStringLiteral("Title1Text")).toString(), QStringLiteral(",固定资产明细账,"));
    EXPECT_EQ(PrnFormatRs.value(QStringLiteral("bprnitem")).toString(), QString(255, QLatin1Char('1')));
    PrnCloseFormat();

    QVariantList mine = RowValues(name), model = RowValues(PrnDefaultFormatName);
    ASSERT_EQ(mine.size(), model.size());
    for (int i = 0; i < mine.size(); ++i) {
        // These two are filled from the report name; every other field must match the model row.
        if (i == 0 || i == 1) continue;   // for_id and Title1Text
        EXPECT_EQ(mine[i], model[i]) << i;
    }
    PrnOpenFormat(name);
    PrnCloseFormat();
    EXPECT_EQ(FormatRows(name), 1);
}

TEST_F(PrintFormatTest, LongNamesAreCutTo100Characters)
{
    const QString full = QString(120, QChar(u'表'));
    QString name = full;
    // The cut is made in the caller's own string: 120 characters go in, and name then equals the
    // key of the stored row.
    PrnOpenFormat(name);
    PrnCloseFormat();
    EXPECT_EQ(name, full.left(100));
    EXPECT_EQ(FormatRows(full.left(100)), 1);
    QString again = full;
    // The full name is cut before the lookup too, so it finds the row made above.
    PrnOpenFormat(again);
    PrnCloseFormat();
    EXPECT_EQ(FormatRows(full.left(100)), 1);

    QString exact = QString(100, QChar(u'账'));
    PrnOpenFormat(exact);
    EXPECT_EQ(exact.size(), 100);
    EXPECT_EQ(PrnFormatRs.value(QStringLiteral("for_id")).toString(), exact);
    PrnCloseFormat();

    // A quote in a name is a value like any other.
    QString quoted = QStringLiteral("张三's 报表");
    PrnOpenFormat(quoted);
    PrnCloseFormat();
    EXPECT_EQ(FormatRows(quoted), 1);
}

TEST_F(PrintFormatTest, MissingDefaultRowIsMadeAgain)
{
    // With the default row gone as well, opening has to supply built-in values, and both the
    // default and the report row must exist afterwards.
    DataExecute(QStringLiteral("delete from PrnFormat"));
    QString name = QStringLiteral("资产登记簿");
    PrnOpenFormat(name);
    EXPECT_EQ(PrnFormatRs.value(QStringLiteral("n11")).toDouble(), 2.5);
    EXPECT_EQ(PrnFormatRs.value(QStringLiteral("ContFontName")).toString(), QStringLiteral("宋体"));
    PrnCloseFormat();
    EXPECT_EQ(FormatRows(PrnDefaultFormatName), 1);
}

TEST_F(PrintFormatTest, InitReportReadsTheRowWithDefaultsForNulls)
{
    auto grid = test::MakeGrid({1500, 1500, 1500}, 50);
    PrnGrid = grid.get();
    PrnReportName = QStringLiteral("资产汇总表");
    QString name = PrnReportName;
    // Opened and closed once just to create the row that the update below changes.
    PrnOpenFormat(name);
    PrnCloseFormat();
    DataExecute(QStringLiteral("update PrnFormat set n11 = NULL, HeadFontName = NULL, bprnitem = NULL, "
                               "YMText = '[日期],,右', YJText = '无', Title2Text = NULL, "
                               "ContFontName = '无此字体', TitleColsNumber = 1, iRowHei = 0.6 where for_id = ?"),
                {name});
    surface_.RejectFontName(QStringLiteral("无此字体"));

    PrnOpenFormat(name);
    PrnLoadGridColumns();
    // Needs the format open and the grid columns loaded; afterwards the row is closed and the
    // pages are laid out.
    PrnInitReport(surface_);
    EXPECT_FALSE(PrnFormatRs.isOpen());
    EXPECT_EQ(PrnPageSetup[1], 2.5);
    EXPECT_EQ(PrnFonts[3].name, QStringLiteral("宋体"));
    EXPECT_TRUE(PrnFonts[3].bold);
    EXPECT_EQ(PrnFonts[4].name, QStringLiteral("宋体"));   // rejected by the surface
    EXPECT_EQ(PrnFonts[0].size, 16);
    EXPECT_EQ(PrnItems, QString(255, QLatin1Char('1')));
    EXPECT_EQ(PrnTitleColCount, 1);
    // 0.6 * 567 = 340.2, cut to 340; the reserve is two rows, 680.
    EXPECT_EQ(PrnRowHeight, 340);
    EXPECT_EQ(PrnHeadReserve, 680);
    EXPECT_EQ(PrnTitleTexts[0], QStringLiteral(",资产汇总表,"));
    EXPECT_EQ(PrnTitleTexts[1], QString());
    // An empty part before a comma becomes one space, while a text without commas fills the first
    // part and leaves the others empty.
    EXPECT_EQ(PrnPageHeadParts, (std::array<QString, 3>{QStringLiteral("[日期]"), QStringLiteral(" "), QStringLiteral("右")}));
    EXPECT_EQ(PrnPageFootParts, (std::array<QString, 3>{QStringLiteral("无"), QString(), QString()}));
    EXPECT_TRUE(PrnCentre[0]);
    EXPECT_EQ(PrnGridRows, 50);
    EXPECT_EQ(PrnColWidths[1], 1500);
    EXPECT_GT(PrnPageCount, 0);
    EXPECT_EQ(PrnFromPage, 1);
    EXPECT_EQ(PrnToPage, PrnPageCount);
    EXPECT_EQ(PrnPaperNames[9], QStringLiteral(" A4, 21 x 29.7 厘米"));
}

TEST_F(PrintFormatTest, MetricsFromTheFormatOrTheGrid)
{
    auto grid = test::MakeGrid({1500}, 1);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setHeadingHeight(40);
    QString name = QStringLiteral("明细表");
    // A height of 0 means the grid's own: 20 pixels give 300 twips, 15 to a pixel. Heights in
    // centimetres are cut, not rounded: 0.8 * 567 = 453.6 gives 453.
    const struct {
        double rowCm, headCm;
        int row, head;
    } cases[] = {{0, 0, 300, 600}, {0.5, 0, 283, 600}, {0.53, 1, 300, 567}, {1, 0.8, 567, 453}};
    for (const auto& c : cases) {
        PrnRowHeightCm = c.rowCm;
        PrnHeadHeightCm = c.headCm;
        PrnColCount = 1;
        PrnOpenFormat(name);
        PrnLoadMetrics(grid.get());
        PrnCloseFormat();
        EXPECT_EQ(PrnRowHeight, c.row) << c.rowCm;
        EXPECT_EQ(PrnHeadHeight, c.head) << c.headCm;
        EXPECT_EQ(PrnHeadReserve, 2 * c.row);
        EXPECT_EQ(PrnColPrinted.size(), 2u);
    }
}

TEST_F(PrintFormatTest, FontsAreTheConfiguredOnesAtAnyZoom)
{
    const PrnFontSet set{QStringLiteral("黑体"), 14, true, false, true};
    // The zoom must not leak into the font: size 14 stays 14 each time.
    for (int zoom : {0, 60, 100}) {
        PrnZoom = zoom;
        PrnApplyFont(surface_, set);
        EXPECT_EQ(surface_.FontName(), QStringLiteral("黑体")) << zoom;
        EXPECT_EQ(surface_.FontSize(), 14);
        EXPECT_TRUE(surface_.FontBold());
        EXPECT_FALSE(surface_.FontItalic());
        EXPECT_TRUE(surface_.FontUnderline());
    }
    surface_.RejectFontName(QStringLiteral("黑体"));
    PrnApplyFont(surface_, set);
    EXPECT_EQ(surface_.FontName(), QStringLiteral("宋体"));
}

// Stored column numbers are text, and as text they sort 0, 1, 10, 11, 2. Taking widths by position
// would give column 2 the 2 cm that belong to "10", so they have to be matched by number.
TEST_F(PrintFormatTest, ColumnWidthsInNumericOrder)
{
    std::vector<int> widths(12, 1500);
    auto grid = test::MakeGrid(widths, 1);
    grid->setColHidden(5, true);
    PrnGrid = grid.get();
    PrnLoadGridColumns();
    PrnItems = QStringLiteral("111111111101");   // column 10 not printed
    for (int i = 0; i < 12; ++i)
        DataExecute(QStringLiteral("insert into PrnColsWidth (for_id, for_no, ColWidth) values (?, ?, ?)"),
                    {QStringLiteral("分类表"), QString::number(i), 1 + i / 10.0});
    GetColsWidth(QStringLiteral("  分类表 "));
    EXPECT_EQ(PrnColWidths[2], 680);     // 1.2 cm
    EXPECT_EQ(PrnColWidths[10], 1134);   // "10" is column 10, not the third row
    // 2.1 * 567 = 1190.7: widths are rounded, unlike the heights above.
    EXPECT_EQ(PrnColWidths[11], 1191);
    EXPECT_FALSE(PrnColPrinted[5]);
    EXPECT_EQ(PrnColWidths[5], 0);
    // Switched off by PrnItems, this column keeps its width; the hidden column 5 loses both.
    EXPECT_FALSE(PrnColPrinted[10]);
    EXPECT_TRUE(PrnColPrinted[11]);
    EXPECT_FALSE(PrnColPrinted[12]);

}
