/*
 * Checks the monthly depreciation list against worked figures, the depreciation run and a separate
 * query. Two functions, for months and rates, are called directly; the other tests store cards,
 * "g" change rows and workload rows, then compare the texts of DeprListRows by position. Columns 0
 * to 9 are card, name, original value, the month's depreciation, accumulated depreciation, net
 * salvage, rate in percent, depreciation per unit of work, the month's work and cumulative work.
 * The totals row, marked "合计 ", comes last.
 */
#include "periodic/DeprList.h"

#include <gtest/gtest.h>
#include <tuple>

#include "PeriodicFixture.h"
#include "periodic/DeprAmount.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"

namespace zcgl::test {

class DeprListTest : public PeriodicFixture {
protected:
    static QString shown(const QString& value) { return VbFormat(Val(value), "##,##b.00"); }
};

TEST_F(DeprListTest, MonthItemsRunFromTheFirstToTheCurrentMonthAcrossYears)
{
    // Both ends are included, and months are padded to two digits. A start after the end gives an
    // empty list, judged by year before month: 2008.01 lies after 2007.05 though its month is
    // smaller.
    EXPECT_EQ(DeprMonthItems(2006, "11", "2007", "02"), QStringList({"2006.11", "2006.12", "2007.01", "2007.02"}));
    EXPECT_EQ(DeprMonthItems(2007, "05", "2007", "05"), QStringList({"2007.05"}));
    EXPECT_TRUE(DeprMonthItems(2008, "01", "2007", "05").isEmpty());
}

TEST_F(DeprListTest, RatesByMethodWithoutInfinity)
{
    struct Case {
        QString method;
        double ratio;
        int life;
        QString added;
        int year, month;
        QString rate;
    };
    // Rates are percentages: straight line gives (100 - 5) / 120 = 0.7917. The sum-of-years rate
    // is rounded as a fraction first, so 4 / 15 / 12 = 0.02222 becomes 0.0222 and shows as 2.2200,
    // not 2.2222. A life of 0 must give 0, not a division by zero.
    const Case cases[] = {
        {"平均年限法", 5, 120, "2007-01-01", 2007, 5, "0.7917"},
        {"年数总和法", 0, 60, "2005-07-10", 2007, 6, "2.2200"},   // the run's rate, to four places
        {"双倍余额递减法", 0, 120, "2007-01-01", 2007, 5, "1.6667"},
        {"工作量法", 5, 120, "2007-01-01", 2007, 5, "0.0000"},
        {"不计提折旧", 5, 120, "2007-01-01", 2007, 5, "0.0000"},
        {"平均年限法", 5, 0, "2007-01-01", 2007, 5, "0.0000"},
        {"年数总和法", 0, 0, "2005-07-10", 2007, 6, "0.0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalText(MonthlyDeprRate(c.method, c.ratio, c.life, c.added, c.year, c.month), 4), c.rate)
            << c.method.toStdString() << c.life;
}

TEST_F(DeprListTest, SumOfYearsShowsTheRateTheRunApplies)
{
    struct Case {
        int life;
        QDate added;
        int year, month;
        const char* amount;   // the run's month of 10000 at no salvage: the rate in hundredths of a percent
    };
    // The divisor keeps the half year: 66 months are 5.5 years, 5.5 * 6.5 / 2 = 17.875, and 6 /
    // 17.875 / 12 = 0.02797 rounds to 0.0280. The years left round half to even, so 5.5 goes up to
    // 6 but 4.5 down to 4; counting 5 would fail the second case.
    const Case cases[] = {
        {66, QDate(2004, 3, 15), 2004, 4, "280.00"},   // 5.5 years left count as 6
        {66, QDate(2004, 3, 15), 2005, 3, "186.00"},   // 4.5 as 4
        {30, QDate(2006, 1, 10), 2007, 1, "381.00"},   // 1.5 as 2
        {60, QDate(2005, 7, 10), 2007, 6, "222.00"},   // 4 / 15 / 12 to four places
        {60, QDate(2004, 3, 15), 2009, 3, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        DeprInput in;
        in.method = QStringLiteral("年数总和法");
        in.value0 = Money::fromDouble(10000);
        in.dec0 = in.dec = Money();
        in.salRatio = 0;
        in.yearTotal = c.life;
        in.addDate = c.added;
        in.year = c.year;
        in.month = c.month;
        EXPECT_EQ(CalcMonthDepr(in).amount.toText(2), c.amount);
        // The list's rate is a percentage, so times 100 it is the amount on 10000: 2.22 gives
        // 222.00. Changing the rounding in the run or the list alone fails here.
        const double listed = MonthlyDeprRate(in.method, 0, c.life, c.added.toString(Qt::ISODate), c.year, c.month);
        EXPECT_EQ(Money::fromDouble(listed * 100).toText(2), c.amount);
    }
}

TEST_F(DeprListTest, TheListSumsEarlierMonthsTextuallyAndTotalsTheColumns)
{
    CurMonth = "10";
    addCard({.card = "A1", .value0 = 12000, .dec0 = 100});
    addCard({.card = "W1", .method = "工作量法", .value0 = 1000, .ratio = 0});
    addCard({.card = "W2", .method = "工作量法", .value0 = 1000, .ratio = 0});
    addCard({.card = "Z0", .value0 = 500, .life = 0});
    // A total workload of 0 leaves W2 no divisor, so its figure per unit must show 0; W1 gets 1000
    // / 100 = 10.
    exec("UPDATE fix_card SET work_total = 0 WHERE card = 'W2'");
    exec("UPDATE fix_card SET work_total = 100 WHERE card = 'W1'");
    // Earlier years and 2007.09 count, 2007.10 itself is the month.
    addChange("A1", "g", "计提折旧", "2006-12-31", "50", "12000");
    addChange("A1", "G", "计提折旧", "2007-09-30", "95", "12000");
    addChange("A1", "g", "计提折旧", "2007-10-31", "95", "12000");
    addChange("W1", "g", "计提折旧", "2007-10-31", "20", "1000");
    addChange("W2", "g", "计提折旧", "2007-10-31", "0", "1000");
    addChange("Z0", "g", "计提折旧", "2007-10-31", "1", "500");
    // No card has this number, so its 7 must stay out of the month's total: 95 + 20 + 0 + 1 = 116.
    addChange("GONE", "g", "计提折旧", "2007-10-31", "7", "700");
    exec("INSERT INTO fix_work (copyyear, copy_month, card, work_month, work_sum) VALUES "
         "('2007', '09', 'W1', 4, 4), ('2007', '10', 'W1', 2, 6), ('2007', '09', 'W2', 3, 3)");

    const auto rows = DeprListRows("2007", "10");
    ASSERT_EQ(rows.size(), 5u);
    // The accumulated 340 is the card's opening 100, plus 50 and 95 from earlier months, plus this
    // month's 95. Net salvage is 5% of 12000.
    EXPECT_EQ(rows[0].mid(0, 6), QStringList({"A1", "资产A1", "12000", "95", "340", "600"}));
    EXPECT_EQ(DecimalText(Val(rows[0][6]), 4), "0.7917");
    EXPECT_EQ(rows[1].mid(2), QStringList({"1000", "20", "20", "0", "0", "10", "2", "6"}));
    // The latest workload row is of an earlier month: no month figure, its cumulative one.
    EXPECT_EQ(rows[2].mid(7), QStringList({"0", "0", "3"}));
    EXPECT_EQ(rows[3][6], "0");
    // The rate and the figure per unit are not summed and stay 0. Cumulative work includes W2's
    // September row: 6 + 3 = 9.
    EXPECT_EQ(rows[4], QStringList({"合计 ", "", "14500", "116", "361", "625", "0", "0", "2", "9"}));
    EXPECT_EQ(shown(rows[4][2]), "14,500.00");
}

// Against a card-by-card reading of the same rows: flags and card numbers in either case,
// empty amounts, rows on both sides of the month and of the year.
TEST_F(DeprListTest, RowsAgreeWithACardByCardReading)
{
    CurMonth = "12";
    addCard({.card = "A1", .value0 = 12000, .dec0 = 100});
    addCard({.card = "B2", .value0 = 800, .added = "2006-03-01"});
    addCard({.card = "W3", .method = "工作量法", .value0 = 1000, .ratio = 0});
    exec("UPDATE fix_card SET work_total = 100 WHERE card = 'W3'");
    // For 2007.10 A1 must reach 100 + 50 + 95 + 95 + 95 = 435: the "E" row is no depreciation, and
    // November lies after the month.
    for (const auto& [card, flag, date, amount] : std::initializer_list<std::tuple<QString, QString, QString, QString>>{
             {"a1", "g", "2006-12-31", "50"}, {"A1", "G", "2007-01-31", "95"}, {"a1", "g", "2007-09-30", "95"},
             {"A1", "g", "2007-10-31", "95"}, {"A1", "G", "2007-11-30", "95"}, {"A1", "E", "2007-06-10", "400"},
             {"b2", "G", "2006-12-31", "7"}, {"B2", "g", "2007-01-31", "8"}, {"B2", "g", "2007-10-31", "9"},
             {"w3", "g", "2007-10-31", "20"}, {"W3", "g", "2007-01-31", "3"}})
        addChange(card, flag, "计提折旧", date, amount, "1000");
    // NULL amounts count as 0. October now has two rows for B2, which the list keeps apart, with
    // 24 and 15 accumulated.
    exec("INSERT INTO fix_change (card, add_flag, chan_type, chan_date, a_chan_info, copyyear, copy_month) VALUES "
         "('B2', 'g', '计提折旧', '2007-09-30', NULL, '2007', '09'), ('b2', 'G', '计提折旧', '2007-10-31', NULL, '2007', '10')");
    exec("INSERT INTO fix_work (copyyear, copy_month, card, work_month, work_sum) VALUES ('2007', '10', 'w3', 2, 6)");

    for (const auto& [year, month] : {std::pair<QString, QString>{"2007", "10"}, {"2007", "01"}, {"2006", "12"}}) {
        SCOPED_TRACE((year + "." + month).toStdString());
        std::vector<QStringList> expected;
        Recordset rs;
        // total() yields 0 when there are no earlier rows, where sum() would yield NULL and lose
        // the opening figure too. The flag is folded by lower(), but cards are joined with a plain
        // =, so matching w3 to W3 rests on how the column itself compares.
        DataOpenRsVar(rs, "SELECT a.card, a.dec0 + (SELECT total(g.a_chan_info) FROM fix_change g WHERE g.card = a.card "
                          "AND lower(g.add_flag) = 'g' AND g.copyyear || '.' || g.copy_month < ?), b.a_chan_info "
                          "FROM fix_card a JOIN fix_change b ON b.card = a.card WHERE lower(b.add_flag) = 'g' "
                          "AND b.copyyear = ? AND b.copy_month = ? ORDER BY a.card, b.sno",
                      {year + "." + month, year, month});
        for (; !rs.Eof(); rs.MoveNext()) {
            const double amount = Val(rs.Fields(2).value().toString());
            expected.push_back({rs.Fields(0).value().toString(), CStr(amount),
                                CStr(rs.Fields(1).value().toDouble() + amount)});
        }
        const auto rows = DeprListRows(year, month);
        ASSERT_EQ(rows.size(), expected.size() + 1);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(QStringList({rows[i][0], rows[i][3], rows[i][4]}), expected[i]) << i;
    }
    // The workload row found under the other spelling of the card.
    const auto rows = DeprListRows("2007", "10");
    EXPECT_EQ(rows[rows.size() - 2].mid(7), QStringList({"10", "2", "6"}));
}

// The workload shown is the workload the run used: the list takes the run's cards.
TEST_F(DeprListTest, WorkloadOfEveryCardTheRunDepreciates)
{
    const struct {
        const char* card;
        QVariant decDate;
    } cases[] = {
        {"N1", QVariant()},                    // in service
        {"E1", QString("")},                   // an empty decrease date is none
        {"D1", QString("2007-05-10")},         // decreased within the month: depreciated this month
        {"L1", QString("2007-06-02")},         // decreased after the month
    };
    for (const auto& c : cases) {
        addCard({.card = c.card, .method = "工作量法", .value0 = 1000, .ratio = 0, .decDate = c.decDate});
        addChange(c.card, "g", "计提折旧", "2007-05-31", "20", "1000");
        exec("INSERT INTO fix_work (copyyear, copy_month, card, work_month, work_sum) VALUES ('2007', '05', ?, 2, 6)",
             {c.card});
    }
    exec("UPDATE fix_card SET work_total = 100");
    const auto rows = DeprListRows("2007", "05");
    // Catches a card the list leaves out, which the loop below could not see. That loop skips the
    // totals row, whose figure per unit is 0.
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (const QStringList& row : rows)
        if (row[0] != "合计 ")
            EXPECT_EQ(row.mid(7), QStringList({"10", "2", "6"})) << row[0].toStdString();
}

TEST_F(DeprListTest, AMonthWithoutRowsIsEmptyAndRowsOfDeletedCardsLeaveOnlyTheTotals)
{
    EXPECT_TRUE(DeprListRows("2007", "05").empty());
    addChange("GONE", "g", "计提折旧", "2007-05-31", "7", "700");
    // The change row makes the month non-empty, but without its card only the totals remain, and
    // the 7 is not in them.
    const auto rows = DeprListRows("2007", "05");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QStringList({"合计 ", "", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

// Tiny and huge figures in every column, as the list holds them and as its format shows
// them: plain decimals, never an exponent; net salvage is an amount, its half-cents rounded
// as the money type rounds them (0.005 to 0.01, 0.015 to 0.02).
TEST_F(DeprListTest, NoColumnShowsAnExponentOrAHalfCent)
{
    addCard({.card = "W1", .method = "工作量法", .value0 = 0.57, .ratio = 0});
    addCard({.card = "W2", .method = "工作量法", .value0 = 9999999999999.99, .ratio = 0});
    addCard({.card = "S1", .value0 = 0.1, .ratio = 5, .life = 1});
    addCard({.card = "S2", .value0 = 0.3, .ratio = 5, .life = 7});
    exec("UPDATE fix_card SET work_total = 40000 WHERE card = 'W1'");
    exec("UPDATE fix_card SET work_total = 0.001 WHERE card = 'W2'");
    addChange("W1", "g", "计提折旧", "2007-05-31", "0.01", "0.57");
    addChange("W2", "g", "计提折旧", "2007-05-31", "9999999999999.99", "9999999999999.99");
    addChange("S1", "g", "计提折旧", "2007-05-31", "0.01", "0.1");
    addChange("S2", "g", "计提折旧", "2007-05-31", "0.01", "0.3");
    exec("INSERT INTO fix_work (copyyear, copy_month, card, work_month, work_sum) VALUES "
         "('2007', '05', 'W1', 0.00001, 0.00001), ('2007', '05', 'W2', 9999999999, 99999999999999)");

    const auto rows = DeprListRows("2007", "05");
    ASSERT_EQ(rows.size(), 5u);
    // Starts at column 2 because card and name are free text that may hold an E. The totals row is
    // checked as well.
    for (const QStringList& row : rows)
        for (int c = 2; c < 10; ++c) {
            EXPECT_FALSE(row[c].contains(u'E') || row[c].contains(u'e')) << row[0].toStdString() << c;
            EXPECT_FALSE(shown(row[c]).contains(u'E')) << row[0].toStdString() << c;
        }
    // Rows come in card order, not the order added, so S1 and S2 precede W1 and W2.
    EXPECT_EQ(rows[2][7], "0.00001425");   // W1: 0.57 over 40000 units
    EXPECT_EQ(rows[3][7], "9999999999999990");
    EXPECT_EQ(rows[0][5], "0.01");   // S1: 5% of 0.1
    // A double holds 0.015 slightly below its value, so rounding it directly to cents could give
    // 0.01.
    EXPECT_EQ(rows[1][5], "0.02");   // S2: 5% of 0.3
    // Taking 5% of the summed values, 0.4, would give 0.02 and disagree with the rows.
    EXPECT_EQ(rows[4][5], "0.03") << "the total adds what the rows show";
    EXPECT_EQ(shown(rows[4][5]), "0.03");
}

}  // namespace zcgl::test
