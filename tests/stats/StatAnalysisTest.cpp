/*
 * Tests of the statistics analyses and report sheets against a small database filled by hand. The
 * tests store figures for a few units, run a loader or a sheet filler, and compare the resulting
 * text rows or workbook cells. A figure is addressed by a stem plus a digit, as in ZcZe3, and a
 * row by year, unit code, summary flag and kind, where kind 0 is non-business and 1 is business.
 * Many inserted rows are decoys that must not show up in the result, so their values differ from
 * the expected ones.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "platform/CellWorkbook.h"
#include "print/frmCell.h"
#include "stats/StatAnalysis.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

namespace {

class StatAnalysisTest : public StatsFixture {
protected:
    void SetUp() override
    {
        StatsFixture::SetUp();
        useTemplates({HzbTemplate, JcTjbTemplate});
        // The grassroots sheet prints this name in its signature cell, which a later test
        // compares.
        CurUserName = "张三";
    }
    // Stores one situation row. The flag is "0" for a unit's own figures and "1" for its summary,
    // and the year defaults to the one the tests query.
    static void zcqk(const QString& code, const QString& ifSum, const QString& kind, int level,
                     const QMap<QString, double>& figures, const QString& year = "2007", const QString& name = {})
    {
        put(ZcQkTable(), code, ifSum, kind, level, figures, year, name);
    }
    // An unknown stem falls through to the last kind instead of failing, so a mistyped stem makes
    // a test run on another analysis.
    static const FxbKind& kind(const char* stem)
    {
        for (const FxbKind& k : FxbKinds())
            if (k.stem == QLatin1String(stem))
                return k;
        return FxbKinds().back();
    }
};

}  // namespace

TEST_F(StatAnalysisTest, RatesRoundHalfToEvenAndStayEmptyWithoutAWhole)
{
    // Rates are percentages with at most two decimals and no trailing zeros: 1/1600 is 0.0625 %,
    // shown as 0.06, and 3/2 is plain 150. A zero part gives empty text just as a zero whole does.
    const struct {
        double part, whole;
        const char* shown;
    } cases[] = {{1, 3, "33.33"}, {2, 3, "66.67"}, {1, 300, "0.33"}, {3, 2, "150"}, {1, 1600, "0.06"},
                 {3, 1600, "0.19"}, {5, 0, ""}, {0, 4, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(RateText(c.part, c.whole), c.shown) << c.part << "/" << c.whole;
}

// A province lists its cities, own and summary rows apart, matched by code and flag.
TEST_F(StatAnalysisTest, SituationAnalysisRowsSharesAndChange)
{
    own("440000", "广东工会", true);
    zcqk("440100", "0", "0", 2, {{"ZcZe3", 150}}, "2007", "广州");
    zcqk("440100", "0", "1", 2, {{"ZcZe3", 50}}, "2007", "广州");
    zcqk("440100", "0", "0", 2, {{"ZcZe3", 250}}, "2006", "广州");
    zcqk("440100", "1", "1", 2, {{"ZcZe3", 80}}, "2007", "广州（汇总）");
    zcqk("440300", "0", "1", 2, {{"ZcZe3", 40}}, "2007", "广州");   // same name, other unit
    // Last year's total is stored but zero, so the change has no base and must stay empty, as it
    // does for a unit without any row for last year.
    zcqk("440300", "0", "1", 2, {{"ZcZe3", 0}}, "2006", "广州");
    zcqk("440301", "0", "0", 3, {{"ZcZe3", 999}});                    // a county: not this level
    const GridRows rows = LoadFxbRows(kind("ZcZe"), "2007", "440000");
    ASSERT_EQ(rows.size(), 3);
    // Columns from the third on are non-business, business, total, change and the two shares. Here
    // 150 + 50 = 200 against 250 last year is -20 %, and the shares are 150/200 and 50/200.
    EXPECT_EQ(rows[0], (QStringList{"1", "广州", "150", "50", "200", "-20", "75", "25"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "广州（汇总）", "", "80", "80", "", "", "100"}));
    EXPECT_EQ(rows[2], (QStringList{"3", "广州", "", "40", "40", "", "", "100"}));
}

TEST_F(StatAnalysisTest, SituationAnalysisValueDigitsFollowTheRegion)
{
    zcqk("440100", "1", "0", 2, {{"KvEl3", 1}, {"KvEl4", 4}, {"KvEl5", 5}});   // city of Guangzhou
    zcqk("440100", "1", "0", 2, {{"KvEl4", 3}, {"KvEl5", 3}}, "2006");
    zcqk("440103", "1", "0", 3, {{"KvEl4", 4}, {"KvEl5", 5}});
    zcqk("440103", "1", "0", 3, {{"KvEl4", 3}, {"KvEl5", 3}}, "2006");
    // The digit 5 value must be ignored when a municipality is listed: the expected figure is 7,
    // not 8.
    zcqk("110101", "1", "0", 3, {{"KvEl4", 7}, {"KvEl5", 1}});                 // county of a municipality
    zcqk("110100", "1", "0", 2, {{"KvEl4", 2}});
    // a city lists its counties with digits 4 + 5, last year alike: 9 against 6 is +50%
    GridRows rows = LoadFxbRows(kind("KvEl"), "2007", "440100");
    ASSERT_EQ(rows.size(), 1);
    // The four columns are non-business, business, total and change; the city's own row, with a
    // total of 9 as well, must not be listed.
    EXPECT_EQ(rows[0].mid(2, 4), (QStringList{"9", "", "9", "50"}));
    // a municipality lists every level below it with digit 4
    rows = LoadFxbRows(kind("KvEl"), "2007", "110000");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][2], "2");
    EXPECT_EQ(rows[1][2], "7");
    EXPECT_TRUE(LoadFxbRows(kind("KvEl"), "2007", "440103").isEmpty());   // a county lists nothing
}

TEST_F(StatAnalysisTest, TitleRegistrationRates)
{
    own("440000", "广东工会", true);
    zcqk("440100", "0", "0", 2, {{"SyCq3", 40}, {"YcqDj3", 30}});
    // A stored zero is shown blank, and without registrable titles there is no rate even though 2
    // are counted as registered.
    zcqk("440200", "0", "0", 2, {{"SyCq3", 0}, {"YcqDj3", 2}});
    zcqk("440200", "0", "1", 2, {{"SyCq3", 4}, {"YcqDj3", 1}});
    const GridRows rows = LoadFxbTitleRows("2007", "440000");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mid(2), (QStringList{"40", "30", "75", "", "", "", "40", "30", "75"}));
    // The last three columns add both kinds before dividing: 2 + 1 = 3 of 0 + 4 = 4 gives 75, not
    // an average of the two rates.
    EXPECT_EQ(rows[1].mid(2), (QStringList{"", "2", "", "4", "1", "25", "4", "3", "75"}));
}

TEST_F(StatAnalysisTest, RateAnalysisCountsVisibleLevelsAndJoinsKindsByCodeAndFlag)
{
    own("440100", "广州工会", true);   // a city: county and grassroots shown
    zcqk("440103", "0", "0", 3, {{"Sydws3", 9}, {"Tjdws3", 9}, {"Sydws4", 4}, {"Tjdws4", 2}, {"Sydws5", 10}, {"Tjdws5", 10}},
         "2007", "荔湾");
    zcqk("440103", "1", "0", 3, {{"Sydws5", 3}, {"Tjdws5", 1}}, "2007", "荔湾（汇总）");
    zcqk("440103", "1", "1", 3, {{"Sydws5", 2}, {"Tjdws5", 3}}, "2007", "荔湾（汇总）");
    zcqk("440104", "0", "1", 3, {{"Sydws4", 0}, {"Tjdws4", 3}, {"Sydws5", 300}, {"Tjdws5", 1}}, "2007", "荔湾");
    const GridRows rows = LoadTjlFxbRows("2007");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0], "荔湾");
    // The slice holds count and rate for digits 3, 4 and 5, then the total. The total takes in the
    // visible digits 4 and 5 alone: 4 + 10 = 14 units, 2 + 10 = 12 counted, 85.71 %. The 9 of
    // digit 3 is in the row but not in the sum.
    EXPECT_EQ(rows[0].mid(3, 8), (QStringList{"9", "100", "4", "50", "10", "100", "14", "85.71"}));
    EXPECT_EQ(rows[1][0], "荔湾（汇总）");
    EXPECT_EQ(rows[1].mid(7, 4), (QStringList{"3", "33.33", "3", "33.33"}));
    EXPECT_EQ(rows[1].mid(17, 4), (QStringList{"2", "150", "2", "150"}));
    // a business-only unit comes last on its own row, though it shares a name
    EXPECT_EQ(rows[2][0], "荔湾");
    EXPECT_EQ(rows[2][5], "");
    // The zero count at digit 4 blanks its own rate, yet its 3 still enter the total: (3 + 1) /
    // 300 is 1.33 %.
    EXPECT_EQ(rows[2].mid(15, 6), (QStringList{"", "", "300", "0.33", "300", "1.33"}));
    EXPECT_TRUE(rows[2].mid(1, 10).join("").isEmpty());
    EXPECT_TRUE(TjlDigitHidden("440100", 3));
    EXPECT_FALSE(TjlDigitHidden("440100", 4));
    EXPECT_EQ(TjlReadLevel("110000"), 3);
    EXPECT_EQ(TjlReadLevel("440105"), 3);
}

TEST_F(StatAnalysisTest, SummarySheetFillsTheOwnSummaryAndFreezesFormulas)
{
    own("440100", "广州工会", true);
    zcqk("440100", "1", "0", 2, {{"ZcZe2", 1234.5}, {"ZcZe4", 12.3456}, {"Sydws3", 6}});
    zcqk("440100", "0", "0", 2, {{"ZcZe2", 777}});   // own figures are not the summary
    CellWorkbook book;
    ASSERT_TRUE(FillHzbSheet(book, "2007"));
    // Cell arguments are column, row, sheet. Digit 2 lands in column 4, so digit 4 lands in column
    // 6.
    EXPECT_EQ(book.GetCellDouble(4, 8, 0), 1234.5);
    EXPECT_EQ(book.GetCellType(5, 8, 0), CellWorkbook::NumberCell);
    // ZcZe3 was not stored, but the summary row exists, so the cell is written as a number 0
    // rather than left empty.
    EXPECT_EQ(book.GetCellDouble(5, 8, 0), 0);
    EXPECT_EQ(book.GetCellType(4, 26, 0), CellWorkbook::EmptyCell);   // no business summary: template kept
    const GridRows rows = HzbGridRows(book);
    ASSERT_EQ(rows.size(), 38);
    // Grid rows start at sheet row 3 and columns at 1, so rows[5][3] is sheet cell (4, 8). The
    // neighbouring zero is shown blank.
    EXPECT_EQ(rows[5][3], "1234.5");
    EXPECT_EQ(rows[5][4], "");
    EXPECT_EQ(rows[0][7], "合计");
    EXPECT_EQ(rows[0][0], "项目");
    EXPECT_EQ(rows[1][0], "项目");   // a merged range repeats its first cell
    EXPECT_EQ(rows[3][0], "非经营性资产");
    EXPECT_EQ(rows[6][1], " 其中：流动及其他资产（万元）");
    // Before freezing, the grid shows the formula's unrounded result; the same cell holds 12.35
    // afterwards.
    EXPECT_EQ(rows[6][5], "12.3456");
    FreezeFormulas(book, 0);
    EXPECT_FALSE(book.IsFormulaCell(6, 9, 0));
    EXPECT_DOUBLE_EQ(book.GetCellDouble(6, 9, 0), 12.35);
    // Freezing rounds the result of the full sum, 1234.5 + 12.3456 = 1246.8456, to two decimals.
    EXPECT_DOUBLE_EQ(book.GetCellDouble(8, 8, 0), 1246.85);
    EXPECT_EQ(book.GetCellType(5, 9, 0), CellWorkbook::NumberCell);   // a zero result keeps no formula either
    EXPECT_FALSE(book.IsFormulaCell(5, 9, 0));
    book.SetCellDouble(6, 8, 0, 100);   // frozen: no longer follows its sources
    EXPECT_DOUBLE_EQ(book.GetCellDouble(6, 9, 0), 12.35);
}

TEST_F(StatAnalysisTest, GrassrootsSheetRatioAndStateOwnedTotal)
{
    const struct {
        double own, business;
        const char* ratio;
    } cases[] = {{300, 400, "75"}, {100, 300, "33.33"}, {100, 0, ""}, {0, 50, "0"}};
    for (const auto& c : cases) {
        // The cases reuse the same unit, year and flags, so the previous case's rows have to go
        // first.
        exec("DELETE FROM TjZcQk");
        // ZcZe4 is a decoy, since this sheet reads digit 5; the 9999 below is another, being an
        // own figure instead of a summary.
        zcqk("440103", "1", "0", 3, {{"ZcZe5", c.own}, {"GyZc5", 120}, {"ZcZe4", 5}});
        zcqk("440103", "1", "1", 3, {{"ZcZe5", c.business}, {"GyZc5", 80}, {"KvEl5", 12.3456}});
        zcqk("440103", "0", "1", 3, {{"ZcZe5", 9999}});
        CellWorkbook book;
        ASSERT_TRUE(FillJcTjbSheet(book, "440103", "2007"));
        // The ratio is non-business over business in percent. Unlike in the rate columns, a zero
        // numerator prints "0"; a zero denominator still leaves the text after the colon empty.
        EXPECT_EQ(book.GetCellString(6, 5, 0), QString("非经营性资产与经营性资产之比：") + c.ratio) << c.own;
        // State-owned assets of both kinds are added: 120 + 80.
        EXPECT_EQ(book.GetCellString(6, 11, 0), "国有资产和其他资产总额：200");
        EXPECT_EQ(book.GetCellDouble(5, 8, 0), c.business);
        EXPECT_EQ(book.GetCellString(1, 1, 0), "2007年度基层工会资产统计表");
        EXPECT_EQ(book.GetCellString(1, 21, 0), "制表人：张三");
        // 流动及其他资产 = 资产总额 - 固定资产, frozen at two decimals
        EXPECT_FALSE(book.IsFormulaCell(5, 10, 0));
        // 400 - 12.3456 = 387.6544, which freezes as 387.65. The other cases check just that the
        // formula is gone.
        if (c.business == 400)
            EXPECT_DOUBLE_EQ(book.GetCellDouble(5, 10, 0), 387.65);
    }
    CellWorkbook book;
    ASSERT_TRUE(FillJcTjbSheet(book, QString(), "2007"));   // no county: labels only
    EXPECT_EQ(book.GetCellString(6, 5, 0), "非经营性资产与经营性资产之比：");
    EXPECT_EQ(book.GetCellType(4, 8, 0), CellWorkbook::EmptyCell);
}

TEST_F(StatAnalysisTest, MissingTemplateIsReported)
{
    QFile::remove(templatePath(HzbTemplate));
    CellWorkbook book;
    // Failure is reported twice over, by the return value and by a text left in the workbook.
    EXPECT_FALSE(FillHzbSheet(book, "2007"));
    EXPECT_FALSE(book.ErrorText().isEmpty());
}
