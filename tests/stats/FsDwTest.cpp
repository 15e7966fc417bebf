// The affiliated-unit table: its build, summing, the summary window and the statistics
// sheet. With ZCGL_SHOT_DIR set, the screenshot test saves the window and its preview:
//   ZCGL_SHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/stats/test_stats \
//       --gtest_also_run_disabled_tests --gtest_filter='FsDw*Screenshot*'
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "platform/FlexGrid.h"
#include "platform/SystemPrinter.h"
#include "print/frmCell.h"
#include "shell/Rights.h"
#include "stats/FrmTjFsDw.h"
#include "stats/FrmTjFsDwHzb.h"
#include "stats/FsDwData.h"
#include "stats/FsDwGrid.h"
#include "stats/StatSum.h"
#include "support/Screenshots.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

namespace {

// Sets the scene for the table tests: the year is 2007 and the own unit is 130000, a province.
// Rows are written either as source figures, which the build turns into table rows, or straight
// into TjFsDw to skip the build.
class FsDwTest : public StatsFixture {
protected:
    void SetUp() override
    {
        StatsFixture::SetUp();
        CurFunId = "tj07";
        CurYear = "2007";
        own("130000", "河北工会", true);
    }
    void TearDown() override
    {
        // The template folder and the default preview window are global, so they are reset before
        // the base class tears down the rest.
        SetCellTemplateFolder(QString());
        frmCell::DropDefault();
        StatsFixture::TearDown();
    }
    // An affiliated unit of the own unit with its unit type.
    static void affiliated(const QString& code, const QString& name, int type)
    {
        // The register entry comes first, because the update below changes nothing without a row
        // to match.
        unit(code, name);
        exec("UPDATE UnitInfo SET UnitXz=? WHERE UnitCode=?", {type, code});
    }
    // A situation row in the province digit: total, fixed, liabilities, net, land, floor.
    static void situation(const QString& code, const QString& kind, const QList<double>& f,
                          const QString& ifSum = "0", const QString& name = QString())
    {
        QMap<QString, double> m;
        // A list shorter than the stems leaves the remaining figures out, so a single number sets
        // the total alone. The suffix 2 selects the province digit of each column name.
        for (int i = 0; i < f.size(); ++i)
            m[FsDwStems()[i] + "2"] = f[i];
        put(ZcQkTable(), code, ifSum, kind, 1, m, "2007", name);
    }
    static void fsdw(const QString& code, const QString& ifSum, int type, int level, double jyZcZe,
                     const QString& year = "2007", double jyKvEl = 0)
    {
        // The unit's code is stored as its name too, which is why lists later show texts such as
        // "130100 130100".
        exec("INSERT INTO TjFsDw (TjYear, UnitCode, Unitname, UnitType, IfSum, UnitLevel, JyZcZe, JyKvEl) "
             "VALUES (?,?,?,?,?,?,?,?)",
             {year, code, code, type, ifSum, level, jyZcZe, jyKvEl});
    }
    // Joins all figures of one 2007 row with commas for a single comparison. The %g format keeps
    // six significant digits, so this suits small figures; the tests with large sums read the
    // columns instead.
    static QString row(const QString& code, const QString& ifSum, int type)
    {
        QStringList f;
        for (const QString& c : FsDwTable().fields())
            f << "ifnull(printf('%g'," + c + "),'-')";
        return scalar("SELECT " + f.join("||','||") + " FROM TjFsDw WHERE UnitCode=? AND IfSum=? AND UnitType=? "
                                                        "AND TjYear='2007'",
                      {code, ifSum, type})
            .toString();
    }
    // Row 0 is included; callers that want the entries of a list without its heading skip it with
    // mid(1).
    static QStringList column(const FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 0; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
};

TEST_F(FsDwTest, BuildSumsTheAffiliatedUnitsOwnFiguresByTypeBothKindsInOneRow)
{
    affiliated("130000001", "疗养院甲", 1);
    affiliated("130000002", "疗养院乙", 1);
    affiliated("130000003", "报社", 2);
    affiliated("130000004", "无类别", 99);
    situation("130000001", "0", {100, 10, 1, 2, 3, 4});
    situation("130000001", "1", {50, 5, 6, 7, 8, 9});
    situation("130000002", "0", {1, 1, 1, 1, 1, 1});
    situation("130000003", "0", {300, 90, 0, 0, 0, 0});
    situation("130000003", "1", {20, 0, 0, 0, 0, 0.5});
    situation("130000004", "0", {1000, 0, 0, 0, 0, 0});   // no such type
    situation("130000009", "0", {2000, 0, 0, 0, 0, 0});   // not in the register
    situation("130000001", "0", {7000, 0, 0, 0, 0, 0}, "1");   // a summary
    situation("130000", "0", {9000, 0, 0, 0, 0, 0});       // the own unit itself
    fsdw("130000", "0", 3, 1, 44);                         // an old type that no longer occurs
    fsdw("130000", "1", 1, 1, 55);                         // the summary stays

    // The first four situation units feed the table by type, and of these the one with type 99
    // drops out. The unregistered unit, the summary row and the own unit's own figures must not be
    // added either.
    BuildFsDwData("2007");

    // Types 1 and 2 remain; the earlier row of type 3 is gone because no unit of that type has
    // figures.
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000' AND IfSum='0'"), 2);
    // Six figures of kind 0 come first, then six of kind 1. The first is 100 + 1 = 101 from the
    // two homes; the seventh is 50, from the one home with such a row.
    EXPECT_EQ(row("130000", "0", 1), "101,11,2,3,4,5,50,5,6,7,8,9");
    EXPECT_EQ(row("130000", "0", 2), "300,90,0,0,0,0,20,0,0,0,0,0.5");
    // The built row carries the own unit's name and level 1, not those of the units added up.
    EXPECT_EQ(scalar("SELECT Unitname || UnitLevel FROM TjFsDw WHERE UnitCode='130000' AND IfSum='0' AND UnitType=2")
                  .toString(),
              "河北工会1");
    EXPECT_EQ(row("130000", "1", 1), "55,0,0,0,0,0,0,0,0,0,0,0");

    // The pattern has seven digits, so it removes the affiliated units' rows but spares the own
    // unit's 130000. That remaining row must not produce a result.
    exec("DELETE FROM TjZcQk WHERE UnitCode LIKE '1300000%'");
    BuildFsDwData("2007");
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000' AND IfSum='0'"), 0);
}

TEST_F(FsDwTest, AFailedBuildKeepsTheOldRowsAndReportsTheError)
{
    fsdw("130000", "0", 1, 1, 44);
    // The build needs this table, so it fails part-way through its work.
    exec("DROP TABLE TjUnitType");
    EXPECT_THROW(BuildFsDwData("2007"), DbError);
    // The old total of 44 must survive; a build that removed old rows and then failed without
    // undoing it would lose it.
    EXPECT_EQ(row("130000", "0", 1).section(',', 0, 0), "44");
}

TEST_F(FsDwTest, SharesAndTotals)
{
    // The share is part / whole * 100 with two decimals: 2 of 3 gives 66.67. It is empty when the
    // whole is 0, when the part is 0, and when it rounds to nothing: 0.001 of 1000 is 0.0001
    // percent.
    struct Share {
        double part, whole;
        const char* text;
    } shares[] = {{50, 200, "25.00"}, {1, 3, "33.33"}, {5, 0, ""}, {0, 7, ""}, {0.001, 1000, ""}, {2, 3, "66.67"}};
    for (const Share& s : shares)
        EXPECT_EQ(FsDwShare(s.part, s.whole), QString::fromUtf8(s.text)) << s.part << "/" << s.whole;

    FsDwColumn a, b;
    a.head = {"疗休养院", "疗休养院"};
    // Index 0 holds the upper block's figures and index 1 the lower one's, which stays at zero
    // here.
    a.figures[0] = {100, 10, 0, 0, 2.5, 0};
    b.head = {"报社", "报社"};
    b.figures[0] = {300, 90, 0, 0, 10, 0};
    const QStringList ta = FsDwColumnTexts(a), tb = FsDwColumnTexts(b);
    EXPECT_EQ(ta.mid(0, 4), QStringList({"疗休养院", "100", "10", "10.00"}));
    EXPECT_EQ(tb[3], "30.00");
    const QStringList t = FsDwTotalTexts({ta, tb});
    // The total's share is worked out anew from the sums, 100 / 400 = 25.00. Adding the columns'
    // shares would give 40.00 and averaging them 20.00.
    EXPECT_EQ(t.mid(0, 4), QStringList({"合计", "400", "100", "25.00"}));
    EXPECT_EQ(t[FsDwRow(0, 4)], "12.5");
    EXPECT_EQ(t[FsDwRow(0, 2)], "");   // a zero sum stays empty
    // Each block takes eight rows, so row 8 is the heading of the second.
    EXPECT_EQ(t[8], "合计");
    EXPECT_EQ(t[FsDwShareRow(1)], "");   // no business total assets: no share
}

// The build adds the affiliated units' figures exactly and the grids show what was added:
// figures that come back to zero show empty, fifty 13-place figures keep their cents.
TEST_F(FsDwTest, BuildAndTotalsAddFiguresExactly)
{
    affiliated("130000001", "甲", 1);
    affiliated("130000002", "乙", 1);
    affiliated("130000003", "丙", 2);
    // In binary floating point 0.1 + 0.2 - 0.3 leaves a tiny remainder rather than zero, which
    // would show up as a figure in the total.
    situation("130000001", "0", {0.1});
    situation("130000002", "0", {0.2});
    situation("130000003", "0", {-0.3});
    BuildFsDwData("2007");
    QList<QStringList> texts;
    for (const FsDwColumn& c : LoadFsDwColumns("130000", "0", "2007"))
        texts << FsDwColumnTexts(c);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0][FsDwRow(0, 0)], "0.3");
    EXPECT_EQ(texts[1][FsDwRow(0, 0)], "-0.3");
    // 0.3 and -0.3 cancel exactly, and a zero total is shown empty.
    EXPECT_EQ(FsDwTotalTexts(texts)[FsDwRow(0, 0)], "");

