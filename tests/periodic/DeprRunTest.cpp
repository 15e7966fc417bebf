#include "periodic/DeprRun.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "common/BooksWrite.h"
#include "common/Periods.h"

namespace zcgl::test {

class DeprRunTest : public PeriodicFixture {
protected:
    // May's "g" rows without their numbers, which each run draws anew.
    static QString mayRows()
    {
        return dump("fix_change", "card",
                    "card, chan_date, chan_type, chan_reason, b_chan_info, a_chan_info, dec_m, a_e_place, "
                    "copyyear, copy_month, b_e_place",
                    "add_flag = 'g' AND copy_month = '05'");
    }
    static QVariant cardValue(const QString& card, const QString& column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM fix_card WHERE card = ?").arg(column), {card});
    }
};

// Cards' accumulated depreciation moves by the exact amounts given; a total its column could
// not hold to the cent, either way, refuses the whole change before anything is written,
// naming the card.
TEST_F(DeprRunTest, AccumulatedDepreciationMovesExactlyOrIsRefusedNamingTheCard)
{
    addCard({.card = "B1", .dec = 9000000000000.01});
    addCard({.card = "B2", .dec = 70368744177663.98});
    const QString amounts = "(select 'B1' as card, ?1 as units union all select 'B2', ?2)";
    const auto decs = [] { return dump("fix_card", "card", "dec"); };
    const QString limit = "超出了能准确保存到分的金额（绝对值须小于70,368,744,177,664.00）。";
    const auto shift = [&](char sign, const Params& units) {
        return WriteBooks([&] { ShiftCardDepreciation(sign, amounts, units); });
    };
    const auto refused = [&](char sign, const Params& units, const QString& text) {
        const QString before = decs();
        dialogs_.answer(vbOK);
        EXPECT_EQ(shift(sign, units), WriteResult::Refused) << text.toStdString();
        EXPECT_EQ(dialogs_.last().text, text);
        EXPECT_EQ(decs(), before);
    };
    ASSERT_TRUE(Written(shift('+', {10000100, 100})));
    EXPECT_EQ(decs(), "9000000001000.02\n70368744177663.99");
    refused('+', {0, 100}, "卡片B2的累计折旧70,368,744,177,664.00" + limit);
    ASSERT_TRUE(Written(shift('-', {10000100, 200})));
    EXPECT_EQ(decs(), "9000000000000.01\n70368744177663.97");
    refused('-', {793687441776640100LL, 0}, "卡片B1的累计折旧-70,368,744,177,664.00" + limit);
}

// A card is depreciated from its stored cents however large: half of 10 000 000 000 000.02
// is 5 000 000 000 000.01, where the stored double read to fifteen digits gave .00.
TEST_F(DeprRunTest, ALargeCardIsDepreciatedFromItsCents)
{
    addCard({.card = "T1", .value0 = 10000000000000.02, .ratio = 0, .life = 2});
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(scalar("SELECT a_chan_info FROM fix_change WHERE card = 'T1' AND add_flag = 'g'").toString(),
              "5000000000000.01");
    EXPECT_EQ(cardValue("T1", "dec").toDouble(), 5000000000000.01);
}

TEST_F(DeprRunTest, SecondRunReplacesTheFirstAndCountsTheMonthOnce)
{
    addCard({.card = "A1", .dec = 95});
    addCard({.card = "A2", .method = "双倍余额递减法", .value0 = 10000, .ratio = 4, .life = 60, .added = "2006-03-01",
             .dec = 3000});
    addCard({.card = "A3", .method = "不计提折旧"});
    addCard({.card = "A4", .dec = 11400});   // at its salvage value
    addChange("A1", "g", "计提折旧", "2007-04-30", "95.00");   // April's row stays

    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    const QString rows = mayRows();
    EXPECT_EQ(rows,
              "A1|2007-05-31|计提折旧|系统计提折旧|12000|95.00|95|01|2007|05|<null>\n"
              "A2|2007-05-31|计提折旧|系统计提折旧|7000|233.10|233.1|01|2007|05|<null>\n"
              "A4|2007-05-31|计提折旧|系统计提折旧|12000|0.00|0|01|2007|05|<null>");
    const QString cards = dump("fix_card", "card", "card, dec, b_reg_month");
    EXPECT_EQ(cards, "A1|190|1\nA2|3233.1|1\nA3|0|0\nA4|11400|1");
    EXPECT_EQ(dump("fix_deprlist", "iyear", "iyear, iperiod, ddate, ifdec"), "2007|5|2007-05-31|0");

    exec("UPDATE fix_deprlist SET ifdec = 1");   // a card changed: the period is due again
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(mayRows(), rows);
    EXPECT_EQ(dump("fix_card", "card", "card, dec, b_reg_month"), cards);
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change WHERE copy_month = '04'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 0);

