// The analysis windows on an account set; with ZCGL_SHOT_DIR set they are also saved as
// pictures:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stats/test_stats \
//       --gtest_filter='StatSheetsWindowTest.*'
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "platform/CellView.h"
#include "platform/FlexGrid.h"
#include "print/ClsCellPrint.h"
#include "print/frmCell.h"
#include "shell/Rights.h"
#include "stats/FrmTjFxb.h"
#include "stats/FrmTjHzb.h"
#include "stats/FrmTjJcTjb.h"
#include "stats/FrmTjTjlFxb.h"
#include "stats/StatAnalysis.h"
#include "stats/StatSum.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

namespace {

// Fixture for the sheet windows. Rows, the own unit and CurFunId are set before a window is
// constructed, because the tests read its grids right after the constructor with no load call
// between.
class StatSheetsWindowTest : public StatsFixture {
protected:
    void SetUp() override
    {
        StatsFixture::SetUp();
        // The templates must be in place before a window is built; StatsFixture::TearDown resets
        // the folder they are read from.
        useTemplates({HzbTemplate, JcTjbTemplate});
        CurYear = "2007";
        CurUserName = "张三";
    }
    void TearDown() override
    {
        // Comes before the base TearDown, which clears the template folder that the report-cell
        // forms read from.
        frmCell::DropDefault();
        StatsFixture::TearDown();
    }
    // Writes to the year that SetUp puts in CurYear. Without a name, put() stores the code as the
    // unit's name.
    static void zcqk(const QString& code, const QString& ifSum, const QString& kind, int level,
                     const QMap<QString, double>& figures, const QString& name = {})
    {
        put(ZcQkTable(), code, ifSum, kind, level, figures, "2007", name);
    }
    // Does nothing unless ZCGL_SHOT_DIR is set. The wait runs the event loop so that the window is
    // laid out and painted before it is grabbed.
    void shot(QWidget& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("ZCGL_SHOT_DIR");
        if (dir.isEmpty())
            return;
        w.resize(1250, 900);
        w.show();
        QTest::qWait(150);
        w.grab().save(dir + "/" + name);
    }
};

}  // namespace

// A city sums its two affiliated units and its own figures; the summary sheet shows the sum
// in the city's column and hides the levels above it.
TEST_F(StatSheetsWindowTest, SummarySheetShowsTheOwnSummary)
{
    own("440100", "广州工会", true);
    unit("440100001", "广州工人文化宫");
    unit("440100002", "广州职工医院");
    // The digit ending a field is the level's: 3 for a city. The third row has kind "1", so it is
    // summed apart from the first two.
    zcqk("440100", "0", "0", 2, {{"ZcZe3", 100}, {"KvEl3", 60}, {"Sydws3", 1}, {"Tjdws3", 1}});
    zcqk("440100001", "0", "0", 2, {{"ZcZe3", 250.5}, {"KvEl3", 200}, {"Sydws3", 1}, {"Tjdws3", 1}});
    zcqk("440100002", "0", "1", 2, {{"ZcZe3", 80}, {"FzZe3", 30}, {"Sydws3", 1}});
    // The windows show stored summaries, so the sum runs first. The callback's true would allow an
    // old summary to be replaced; here there is none.
    ASSERT_TRUE(SumUnitTree(ZcQkTable(), "2007", [] { return true; }));
    CurFunId = "tj04";
    FrmTjHzb w;
    FlexGrid* g = w.VfgSj();
    EXPECT_EQ(g->FixedRows(), 2);
    EXPECT_EQ(g->FixedCols(), 2);
    EXPECT_EQ(g->Rows(), 38);
    EXPECT_TRUE(g->ColHidden(2));
    EXPECT_TRUE(g->ColHidden(3));
    EXPECT_FALSE(g->ColHidden(4));
    EXPECT_TRUE(w.Cell1()->Book().IsColHidden(4, 0));
    // 100 + 250.5 from the two rows of kind "0"; the 80 of kind "1" stands in its own row 23.
    EXPECT_EQ(g->TextMatrix(5, 4), "350.5");    // 资产总额, non-business
    EXPECT_EQ(g->TextMatrix(23, 4), "80");      // 资产总额, business
    // Sydws3 is 1 + 1 for kind "0"; the third unit's 1 belongs to kind "1".
    EXPECT_EQ(g->TextMatrix(2, 4), "2");        // 实有单位数
    // The 260 is KvEl3, 60 + 200.
    EXPECT_EQ(g->TextMatrix(6, 4), "90.5");     // a template formula: 350.5 - 260
    EXPECT_EQ(g->TextMatrix(0, 7), "合计");
    w.PrintHzb(3 + 1);   // no such action: only the title and maker line are written
    EXPECT_EQ(w.Cell1()->Book().GetCellString(1, 1, 0), "2007年度工会资产统计汇总表");
    EXPECT_EQ(w.Cell1()->Book().GetCellString(1, 41, 0), "制表人：张三");
    shot(w, "FrmTjHzb.png");
}