    for (int i = 0; i < 50; ++i) {
        // Codes run from 130000100 to 130000149, clear of the three units above.
        const QString code = QStringLiteral("130000%1").arg(100 + i);
        affiliated(code, code, 3);
        situation(code, "1", {9999999999999.99});
    }
    BuildFsDwData("2007");
    // The texts of the first build are dropped, since the second load returns all types again.
    texts.clear();
    for (const FsDwColumn& c : LoadFsDwColumns("130000", "0", "2007"))
        texts << FsDwColumnTexts(c);
    ASSERT_EQ(texts.size(), 3);
    // 50 * 9999999999999.99 = 499999999999999.5. Type 3 is the one type with figures in the lower
    // block, so the total must equal its column.
    EXPECT_EQ(texts[2][FsDwRow(1, 0)], "499999999999999.5");
    EXPECT_EQ(FsDwTotalTexts(texts)[FsDwRow(1, 0)], "499999999999999.5");
}

TEST_F(FsDwTest, SummingAddsTheNextLevelsSummariesAndTheOwnRowsTypeByType)
{
    fsdw("130100", "1", 1, 2, 10);
    fsdw("130200", "1", 1, 2, 5);
    fsdw("130000", "0", 1, 1, 2);
    fsdw("130101", "1", 1, 3, 1000);        // two levels below: its city has it already
    fsdw("140100", "1", 1, 2, 1000);        // another province's city
    fsdw("130100", "1", 2, 2, 8, "2006");   // another year
    fsdw("130300", "1", 4, 2, 3);           // a type only a subordinate has
    int asked = 0;
    // The callback counts its calls and answers yes. It is consulted before an existing summary is
    // replaced, and there is none yet.
    ASSERT_TRUE(SumUnitTree(FsDwTable(), "2007", [&] { return ++asked, true; }));
    EXPECT_EQ(asked, 0);
    // 10 and 5 from the two cities' summaries plus 2 from the own row make 17; the three decoys of
    // 1000, 1000 and 8 stay out.
    EXPECT_EQ(row("130000", "1", 1).section(',', 0, 0), "17");
    EXPECT_EQ(row("130000", "1", 4).section(',', 0, 0), "3");
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000' AND IfSum='1'"), 2);
    // Both summary rows must agree on the own unit's name and level, so the distinct list has one
    // entry.
    EXPECT_EQ(scalar("SELECT group_concat(DISTINCT Unitname || UnitLevel) FROM TjFsDw WHERE UnitCode='130000' "
                     "AND IfSum='1'").toString(),
              "河北工会1");

    // No keeps everything; Yes drops a type that no longer occurs.
    exec("DELETE FROM TjFsDw WHERE UnitCode='130300'");
    // A no makes the call return false and leaves both old summary rows in place.
    EXPECT_FALSE(SumUnitTree(FsDwTable(), "2007", [] { return false; }));
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000' AND IfSum='1'"), 2);
    ASSERT_TRUE(SumUnitTree(FsDwTable(), "2007", [] { return true; }));
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000' AND IfSum='1'"), 1);

    // Nothing to add: the old summary goes and none is written.
    exec("DELETE FROM TjFsDw WHERE IfSum='0' OR UnitCode<>'130000'");
    ASSERT_TRUE(SumUnitTree(FsDwTable(), "2007", [] { return true; }));
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000'"), 0);
}