    // Every card gone by the month's first day: a run again books nothing and leaves the
    // earlier rows and the months they count as they are.
    exec("UPDATE fix_card SET dec_date = '2007-05-01'");
    exec("UPDATE fix_deprlist SET ifdec = 1");
    EXPECT_TRUE(dialogs_.boxes().empty());
    dialogs_.answer(vbOK);
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::NoCards);
    EXPECT_EQ(mayRows(), rows);
    EXPECT_EQ(dump("fix_card", "card", "card, dec, b_reg_month"), cards);
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist").toInt(), 0);
}

// The row the main window writes while there are no cards: the cards entered since count the
// month all the same, once.
TEST_F(DeprRunTest, FirstRunOfAPeriodWithItsRowAlreadyWrittenCountsTheMonthOnce)
{
    addCard({.card = "A1"});
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ddate, ifdec) VALUES (2007, 5, '2007-05-02', 0)");
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(cardValue("A1", "b_reg_month").toInt(), 1);
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(cardValue("A1", "b_reg_month").toInt(), 1);
    EXPECT_EQ(cardValue("A1", "dec").toDouble(), 95.0);
    EXPECT_EQ(scalar("SELECT ddate FROM fix_deprlist").toString(), "2007-05-31");
}

TEST_F(DeprRunTest, CardsOfThePeriodByTheirDatesAndTheBaseByValueChangesBeforeIt)
{
    addCard({.card = "ADD-ON-FIRST", .added = "2007-05-01"});
    addCard({.card = "ADD-DAY-BEFORE", .added = "2007-04-30"});
    addCard({.card = "DEC-ON-10TH", .decDate = "2007-05-10"});
    addCard({.card = "DEC-ON-FIRST", .decDate = "2007-05-01"});
    addCard({.card = "DEC-EMPTY", .decDate = ""});
    addChange("ADD-DAY-BEFORE", "e", "原值调增", "2007-04-30", "1200");
    addChange("ADD-DAY-BEFORE", "e", "原值调减", "2007-04-30", "200");
    addChange("ADD-DAY-BEFORE", "e", "原值调增", "2007-05-01", "5000");   // counts from June on
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(dump("fix_change", "card", "card, b_chan_info, a_chan_info", "add_flag = 'g'"),
              "ADD-DAY-BEFORE|13000|102.92\nDEC-EMPTY|12000|95.00\nDEC-ON-10TH|12000|95.00");
}

TEST_F(DeprRunTest, ADepartmentTransferAfterThePeriodBooksTheFirstGiver)
{
    addCard({.card = "A1", .dept = "03"});
    addCard({.card = "A2", .dept = "02"});
    addChange("A1", "b", "部门转移", "2007-06-03", "02", "01");
    addChange("A1", "b", "部门转移", "2007-06-09", "03", "02");
    addChange("A2", "b", "部门转移", "2007-05-20", "02", "01");   // within the period: where it is now
    addCard({.card = "A3", .dept = "02"});
    addChange("A3", "b", "部门转移", "2007-05-31", "02", "01");   // on its last day, still within it
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(dump("fix_change", "card", "card, a_e_place", "add_flag = 'g'"), "A1|01\nA2|02\nA3|02");
}

