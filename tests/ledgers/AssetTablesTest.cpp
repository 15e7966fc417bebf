#include <QSet>

#include "LedgerFixture.h"
#include "common/CodeLevels.h"
#include "ledgers/AssetTables.h"
#include "ledgers/GeneralLedger.h"

namespace zcgl {
namespace {

// Classes 101 房屋, 102 设备 with its sub-class 10201 机床; codes of three and two digits.
class Tables : public test::LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        useClassLevels();
    }
};

// Open and closed month of one table: the two sides numbered on, a value change split by
// its type, the depreciation from the change rows or from the balances, and rows whose
// type is gone or that move between departments left out.
TEST_F(Tables, ChangeStatementOpenAndClosedMonth)
{
    setPeriods(2007, "05", "2007", "06");
    exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('01', '购入', 'a'), ('02', '捐赠', 'a'),"
         " ('03', '报废', 'd'), ('04', '出售', 'd'), ('05', '盘亏', 'd'), ('06', '部门转移', 'b')");
    month({.year = "2007", .month = "06", .dept = "01", .code = "101", .value = 1000, .decTotal = 100, .decPlan = 7});
    change({.card = "A1", .date = "2007-06-02", .flag = "a", .type = "购入", .a = "500", .decTotal = 50});
    change({.card = "A2", .date = "2007-06-03", .flag = "A", .type = "捐赠", .a = "20.5"});
    change({.card = "A3", .date = "2007-06-04", .flag = "d", .type = "报废", .a = "200", .decTotal = 40});
    change({.card = "A4", .date = "2007-06-05", .flag = "e", .type = "原值调增", .a = "30"});
    change({.card = "A4", .date = "2007-06-06", .flag = "e", .type = "原值调减", .a = "10"});
    change({.card = "A4", .date = "2007-06-07", .flag = "E", .type = "", .a = "5"});
    change({.card = "A4", .date = "2007-06-28", .flag = "g", .type = "计提折旧", .a = "12"});
    change({.card = "A5", .date = "2007-06-08", .flag = "b", .type = "部门转移", .a = "02", .b = "01", .valueM = 999});
    change({.card = "A6", .date = "2007-06-09", .flag = "a", .type = "旧类型", .a = "77", .decTotal = 9});
    change({.card = "A7", .date = "2007-06-09", .flag = "a", .type = "购入", .a = "66", .state = 0});

    const std::vector<QStringList> sides = {
        test::Row({"一. 固定资产期初数", "1000", "", "0"}),
        test::Row({"二. 固定资产原值增加", "0", "三. 固定资产原值减少", "0"}),
        test::Row({"    1.购入", "500", "    1.报废", "200"}),
        test::Row({"    2.捐赠", "20.5", "    2.出售", "0"}),
        test::Row({"    3.原值调增", "30", "    3.盘亏", "0"}),
        test::Row({"       合    计", "550.5", "    4.原值调减", "15"}),
        test::Row({"", "0", "       合    计", "215"}),
        test::Row({"四. 固定资产期末原值", "1335.5", "", "0"}),
    };
    auto expected = [&](const char* depr, const char* acc, const char* net) {
        std::vector<QStringList> rows = sides;
        rows.push_back({QStringLiteral("五. 本期累计期初折旧额"), QStringLiteral("100"), QStringLiteral("六. 本期累计折旧合计"),
                        QString::fromLatin1(depr)});
        rows.push_back({QStringLiteral("七. 固定资产累计折旧总额"), QString::fromLatin1(acc),
                        QStringLiteral("八. 固定资产期末净值"), QString::fromLatin1(net)});
        return rows;
    };
    EXPECT_EQ(LoadChangeStatement("2007", "06"), expected("22", "122", "1213.5"));
    setPeriods(2007, "05", "2007", "07");
    EXPECT_EQ(LoadChangeStatement("2007", "06"), expected("17", "117", "1218.5"));
    EXPECT_TRUE(LoadChangeStatement("2007", "08").empty());
    exec("DELETE FROM fix_chan_type WHERE add_flag IN ('a', 'd')");
    EXPECT_TRUE(LoadChangeStatement("2007", "06").empty());
}