TEST_F(FsDwTest, TheUnitListAlwaysOffersTheOwnRows)
{
    own("130000", "河北工会", false);
    fsdw("130000", "1", 1, 1, 5);
    {
        FrmTjFsDwHzb w;
        // The heading and one entry. The own rows are offered with flag 0 although the table holds
        // just a summary for this unit.
        ASSERT_EQ(w.VfgUnit()->Rows(), 2);
        EXPECT_EQ(column(w.VfgUnit(), 0).mid(1), QStringList({"130000"}));
        EXPECT_EQ(w.VfgUnit()->TextMatrix(1, 2), "0");
    }
    own("130000", "河北工会（*）", true);
    // A summary from another year under another name gets an entry of its own, so the list below
    // has three.
    fsdw("130000", "1", 2, 1, 5, "2006");
    exec("UPDATE TjFsDw SET Unitname='河北省工会' WHERE TjYear='2006'");
    FrmTjFsDwHzb w;
    EXPECT_EQ(column(w.VfgUnit(), 1).mid(1),
              QStringList({"河北工会（*）", "130000（汇总）", "河北省工会（汇总）"}));
    EXPECT_EQ(column(w.VfgUnit(), 2).mid(1), QStringList({"0", "1", "1"}));
}

TEST_F(FsDwTest, ChoosingTheOwnRowsRebuildsAndShowsThemByType)
{
    affiliated("130000001", "疗养院", 1);
    affiliated("130000002", "报社", 2);
    situation("130000001", "0", {100, 10, 0, 0, 0, 0});
    situation("130000002", "0", {300, 90, 0, 0, 0, 0});
    situation("130000002", "1", {200, 50, 0, 0, 0, 0});
    // Opening the window is enough: it selects the own rows and rebuilds them, so the test never
    // calls BuildFsDwData.
    FrmTjFsDwHzb w;
    FlexGrid* g = w.VfgBj();
    // Three heading columns, one for each of the two types, and the total; the 16 rows are two
    // blocks of eight.
    ASSERT_EQ(g->Cols(), 6);
    EXPECT_EQ(g->Rows(), 16);
    EXPECT_EQ(column(g, 3).mid(0, 4), QStringList({"疗休养院", "100", "10", "10.00"}));
    // The slice starts at row 8, the second block: 50 of 200 gives 25.00.
    EXPECT_EQ(column(g, 4).mid(8, 4), QStringList({"报社", "200", "50", "25.00"}));
    // The first type has no figures in the second block, so its cell is empty and not 0.
    EXPECT_EQ(column(g, 3)[9], "");
    EXPECT_EQ(column(g, 5).mid(0, 4), QStringList({"合计", "400", "100", "25.00"}));
    EXPECT_EQ(g->TextMatrix(8, 2), "项目");
    EXPECT_EQ(g->TextMatrix(11, 2), "占资产总额的比率（%）");
}