TEST_F(DeprRunTest, WorkloadCardsTakeTheirOwnRowOfThePeriod)
{
    addCard({.card = "W1", .method = "工作量法", .value0 = 10000});
    addCard({.card = "W2", .method = "工作量法", .value0 = 10000});
    exec("UPDATE fix_card SET work_total = 3000");
    exec("INSERT INTO fix_work (copyyear, copy_month, card, work_month, work_sum) VALUES "
         "('2007', '05', 'W1', 100, 1000), ('2007', '04', 'W2', 100, 900)");
    ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    EXPECT_EQ(dump("fix_change", "card", "card, a_chan_info", "add_flag = 'g'"), "W1|317.00\nW2|0.00");
}

TEST_F(DeprRunTest, CancelAndFailureLeaveEveryTableAsItWas)
{
    addCard({.card = "A1", .dec = 95});
    addCard({.card = "A2"});
    addCard({.card = "A3"});
    addChange("A1", "g", "计提折旧", "2007-05-31", "95.00");
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ddate, ifdec) VALUES (2007, 5, '2007-05-31', 1)");
    const QString before = periodTables();

    int seen = 0;
    const DeprRunOutcome cancelled =
        RunDepreciation({[](int cards) { EXPECT_EQ(cards, 3); },
                         [&](int ordinal, const QString&, const QString&) { return (seen = ordinal) == 2; }});
    EXPECT_EQ(cancelled, DeprRunOutcome::Cancelled);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(periodTables(), before);
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(DataConn->TransLevel(), 0);

    exec("UPDATE fix_card SET year_total = 0 WHERE card = 'A3'");
    const QString withZeroLife = periodTables();
    dialogs_.answer(vbOK);
    EXPECT_EQ(RunDepreciation(), DeprRunOutcome::Failed);
    EXPECT_EQ(dialogs_.last().text, "计算折旧时出现错误！\n卡片 A3：使用年限为0");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);
    EXPECT_EQ(periodTables(), withZeroLife);
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

// The earlier rows stay, and the month is run: a closing must not wait for a run that can
// book nothing (cards all added in the month made it due). Rows kept uncounted (the month
// reopened) count once the month stands as run again.
TEST_F(DeprRunTest, NoCardOfThePeriodKeepsTheEarlierRowsAndEndsTheMonthsRun)
{
    addCard({.card = "A1", .added = "2007-05-02", .dec = 95});
    addChange("A1", "g", "计提折旧", "2007-05-31", "95.00");
    ASSERT_TRUE(Written(WriteBooks(MarkDeprDue)));
    const QString rows = dump("fix_change", "sno") + dump("fix_card", "card") + dump("fix_month", "CopyYear");
    dialogs_.answer(vbOK);
    EXPECT_EQ(RunDepreciation(), DeprRunOutcome::NoCards);
    EXPECT_EQ(dialogs_.last().text, "本期没有数据。");
    EXPECT_EQ(dialogs_.last().title, "计提折旧");
    EXPECT_EQ(cardValue("A1", "b_reg_month").toInt(), 1);
    exec("UPDATE fix_card SET b_reg_month = 0");
    EXPECT_EQ(dump("fix_change", "sno") + dump("fix_card", "card") + dump("fix_month", "CopyYear"), rows);
    EXPECT_EQ(scalar("SELECT ifdec FROM fix_deprlist WHERE iyear = 2007 AND iperiod = 5").toInt(), 0);
}

TEST_F(DeprRunTest, APeriodMissingFromTheCalendarFails)
{
    addCard({.card = "A1"});
    exec("DELETE FROM acc_periods WHERE copy_month = '05'");
    dialogs_.answer(vbOK);
    EXPECT_EQ(RunDepreciation(), DeprRunOutcome::Failed);
    EXPECT_EQ(dialogs_.last().text, "计算折旧时出现错误！");
    EXPECT_EQ(scalar("SELECT count(*) FROM fix_change").toInt(), 0);
}

}  // namespace zcgl::test