// Useful life 60 months from March: in service in the March five years on, over age in
// April; workload cards by used against total; a card added on the end date waits a
// month, one decreased on it stays; a card of a vanished department is in neither list,
// and every other card is in exactly one.
TEST_F(Tables, AgeListsSplitTheCardsAtTheBoundaries)
{
    setPeriods(2007, "05", "2012", "12");
    addCalendarYear(2012);
    card("A60", "101", "01", "2007-03-15");
    card("W1", "101", "02", "2008-01-01");
    card("W2", "101", "02", "2008-01-01");
    card("END", "101", "01", "2012-03-31");
    card("DEC", "101", "01", "2010-01-01", "2012-03-31");
    card("LOST", "101", "99", "2008-01-01");
    exec("UPDATE fix_card SET year_total = 60, value = 1200, dec0 = 100, E_Type = 'X1' WHERE card = 'A60'");
    exec("UPDATE fix_card SET dec_method = '工作量法', work_total = 100, b_reg_work = 60, work_sum = 40, value = 500"
         " WHERE card = 'W1'");
    exec("UPDATE fix_card SET dec_method = '工作量法', work_total = 100, b_reg_work = 30, work_sum = NULL WHERE card = 'W2'");
    exec("UPDATE fix_card SET year_total = 12 WHERE card = 'END'");
    exec("UPDATE fix_card SET year_total = 120 WHERE card = 'DEC'");
    change({.card = "A60", .date = "2011-12-28", .flag = "G", .a = "5"});
    change({.card = "A60", .date = "2012-03-28", .flag = "g", .a = "10"});
    change({.card = "A60", .date = "2012-05-28", .flag = "g", .a = "10"});

    auto cards = [](const std::vector<QStringList>& rows) {
        QStringList list;
        for (size_t i = 0; i + 1 < rows.size(); ++i) list << rows[i][0];
        return list.join(QLatin1Char(','));
    };
    struct Case {
        const char* ym;
        const char* over;
        const char* inService;
    };
    for (const Case& c : {Case{"2012.03", "W1", "A60,DEC,W2"}, Case{"2012.04", "A60,W1", "END,W2"}}) {
        SCOPED_TRACE(c.ym);
        const auto over = LoadAgeRows(true, QString::fromLatin1(c.ym));
        const auto in = LoadAgeRows(false, QString::fromLatin1(c.ym));
        EXPECT_EQ(cards(over), c.over);
        EXPECT_EQ(cards(in), c.inService);
        EXPECT_EQ(over.back()[0], "合 计");
    }
    const auto in = LoadAgeRows(false, QStringLiteral("2012.03"));
    EXPECT_EQ(in[0], test::Row({"A60", "资产", "X1", "办公室", "2007-03-15", "5年0月", "1200.00", "115.00", "1085.00", "0",
                                "0", "0"}));
    EXPECT_EQ(in[2], test::Row({"W2", "资产", "", "车间", "2008-01-01", "", "0", "0", "0", "100.00", "30.00", "70.00"}));
    const auto over = LoadAgeRows(true, QStringLiteral("2012.03"));
    EXPECT_EQ(over.back(), test::Row({"合 计", "", "", "", "", "", "500.00", "0", "500.00", "100.00", "100.00", "0"}));

    // A month past the open one counts to the open one; a calendar without the month
    // gives the total row alone.
    EXPECT_EQ(cards(LoadAgeRows(true, QStringLiteral("2013.02"))), "A60,W1");
    setPeriods(2007, "05", "2014", "01");
    bool found = true;
    const auto none = LoadAgeRows(true, QStringLiteral("2014.01"), &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(none, std::vector<QStringList>{test::Row({"合 计", "", "", "", "", "", "0", "0", "0", "0", "0", "0"})});
}

// The open month by department: a transfer A→B on both sides, value changes split by type,
// depreciation as credit; rows of another month or not posted left out. A closed month
// without balances shows the placeholder above zero totals.
TEST_F(Tables, SummaryByDepartment)
{
    setPeriods(2007, "05", "2007", "06");
    month({.year = "2007", .month = "06", .dept = "01", .code = "101", .value = 1000, .decTotal = 100});
    change({.card = "A1", .date = "2007-06-10", .flag = "b", .a = "02", .b = "01", .valueM = 300, .decM = 30});
    change({.card = "A2", .date = "2007-06-11", .flag = "e", .type = "原值调增", .a = "50", .place = "01"});
    change({.card = "A2", .date = "2007-06-12", .flag = "E", .type = "原值调减", .a = "20", .place = "01"});
    change({.card = "A2", .date = "2007-06-28", .flag = "g", .a = "5", .place = "01"});
    change({.card = "A2", .date = "2007-07-01", .flag = "a", .a = "70", .place = "01"});
    change({.card = "A2", .date = "2007-06-13", .flag = "a", .a = "80", .place = "01", .state = 0});

    const SummaryChoice open{0, "2007", "06"};
    EXPECT_EQ(LoadSummaryTable(open),
              (std::vector<QStringList>{
                  test::Row({"办公室", "1000.00", "50.00", "320.00", "730.00", "100.00", "30.00", "5.00", "75.00"}),
                  test::Row({"车间", "0", "300.00", "0", "300.00", "0", "0", "30.00", "30.00"}),
                  test::Row({"合 计", "1000.00", "350.00", "320.00", "1030.00", "100.00", "30.00", "35.00", "105.00"})}));
    const auto empty = LoadSummaryTable({0, "2007", "05"});
    EXPECT_EQ(empty, (std::vector<QStringList>{test::Row({"", "0", "0", "0", "0", "0", "0", "0", "0"}),
                                               test::Row({"合 计", "0", "0", "0", "0", "0", "0", "0", "0"})}));
    // A month the calendar lacks gives the same empty table in every view.
    for (int view : {0, 1})
        EXPECT_EQ(LoadSummaryTable({view, "2009", "01"}), empty) << view;
}

// By class: a level below the deepest rolls the sub-classes up into their class; the
// deepest level lists the classes without sub-classes. The month's change rows count by
// the card's class; the depreciation an addition brings is a credit.
TEST_F(Tables, SummaryByClassLevels)
{
    month({"2007", "05", "01", "101", 100});
    month({.year = "2007", .month = "05", .dept = "02", .code = "10201", .value = 400, .decTotal = 40});
    card("B1", "10201", "02", "2007-05-02");
    change({.card = "B1", .date = "2007-05-02", .flag = "a", .a = "60", .decTotal = 6, .place = "02"});
    change({.card = "B1", .date = "2007-05-20", .flag = "d", .a = "10", .decTotal = 1, .place = "02"});

    const auto level1 = LoadSummaryTable({2, "2007", "05", 1, false});
    EXPECT_EQ(level1, (std::vector<QStringList>{
                          test::Row({"房屋", "100.00", "0", "0", "100.00", "0", "0", "0", "0"}),
                          test::Row({"设备", "400.00", "60.00", "10.00", "450.00", "40.00", "1.00", "6.00", "45.00"}),
                          test::Row({"合 计", "500.00", "60.00", "10.00", "550.00", "40.00", "1.00", "6.00", "45.00"})}));
    const auto deepest = LoadSummaryTable({2, "2007", "05", 2, true});
    ASSERT_EQ(deepest.size(), 3u);
    EXPECT_EQ(deepest[1][0], "机床");
    EXPECT_EQ(deepest[2], level1[2]);
}

// By use state, from the cards: one added on the start date is not in the opening, one
// decreased on it is; a card with value changes opens with the value before the earliest,
// and with its depreciation less what was booked since. A state of zeros is not listed.
TEST_F(Tables, SummaryByUseState)
{
    setPeriods(2007, "05", "2007", "06");
    exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用'), ('2', '停用')");
    card("U1", "101", "01", "2007-06-01");
    card("U2", "101", "01", "2007-01-01", "2007-06-01");
    card("U3", "101", "01", "2007-01-01");
    card("U4", "101", "01", "2007-01-01");
    exec("UPDATE fix_card SET used_type = '在用', value = 500 WHERE card = 'U1'");
    exec("UPDATE fix_card SET used_type = '在用', value = 300, dec = 30 WHERE card = 'U2'");
    exec("UPDATE fix_card SET used_type = '在用', value = 1000, dec = 50, dec0 = 5 WHERE card = 'U3'");
    exec("UPDATE fix_card SET used_type = '停用' WHERE card = 'U4'");
    change({.card = "U1", .date = "2007-06-01", .flag = "a", .a = "500"});
    change({.card = "U2", .date = "2007-06-01", .flag = "d", .a = "300", .decTotal = 30});
    change({.card = "U3", .date = "2007-06-20", .flag = "e", .type = "原值调增", .a = "100", .b = "900"});
    change({.card = "U3", .date = "2007-06-05", .flag = "e", .type = "原值调增", .a = "100", .b = "800"});
    change({.card = "U3", .date = "2007-06-28", .flag = "g", .a = "10"});

    const auto row = test::Row({"在用", "1100.00", "700.00", "300.00", "1500.00", "75.00", "30.00", "10.00", "55.00"});
    QStringList total = row;
    total[0] = QStringLiteral("合 计");
    EXPECT_EQ(LoadSummaryTable({1, "2007", "06"}), (std::vector<QStringList>{row, total}));
}

// The debit and credit columns of every view against the change rows read one by one:
// flags in either case, an empty amount, a value change without a type, rows on the
// month's first and last day and the day after, and a row not posted (the class view
// still counts the depreciation its addition carries in).
TEST_F(Tables, SummaryMovementsAgreeWithTheRowsOneByOne)
{
    addCalendarYear(2007);
    setPeriods(2007, "01", "2007", "06");
    exec("INSERT INTO fix_used (code, used_type) VALUES ('1', '在用')");
    card("C1", "101", "01", "2007-01-01");
    exec("UPDATE fix_card SET used_type = '在用' WHERE card = 'C1'");
    const Change rows[] = {
        {.card = "C1", .date = "2007-06-01", .flag = "a", .a = "500", .decTotal = 50, .place = "01"},
        {.card = "C1", .date = "2007-06-30", .flag = "A", .a = "20", .decTotal = 2, .place = "01"},
        {.card = "C1", .date = "2007-07-01", .flag = "a", .a = "999", .decTotal = 9, .place = "01"},
        {.card = "C1", .date = "2007-06-05", .flag = "e", .type = "原值调增", .a = "40", .place = "01"},
        {.card = "C1", .date = "2007-06-06", .flag = "E", .type = "原值调减", .a = "15", .place = "01"},
        {.card = "C1", .date = "2007-06-07", .flag = "e", .type = "NULL", .a = "7", .place = "01"},
        {.card = "C1", .date = "2007-06-08", .flag = "d", .a = "100", .decTotal = 10, .place = "01"},
        {.card = "C1", .date = "2007-06-09", .flag = "D", .a = "NULL", .decTotal = 3, .place = "01"},
        {.card = "C1", .date = "2007-06-28", .flag = "g", .a = "12", .place = "01"},
        {.card = "C1", .date = "2007-06-29", .flag = "G", .a = "3.5", .place = "01"},
        {.card = "C1", .date = "2007-06-15", .flag = "a", .a = "80", .decTotal = 8, .place = "01", .state = 0},
    };
    for (const Change& c : rows) change(c);
    exec("UPDATE fix_change SET chan_type = NULL WHERE chan_type = 'NULL'");
    exec("UPDATE fix_change SET a_chan_info = NULL WHERE a_chan_info = 'NULL'");

    const QString flags = QStringLiteral(" AND a.add_flag IN ('a','A','d','D','e','E','g','G')");
    const QString june = QStringLiteral(" AND a.chan_date >= '2007-06-01' AND a.chan_date <= '2007-06-30'");
    struct View {
        int view;
        QString where;
        bool postedOnly;
    };
    const View views[] = {
        {0, "FROM fix_change a WHERE a.a_e_place = '01' AND a.fix_state = 1" + flags + june, false},
        {1, "FROM fix_change a JOIN fix_card b ON a.card = b.card WHERE b.used_type = '在用'" + flags + june, false},
        {2, "FROM fix_change a JOIN fix_card b ON a.card = b.card WHERE b.code LIKE '101%'"
            " AND a.copyyear = '2007' AND a.copy_month = '06'", true},
    };
    for (const View& v : views) {
        double valueDebit = 0, valueCredit = 0, deprDebit = 0, deprCredit = 0;
        Recordset rs;
        DataOpenRsVar(rs, "SELECT a.add_flag, a.chan_type, a.fix_state, a.a_chan_info, a.dec_total " + v.where);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString flag = rs.Fields(0).value().toString().toLower();
            const bool posted = rs.Fields(2).value().toInt() == 1 || !v.postedOnly;
            const double amount = rs.Fields(3).value().toDouble(), carried = rs.Fields(4).value().toDouble();
            if (flag == "a") {
                deprCredit += carried;
                valueDebit += posted ? amount : 0;
            } else if (flag == "d" && posted) {
                valueCredit += amount;
                deprDebit += carried;
            } else if (flag == "e" && posted) {
                (rs.Fields(1).value().toString() == "原值调增" ? valueDebit : valueCredit) += amount;
            } else if (flag == "g" && posted) {
                deprCredit += amount;
            }
        }
        const auto table = LoadSummaryTable({v.view, "2007", "06", 1, false});
        ASSERT_FALSE(table.empty());
        const QStringList& total = table.back();
        EXPECT_EQ(QStringList({total[2], total[3], total[6], total[7]}),
                  QStringList({FormatAmount(valueDebit), FormatAmount(valueCredit), FormatAmount(deprDebit),
                               FormatAmount(deprCredit)}))
            << v.view;
        // The figures are not all of one kind of row.
        EXPECT_TRUE(valueDebit > 0 && valueCredit > 0 && deprDebit > 0 && deprCredit > 0) << v.view;
    }
}