TEST_F(FsDwTest, ADDComboUnitChoosesTheRememberedItemCountingTheBlank)
{
    fsdw("130100", "0", 1, 2, 1);
    fsdw("130200", "0", 1, 2, 1);
    fsdw("130300", "0", 1, 2, 1);
    FrmTjFsDwHzb w;
    QComboBox box;
    w.ADDComboUnit("130200", &box, "UnitCode", "UnitName", "TjFsDw", "", true, true, true);
    // The blank entry and three units. The blank takes index 0, which puts the second unit at
    // index 2.
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.currentText(), "130200 130200");
    // Ticking the box adds the summary mark to the item texts.
    w.ChkIfSum()->setChecked(true);
    // This time no blank entry is asked for, so index 2 is the third unit. The remembered code
    // matches nothing, and the choice falls back to the first item.
    w.ADDComboUnit("none", &box, "UnitCode", "UnitName", "TjFsDw", FsDwRegionClause(2, "13"), true, false, true);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.itemText(2), "130300 130300（汇总）");
}

TEST_F(FsDwTest, DeletingAUnitsRowsOfTheYearAsksAndNeedsTheWriteRight)
{
    fsdw("130000", "1", 1, 1, 5);
    fsdw("130000", "1", 1, 1, 5, "2006");
    fsdw("130100", "1", 1, 2, 7);
    fsdw("130100", "0", 1, 2, 7);
    FrmTjFsDwHzb w;
    // The heading, the own rows and the own unit's summary; the city's rows belong to the second
    // tab. Row 2 is therefore the summary.
    ASSERT_EQ(w.VfgUnit()->Rows(), 3);
    w.VfgUnit()->setCurrentCell(2, 0);

    // Reading stays allowed while writing is refused, so the deletion must stop at the right check
    // before it asks anything.
    setRight("wang", "tj07", -1, 0);
    dialogs_.answer(vbOK);
    w.DelFsDwUnit();
    EXPECT_EQ(dialogs_.boxes().back().text, "抱歉, 您无权执行此功能");
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000'"), 2);

    setRight("wang", "tj07", -1, -1);
    // Declining the question must leave both years' rows alone.
    dialogs_.answer(vbNo);
    w.DelFsDwUnit();
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000'"), 2);
    dialogs_.answer(vbYes);
    w.DelFsDwUnit();
    EXPECT_EQ(dialogs_.boxes().back().text, "确认删除该单位吗？");
    EXPECT_EQ(count("TjFsDw", "UnitCode='130000'"), 1);   // the other year stays
    EXPECT_EQ(w.VfgUnit()->Rows(), 2);

    // the second tab deletes the unit its region lists show and empties both grids
    w.SSTab1()->setCurrentIndex(1);
    EXPECT_FALSE(w.CboSheng()->isVisibleTo(&w));   // a province picks among its cities
    // Choosing the city loads its grid at once: three heading columns, its one type and the total.
    w.CboShi()->setCurrentIndex(w.CboShi()->findText("130100 130100"));
    EXPECT_EQ(w.VfgXj()->Cols(), 5);
    dialogs_.answer(vbYes);
    w.DelFsDwUnit();
    // The count does not look at IfSum, so the city's own row and its summary must both be gone.
    EXPECT_EQ(count("TjFsDw", "UnitCode='130100'"), 0);
    // Three columns are the headings alone; the grid of the first tab is emptied as well.
    EXPECT_EQ(w.VfgXj()->Cols(), 3);
    EXPECT_EQ(w.VfgBj()->Cols(), 3);
}