// A nation picks province, city and county; a province without counties leaves no figures
// of the county chosen before.
TEST_F(StatSheetsWindowTest, GrassrootsSheetFollowsTheCountyLists)
{
    own("000000", "全国总工会", true);
    zcqk("440000", "0", "0", 1, {{"ZcZe2", 1}}, "广东工会");
    zcqk("450000", "0", "0", 1, {{"ZcZe2", 1}}, "广西工会");
    zcqk("440100", "0", "0", 2, {{"ZcZe3", 1}}, "广州工会");
    zcqk("440103", "0", "0", 3, {{"ZcZe4", 1}}, "荔湾工会");
    zcqk("440103", "1", "0", 3, {{"ZcZe5", 300}, {"GyZc5", 120}});
    zcqk("440103", "1", "1", 3, {{"ZcZe5", 400}, {"GyZc5", 80}});
    CurFunId = "tj09";
    FrmTjJcTjb w;
    EXPECT_EQ(w.CboSheng()->itemText(0), "");
    // The blank entry and the two provinces, 440000 and 450000.
    EXPECT_EQ(w.CboSheng()->count(), 3);
    EXPECT_EQ(w.CboXian()->currentText(), "440103 荔湾工会");   // every city, the first city's counties
    CellWorkbook& book = w.Cell1()->Book();
    EXPECT_EQ(book.GetCellDouble(4, 8, 0), 300);
    // ZcZe5 of kind "0" over kind "1" in percent: 300 / 400 = 75. Taken from GyZc5 it would be 120
    // / 80 = 150.
    EXPECT_EQ(book.GetCellString(6, 5, 0), "非经营性资产与经营性资产之比：75");
    shot(w, "FrmTjJcTjb.png");
    // Changing the index is enough to refill the lists and the sheet; no load is called.
    w.CboSheng()->setCurrentIndex(2);   // 广西: no city, no county
    EXPECT_EQ(w.CboXian()->count(), 0);
    // The cell has to be emptied, not set to 0, or the sheet would show a figure for a county that
    // is not there.
    EXPECT_EQ(book.GetCellType(4, 8, 0), CellWorkbook::EmptyCell);
    EXPECT_EQ(book.GetCellString(6, 5, 0), "非经营性资产与经营性资产之比：");
}

TEST_F(StatSheetsWindowTest, AnalysisWindowsLayTheirGrids)
{
    own("440000", "广东工会", true);
    zcqk("440100", "0", "0", 2, {{"ZcZe3", 150}, {"SyCq3", 40}, {"YcqDj3", 30}, {"Sydws3", 3}, {"Tjdws3", 1}},
         "广州工会");
    CurFunId = "tj08";
    FrmTjFxb fxb;
    // The window has not been shown, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the list itself was hidden.
    EXPECT_FALSE(fxb.CboSheng()->isVisibleTo(&fxb));
    EXPECT_EQ(fxb.CboZcLb()->count(), 6);
    FlexGrid* g = fxb.VfgSj();
    EXPECT_EQ(g->TextMatrix(0, 5), "比上年±%");
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 2), "150");
    ASSERT_NE(fxb.PrintObject(), nullptr);
    EXPECT_EQ(fxb.PrintObject()->CellTitle(), "资产总额分析表");
    // The choice lays the grid anew with a second heading row, so the city moves from row 1 to row
    // 2.
    fxb.CboZcLb()->setCurrentIndex(5);
    EXPECT_EQ(g->FixedRows(), 2);
    EXPECT_EQ(g->Cols(), 11);
    EXPECT_EQ(g->TextMatrix(1, 10), "登记率(%)");
    // YcqDj3 over SyCq3 in percent: 30 / 40 = 75.
    EXPECT_EQ(g->TextMatrix(2, 4), "75");
    EXPECT_EQ(fxb.PrintObject()->CellTitle(), "产权登记分析表");
    shot(fxb, "FrmTjFxb.png");

    CurFunId = "tj05";
    FrmTjTjlFxb tjl;
    g = tjl.VfgSj();
    EXPECT_EQ(g->FixedRows(), 3);
    EXPECT_TRUE(g->ColHidden(1) && g->ColHidden(2) && g->ColHidden(11) && g->ColHidden(12));
    EXPECT_FALSE(g->ColHidden(3));
    // Three heading rows and the one city.
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->TextMatrix(3, 0), "广州工会");
    // Tjdws3 over Sydws3, 1 / 3, in percent with two places.
    EXPECT_EQ(g->TextMatrix(3, 4), "33.33");
    EXPECT_EQ(g->TextMatrix(1, 9), "合计");
    shot(tjl, "FrmTjTjlFxb.png");
}