// Level 1 by class: each group its one class at 100.00 and its subtotal; by department at
// the deepest level, the classes without sub-classes; a month without balances, nothing.
TEST_F(Tables, AnalysisByClassAndDepartment)
{
    month({"2007", "05", "01", "101", 300});
    month({"2007", "05", "01", "10201", 100});
    month({"2007", "05", "02", "10201", 600});

    EXPECT_EQ(LoadAnalysisTable({0, "2007", "05", 1, false}),
              (std::vector<QStringList>{test::Row({"房屋", "房屋", "300.00", "100.00", "30.00"}),
                                        test::Row({"", "小计", "300.00", "", "30.00"}),
                                        test::Row({"设备", "设备", "700.00", "100.00", "70.00"}),
                                        test::Row({"", "小计", "700.00", "", "70.00"}),
                                        test::Row({"", "总计", "1,000.00", "", ""})}));
    EXPECT_EQ(LoadAnalysisTable({1, "2007", "05", 2, true}),
              (std::vector<QStringList>{test::Row({"办公室", "房屋", "300.00", "75.00", "30.00"}),
                                        test::Row({"", "机床", "100.00", "25.00", "10.00"}),
                                        test::Row({"", "小计", "400.00", "", "40.00"}),
                                        test::Row({"车间", "机床", "600.00", "100.00", "60.00"}),
                                        test::Row({"", "小计", "600.00", "", "60.00"}),
                                        test::Row({"", "总计", "1,000.00", "", ""})}));
    // At level 1 a department's sub-class rows count under their first-level class.
    EXPECT_EQ(LoadAnalysisTable({1, "2007", "05", 1, false}),
              (std::vector<QStringList>{test::Row({"办公室", "房屋", "300.00", "75.00", "30.00"}),
                                        test::Row({"", "设备", "100.00", "25.00", "10.00"}),
                                        test::Row({"", "小计", "400.00", "", "40.00"}),
                                        test::Row({"车间", "设备", "600.00", "100.00", "60.00"}),
                                        test::Row({"", "小计", "600.00", "", "60.00"}),
                                        test::Row({"", "总计", "1,000.00", "", ""})}));
    EXPECT_TRUE(LoadAnalysisTable({0, "2007", "04", 1, false}).empty());
    EXPECT_TRUE(LoadAnalysisTable({1, "2007", "04", 1, false}).empty());
}

TEST(GroupedAmount, ThousandsAndEmptyZero)
{
    EXPECT_EQ(GroupedAmount(0), "");
    EXPECT_EQ(GroupedAmount(1234567.891), "1,234,567.89");
    EXPECT_EQ(GroupedAmount(-1000), "-1,000.00");
    EXPECT_EQ(GroupedAmount(12.5), "12.50");
}

TEST(TableReportName, ByTheWordInTheCaption)
{
    struct Case {
        const char* caption;
        const char* summary;
        const char* analysis;
    };
    for (const Case& c : {Case{"2007年05月份固定资产部门汇总表", "固定资产部门汇总表", "固定资产部门分析表"},
                          Case{"2007年05月份固定资产使用情况汇总表", "固定资产使用情况汇总表", "固定资产情况分析表"},
                          Case{"2008年01月份固定资产分类分析表", "固定资产分类汇总表", "固定资产分类分析表"}}) {
        EXPECT_EQ(TableReportName(QString::fromUtf8(c.caption), false), QString::fromUtf8(c.summary));
        EXPECT_EQ(TableReportName(QString::fromUtf8(c.caption), true), QString::fromUtf8(c.analysis));
    }
}

}  // namespace
}  // namespace zcgl