TEST_F(FsDwTest, TheRegionListsFollowTheChosenProvince)
{
    // The code 000000 is the national level, for which the province list is offered.
    own("000000", "全国总工会", true);
    fsdw("110000", "0", 1, 1, 1);
    fsdw("130000", "0", 1, 1, 1);
    fsdw("130100", "0", 1, 2, 1);
    fsdw("130101", "0", 1, 3, 1);
    fsdw("110101", "0", 2, 3, 1);
    FrmTjFsDwHzb w;
    const auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    EXPECT_EQ(items(w.CboSheng()), QStringList({"", "110000 110000", "130000 130000"}));
    w.CboSheng()->setCurrentIndex(1);   // a municipality reaches its counties directly
    // No city rows exist under 110000, so the blank entry stands alone while the county list is
    // still filled.
    EXPECT_EQ(items(w.CboShi()), QStringList({""}));
    EXPECT_EQ(items(w.CboXian()), QStringList({"", "110101 110101"}));
    EXPECT_EQ(w.VfgXj()->Cols(), 5);
    // Changing the province must replace both lower lists, leaving nothing of the previous one.
    w.CboSheng()->setCurrentIndex(2);
    EXPECT_EQ(items(w.CboShi()), QStringList({"", "130100 130100"}));
    EXPECT_EQ(items(w.CboXian()), QStringList({"", "130101 130101"}));
    // click is used rather than setChecked so that the box behaves as it does for a user and the
    // lists are reloaded.
    w.ChkIfSum()->click();
    EXPECT_EQ(items(w.CboSheng()).value(2), "130000 130000（汇总）");

    // A county has no level below it to choose from, so the second tab is hidden.
    own("130102", "长安区工会", true);
    FrmTjFsDwHzb county;
    EXPECT_FALSE(county.SSTab1()->isTabVisible(1));
}

