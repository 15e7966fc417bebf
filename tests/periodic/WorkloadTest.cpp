/*
 * Tests the monthly workload of cards depreciated by work done: which cards are listed, how
 * storing a month shifts the running sums after it, and what may be typed. The fixture's current
 * month is May 2007, and card W1 has rows before and after it, so a stored value has later sums to
 * move. The sums in fix_work and on the card must agree exactly, since depreciation stops once the
 * total is used up.
 */
#include "periodic/Workload.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "periodic/DeprRun.h"

namespace zcgl::test {

class WorkloadTest : public PeriodicFixture {
protected:
    void SetUp() override
    {
        PeriodicFixture::SetUp();
        addCard({.card = "W1", .method = "工作量法", .added = "2007-01-10"});
        addCard({.card = "W2", .method = "工作量法", .added = "2007-05-01"});               // added on the month's first day
        addCard({.card = "W3", .method = "工作量法", .decDate = QString("2007-03-01")});   // decreased earlier
        addCard({.card = "S1"});
        exec("UPDATE fix_card SET work_total = 1000, b_reg_work = 100, work_sum = 12 WHERE card = 'W1'");
        // Each work_sum is the running total so far: 5, 5 + 7 = 12, 12 + 4 = 16, 16 + 1 = 17. May
        // has no row, which makes the first store insert one in the middle.
        exec("INSERT INTO fix_work (copyyear, copy_month, card, work_month, work_sum) VALUES "
             "('2007', '03', 'W1', 5, 5), ('2007', '04', 'W1', 7, 12), ('2007', '06', 'W1', 4, 16), "
             "('2008', '01', 'W1', 1, 17)");
    }
    // Ordered by year first, so January 2008 comes after June 2007.
    static QString work() { return dump("fix_work", "copyyear, copy_month", "copy_month, work_month, work_sum", "card = 'W1'"); }
};

TEST_F(WorkloadTest, ListsWorkloadCardsAddedBeforeTheMonthDecreasedOnesToo)
{
    const auto rows = WorkloadRows();
    ASSERT_EQ(rows.size(), 2u);
    // 112 is the 100 units registered at the start plus the 12 summed so far.
    EXPECT_EQ(rows[0], QStringList({"W1", "资产W1", "1000", "0", "112", "0", "12", ""}));
    EXPECT_EQ(rows[1][WkCard], "W3");
}

TEST_F(WorkloadTest, StoringAndLoweringMovesTheMonthTheLaterMonthsAndTheCard)
{
    StoreWorkload("W1", Money::fromDouble(30));
    // May becomes 12 + 30 = 42 and the later sums rise by 30, to 46 and 47. The card takes the
    // last one, 47, not its own old 12 plus 30.
    EXPECT_EQ(work(), "03|5|5\n04|7|12\n05|30|42\n06|4|46\n01|1|47");
    EXPECT_EQ(scalar("SELECT work_sum FROM fix_card WHERE card = 'W1'").toDouble(), 47);
    EXPECT_EQ(WorkloadRows("W1").at(0), QStringList({"W1", "资产W1", "1000", "30", "147", "30", "47", ""}));

    // Storing again replaces the month's 30, so May's sum and the later ones fall by 5.
    StoreWorkload("W1", Money::fromDouble(25));
    EXPECT_EQ(work(), "03|5|5\n04|7|12\n05|25|37\n06|4|41\n01|1|42");
    EXPECT_EQ(scalar("SELECT work_sum FROM fix_card WHERE card = 'W1'").toDouble(), 42);
}

TEST_F(WorkloadTest, TenthsAddUpExactlySoTheMonthTheTotalIsReachedTakesNoRow)
{
    // With no residual ratio a unit costs 30030 / 300.3 = 100.00, and 100.1 units make 10010.00.
    addCard({.card = "T1", .method = "工作量法", .value0 = 30030, .ratio = 0, .added = "2007-01-10"});
    exec("UPDATE fix_card SET work_total = 300.3, b_reg_work = 0, work_sum = 0 WHERE card = 'T1'");
    for (const char* month : {"04", "05", "06"}) {
        openMonth(CurYear, month);
        // Three times 100.1 must give exactly 300.3. Adding binary fractions could leave a tiny
        // remainder, and June would then get a depreciation row.
        StoreWorkload("T1", *Money::fromText("100.1"));
    }
    EXPECT_EQ(dump("fix_work", "copy_month", "copy_month, work_sum", "card = 'T1'"), "04|100.1\n05|200.2\n06|300.3");
    EXPECT_EQ(scalar("SELECT work_sum FROM fix_work WHERE card = 'T1' AND copy_month = '06'").toDouble(), 300.3);
    EXPECT_EQ(scalar("SELECT work_sum FROM fix_card WHERE card = 'T1'").toDouble(), 300.3);

    // 100.00 a unit: May takes its 100.1 units; in June the total is used up.
    for (const char* month : {"05", "06"}) {
        openMonth(CurYear, month);
        ASSERT_EQ(RunDepreciation(), DeprRunOutcome::Done);
    }
    EXPECT_EQ(dump("fix_change", "copy_month", "copy_month, a_chan_info", "card = 'T1' AND add_flag = 'g'"),
              "05|10010.00");
}

TEST_F(WorkloadTest, EntriesAreCheckedBeforeTheyAreStored)
{
    struct Case {
        QString typed;
        // Empty when the entry is accepted, otherwise the text shown to the user.
        std::optional<QString> notice;
    };
    // The limit of 10000000000 is itself allowed and is applied after rounding to two decimals:
    // .004 rounds down to it, .005 goes over. The sign is judged before the size, and 1e400 counts
    // as too large, not as no number.
    const Case cases[] = {
        {"10000000000", std::nullopt},
        {"-10000000000", QStringLiteral("本月工作量不能为负数！")},
        {"-0.01", QStringLiteral("本月工作量不能为负数！")},
        {"-0", std::nullopt},
        {"１２．５", std::nullopt},
        {"4 2", QStringLiteral("请输入数字")},
        {"20000000000", QStringLiteral("数据太大,输入的数据无效！")},
        {"abc", QStringLiteral("请输入数字")},
        {"", QStringLiteral("请输入数字")},
        {"12.5", std::nullopt},
        {"10000000000.004", std::nullopt},   // kept as 10000000000.00
        {"10000000000.005", QStringLiteral("数据太大,输入的数据无效！")},
        {"1,000.5", std::nullopt},
        {"1e400", QStringLiteral("数据太大,输入的数据无效！")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckWorkloadEntry(c.typed), c.notice) << c.typed.toStdString();
}

}  // namespace zcgl::test