TEST_F(FsDwTest, TheTemplateTakesTheGridBelowItsTitle)
{
    CurUserName = "王会计";
    CellWorkbook book;
    // The template is read from the source folder, so ZCGL_SOURCE_DIR must be set; a result of 1
    // means it was opened.
    ASSERT_EQ(book.Open(qEnvironmentVariable("ZCGL_SOURCE_DIR") + "/resources/templates/模板/" + FsDwTemplate), 1);
    FlexGrid g;
    InitFsDwFrame(&g, 2000);
    // With no columns to show, the grid holds its three heading columns and the total.
    ShowFsDwColumns(&g, {}, 1600);
    FillFsDwTemplate(book, g, "2007年度附属单位资产汇总表", true);
    EXPECT_EQ(book.GetCols(0), 5);
    EXPECT_EQ(book.GetCellString(1, 1, 0), "2007年度附属单位资产汇总表");
    // Cells are given as column, row, sheet. Grid column 3 becomes template column 4 and grid row
    // 0 becomes row 3.
    EXPECT_EQ(book.GetCellString(4, 3, 0), "合计");
    // Grid row 8 lands on row 12, not 11: the second block sits one row further down than the
    // first block's offset would put it.
    EXPECT_EQ(book.GetCellString(4, 12, 0), "合计");
    EXPECT_EQ(book.GetCellString(4, 4, 0), "");
    EXPECT_EQ(book.GetCellString(1, 20, 0), "制表人：王会计");
    EXPECT_EQ(book.GetCellString(3, 5, 0), "固定资产");   // the template's own item

    FsDwColumn a;
    a.head = {"报社", "报社"};
    // Only the lower block gets a figure; grid row 9 becomes template row 13.
    a.figures[1] = {1234.5, 0, 0, 0, 0, 0};
    ShowFsDwColumns(&g, {a}, 1600);
    FillFsDwTemplate(book, g, "t", true);
    EXPECT_EQ(book.GetCellType(4, 13, 0), CellWorkbook::NumberCell);
    EXPECT_DOUBLE_EQ(book.GetCellDouble(4, 13, 0), 1234.5);
    // The unit type now takes template column 4 and pushes the total to column 5.
    EXPECT_EQ(book.GetCellString(5, 12, 0), "合计");
    // The last argument decides how figures are stored: true writes numbers, false writes the same
    // figures as text.
    FillFsDwTemplate(book, g, "t", false);
    EXPECT_EQ(book.GetCellType(4, 13, 0), CellWorkbook::TextCell);
    EXPECT_EQ(book.GetCellString(4, 13, 0), "1234.5");
}

// Keeps the table tests' set-up and changes the function id to that of the statistics sheet.
class FsDwSheetTest : public FsDwTest {
protected:
    void SetUp() override
    {
        FsDwTest::SetUp();
        CurFunId = "tj06";
    }
};

TEST_F(FsDwSheetTest, UnitsShareColumnsBlockByBlockMatchedByCode)
{
    // Each block is filled on its own, so one grid column may show different units above and
    // below. A unit present in both blocks keeps one column; otherwise it takes the first column
    // still free in its block, as 乙 does above 甲 in the third case.
    struct Case {
        const char* name;
        QList<QStringList> rows;   // code, name, kind, total assets
        QStringList heads0, heads8;
    } cases[] = {
        {"A non-business, B business: one column",
         {{"130000001", "甲", "0", "100"}, {"130000002", "乙", "1", "50"}},
         {"甲", "合计"}, {"乙", "合计"}},
        {"A both, B non-business",
         {{"130000001", "甲", "0", "1"}, {"130000001", "甲", "1", "2"}, {"130000002", "乙", "0", "3"}},
         {"甲", "乙", "合计"}, {"甲", "", "合计"}},
        {"A and C business, B non-business",
         {{"130000001", "甲", "1", "1"}, {"130000002", "乙", "0", "2"}, {"130000003", "丙", "1", "3"}},
         {"乙", "", "合计"}, {"甲", "丙", "合计"}},
        {"two units of one name kept apart",
         {{"130000001", "同名", "0", "10"}, {"130000002", "同名", "0", "2.5"}},
         {"同名", "同名", "合计"}, {"", "", "合计"}},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the previous rows have to go before the next sheet is
        // opened.
        exec("DELETE FROM TjZcQk");
        for (const QStringList& r : c.rows)
            situation(r[0], r[2], {r[3].toDouble()}, "0", r[1]);
        situation("130000", "0", {999});           // the own unit never shows
        situation("130000001", "0", {888}, "1");   // nor a summary
        FrmTjFsDw w;
        FlexGrid* g = w.VfgSj();
        QStringList h0, h8;
        // Starts after the three heading columns and collects the headings of both blocks, rows 0
        // and 8, in one pass.
        for (int k = 3; k < g->Cols(); ++k)
            h0 << g->TextMatrix(0, k), h8 << g->TextMatrix(8, k);
        EXPECT_EQ(h0, c.heads0) << c.name;
        EXPECT_EQ(h8, c.heads8) << c.name;
    }
    // the last case: each unit's own figures, and their sum without a second decimal
    FrmTjFsDw w;
    EXPECT_EQ(w.VfgSj()->TextMatrix(1, 3), "10");
    EXPECT_EQ(w.VfgSj()->TextMatrix(1, 4), "2.5");
    EXPECT_EQ(w.VfgSj()->TextMatrix(1, 5), "12.5");
    // The second unit is found by its code, although both columns carry the same name.
    EXPECT_EQ(w.FindFsDwColumn(0, "130000002"), 4);
    // An unknown code gets the first column whose block is free. Both are free at row 8, so the
    // answer is 3; at row 0 both are taken, hence -1 below.
    EXPECT_EQ(w.FindFsDwColumn(8, "130000009"), 3);
    EXPECT_EQ(w.FindFsDwColumn(0, "130000009"), -1);
}

TEST_F(FsDwSheetTest, AYearWithoutRowsShowsTheTotalColumnAlone)
{
    FrmTjFsDw w;
    ASSERT_EQ(w.VfgSj()->Cols(), 4);
    // The total column keeps its heading in rows 0 and 8, and the figures stay empty rather than
    // showing zeros.
    EXPECT_EQ(column(w.VfgSj(), 3), QStringList({"合计", "", "", "", "", "", "", "", "合计", "", "", "", "", "", "", ""}));
}

TEST_F(FsDwTest, DISABLED_Screenshot_SummaryWindowSummedAndPreviewed)
{
    own("130000", "河北工会", true);
    affiliated("130000001", "北戴河疗养院", 1);
    affiliated("130000002", "河北工人报社", 2);
    situation("130000001", "0", {1200.5, 800, 100, 1100.5, 5600, 3200}, "0", "北戴河疗养院");
    situation("130000001", "1", {300, 120, 50, 250, 800, 600}, "0", "北戴河疗养院");
    situation("130000002", "0", {450, 200, 30, 420, 1200, 900}, "0", "河北工人报社");
    situation("130000002", "1", {900, 400, 300, 600, 0, 1500}, "0", "河北工人报社");
    // A city's summary, giving the later sum something to add beyond the own rows.
    fsdw("130100", "1", 1, 2, 500, "2007", 200);
    const QString from = qEnvironmentVariable("ZCGL_SOURCE_DIR") + "/resources/templates/模板";
    SetCellTemplateFolder(from);
    // The printer object is shared by the whole program, so the name is cleared again at the end.
    SystemPrinter().DeviceName = QStringLiteral("预览");
    FrmTjFsDwHzb w;
    w.resize(1250, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(100);
    w.grab().save(ShotPath("fsdw_own.png"));
    // Summing creates the summary entry that the next line selects as row 2.
    w.CmdSum_Click();
    w.VfgUnit()->setCurrentCell(2, 0);
    // 1200.5 from the own rows plus 500 from the city's summary.
    EXPECT_EQ(w.VfgBj()->TextMatrix(1, 3), "1700.5");
    QTest::qWait(100);
    w.grab().save(ShotPath("fsdw_summed.png"));
    // The grab is set up before printing, because the call below opens the preview as a modal
    // window.
    GrabNextModal(ShotPath("fsdw_preview.png"));
    w.PrintFsDwHzb(1);
    FrmTjFsDw sheet;
    sheet.resize(1250, 800);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTest::qWait(100);
    sheet.grab().save(ShotPath("fsdw_sheet.png"));
    SystemPrinter().DeviceName.clear();
}

}  // namespace
