/*
 * Checks CalcMonthDepr, which works out one card's depreciation for one month, against amounts
 * worked out by hand. The tests describe a card as a row of plain numbers, inputOf turns the row
 * into a DeprInput, and the result is compared by status and by its amount as text with two
 * decimals. The tables cover the ordinary amounts and their caps, exact half cents, the point
 * where a workload is used up, and missing or zero figures. The tests share constants and no
 * changing state, so they can run in any order.
 */
#include "periodic/DeprAmount.h"

#include <gtest/gtest.h>

namespace zcgl::test {

namespace {

using Status = DeprResult::Status;

// Rows fill these fields by position, and several neighbours are plain doubles, so a swapped pair
// or a field inserted in the middle still compiles but shifts the figures. The ratio is a
// percentage and the life is in months: 12000 at 5 over 120 gives 12000 × 0.95 / 120 = 95.00.
struct Card {
    const char* name;
    const char* method;
    double value;
    double ratio;
    double life;
    double accumulated;
    QDate added;
    int year, month;
    // The defaults let rows of the other methods stop after the month.
    double workTotal = 0, bRegWork = 0, workMonth = 0, workSum = 0;
    double before = 0;   // accumulated before the card was registered
};

// Increases and decreases have no field in Card and keep DeprInput's defaults; a test that needs
// them sets them on the returned input.
DeprInput inputOf(const Card& c)
{
    DeprInput in;
    in.method = QString::fromUtf8(c.method);
    in.value0 = Money::fromDouble(c.value);
    // Both accumulated parts count towards the salvage cap: 11000 here in dec and 350 in dec0
    // leave 12000 - 600 - 11350 = 50.00.
    in.dec0 = Money::fromDouble(c.before);
    in.dec = Money::fromDouble(c.accumulated);
    in.salRatio = c.ratio;
    in.yearTotal = c.life;
    in.addDate = c.added;
    in.year = c.year;
    in.month = c.month;
    in.workTotal = Money::fromDouble(c.workTotal);
    in.bRegWork = Money::fromDouble(c.bRegWork);
    in.workMonth = Money::fromDouble(c.workMonth);
    in.workSum = Money::fromDouble(c.workSum);
    return in;
}

// January 2005 is 10 months on, still in the first year of a sum-of-years life; March 2005 is 12
// months on and starts the second.
const QDate Mar2004(2004, 3, 15);

}  // namespace

TEST(CalcMonthDeprTest, AmountsOfEveryMethodToTheCent)
{
    struct Case {
        Card card;
        const char* amount;   // nullptr: skipped
        double base;
    };
    // A card at its salvage value is still Depreciated, with 0.00, while one whose whole value is
    // used up is Skipped. Double declining takes its base after accumulated depreciation and
    // rounds the rate to four places: 7000 × 0.0333 = 233.10. In its tail the divisor stays 24
    // however few months are left, (3000 - 400) / 24 = 108.33, or is the life itself when that is
    // shorter: (2000 - 400) / 18 = 88.89.
    const Case cases[] = {
        {{"straight line", "平均年限法", 12000, 5, 120, 0, Mar2004, 2005, 1}, "95.00", 12000},
        {{"straight line capped", "平均年限法", 12000, 5, 120, 11350, Mar2004, 2005, 1}, "50.00", 12000},
        {{"straight line capped, part accumulated before registration", "平均年限法", 12000, 5, 120, 11000, Mar2004,
          2005, 1, 0, 0, 0, 0, 350},
         "50.00", 12000},
        {{"straight line at salvage", "平均年限法", 12000, 5, 120, 11400, Mar2004, 2005, 1}, "0.00", 12000},
        {{"straight line used up", "平均年限法", 12000, 5, 120, 12000, Mar2004, 2005, 1}, nullptr, 0},
        {{"workload per unit in cents first", "工作量法", 10000, 5, 0, 0, Mar2004, 2005, 1, 3000, 0, 100, 1000},
         "317.00", 10000},
        {{"workload reached", "工作量法", 10000, 5, 0, 0, Mar2004, 2005, 1, 3000, 500, 100, 2500}, nullptr, 0},
        {{"workload without a row", "工作量法", 10000, 5, 0, 0, Mar2004, 2005, 1, 3000, 0, 0, 0}, "0.00", 10000},
        {{"double declining", "双倍余额递减法", 10000, 4, 60, 3000, QDate(2004, 3, 1), 2005, 1}, "233.10", 7000},
        {{"double declining capped", "双倍余额递减法", 10000, 4, 60, 9590, QDate(2004, 3, 1), 2005, 1}, "10.00", 410},
        {{"double declining last 24 months", "双倍余额递减法", 10000, 4, 60, 8000, QDate(2004, 3, 1), 2007, 7},
         "66.67", 2000},
        // The switch to the last 24 months: 24 months left still takes the rate.
        {{"double declining 24 months left", "双倍余额递减法", 10000, 4, 60, 7000, QDate(2004, 3, 1), 2007, 3},
         "99.90", 3000},
        {{"double declining 23 months left", "双倍余额递减法", 10000, 4, 60, 7000, QDate(2004, 3, 1), 2007, 4},
         "108.33", 3000},
        {{"double declining short life", "双倍余额递减法", 10000, 4, 18, 8000, QDate(2004, 3, 1), 2004, 4}, "88.89",
         2000},
        {{"double declining near salvage", "双倍余额递减法", 10000, 4, 60, 9500, QDate(2004, 3, 1), 2007, 7}, "4.17",
         500},
        {{"sum of years first year", "年数总和法", 15000, 0, 60, 0, Mar2004, 2005, 1}, "417.00", 15000},
        {{"sum of years second year", "年数总和法", 15000, 0, 60, 0, Mar2004, 2005, 3}, "333.00", 15000},
        {{"sum of years after its life", "年数总和法", 15000, 0, 60, 0, Mar2004, 2009, 3}, "0.00", 15000},
        {{"sum of years past its life never negative", "年数总和法", 15000, 0, 60, 1000, Mar2004, 2011, 3}, "0.00",
         15000},
        {{"unknown method", "自定义", 8000, 5, 60, 0, Mar2004, 2005, 1}, "0.00", 8000},
        {{"unknown method used up", "", 8000, 5, 60, 8000, Mar2004, 2005, 1}, "0.00", 8000},
        {{"no depreciation", "不计提折旧", 8000, 5, 60, 0, Mar2004, 2005, 1}, nullptr, 0},
        {{"half cent rounds away from zero", "平均年限法", 1.005, 0, 1, 0, Mar2004, 2005, 1}, "1.01", 1.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card.name);
        const DeprResult r = CalcMonthDepr(inputOf(c.card));
        if (!c.amount) {
            EXPECT_EQ(r.status, Status::Skipped);
            // A skipped row is done here, so the base of 0 in its row is never compared.
            continue;
        }
        // A failed ASSERT leaves the whole test, so the rows after it do not run.
        ASSERT_EQ(r.status, Status::Depreciated);
        EXPECT_EQ(r.amount.toText(2), QString::fromUtf8(c.amount));
        // The base is not rounded to cents: the 1.005 row expects 1.005 here, though its amount is
        // 1.01.
        EXPECT_EQ(r.base, Money::fromDouble(c.base));
    }
}

TEST(CalcMonthDeprTest, ExactHalfCentsRoundAwayFromZero)
{
    struct Case {
        Card card;
        const char* amount;
    };
    // Each product or quotient lands exactly on half a cent, where a binary fraction slightly too
    // low would round down. Intermediate roundings count too: 3165 / 1000 becomes 3.17 before it
    // is multiplied by 1.5, giving 4.755 and then 4.76; an unrounded 3.165 would end at 4.75.
    const Case cases[] = {
        {{"straight line 2401.20 / 240 = 10.005", "平均年限法", 2401.2, 0, 240, 0, Mar2004, 2005, 1}, "10.01"},
        {{"workload 3.165 a unit takes 3.17", "工作量法", 3165, 0, 0, 0, Mar2004, 2005, 1, 1000, 0, 100, 100}, "317.00"},
        {{"workload 3.17 x 1.5 = 4.755", "工作量法", 3165, 0, 0, 0, Mar2004, 2005, 1, 1000, 0, 1.5, 100}, "4.76"},
        {{"sum of years 1025 x 0.0278 = 28.495", "年数总和法", 1025, 0, 60, 0, Mar2004, 2005, 1}, "28.50"},
        {{"double declining 2050 x 0.0333 = 68.265", "双倍余额递减法", 10000, 4, 60, 7950, QDate(2004, 3, 1), 2005, 1},
         "68.27"},
        {{"double declining tail 1.08 / 24 = 0.045", "双倍余额递减法", 10000, 4, 60, 9598.92, QDate(2004, 3, 1), 2007,
          7},
         "0.05"},
        {{"double declining tail 193.08 / 24 = 8.045", "双倍余额递减法", 10000, 4, 60, 9406.92, QDate(2004, 3, 1), 2007,
          7},
         "8.05"},
        {{"salvage cap 400.525 - 400 = 0.525", "平均年限法", 10000, 4, 120, 9599.475, Mar2004, 2005, 1}, "0.53"},
        {{"salvage cap of a third of a percent", "平均年限法", 3000, 1.5, 120, 2954.945, Mar2004, 2005, 1}, "0.06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card.name);
        const DeprResult r = CalcMonthDepr(inputOf(c.card));
        ASSERT_EQ(r.status, Status::Depreciated);
        EXPECT_EQ(r.amount.toText(2), QString::fromUtf8(c.amount));
    }
}

TEST(CalcMonthDeprTest, TheMonthAWorkloadTotalIsReachedIsDecidedExactly)
{
    // The registered and entered work are added and compared with the total; reaching it exactly
    // already skips the month. With a tenth of a unit left, the month's 100.1 units are still
    // charged in full, not cut to the remainder.
    struct Case {
        const char* name;
        double total, registered, sum;
        const char* amount;   // the month's 100.1 units; nullptr: skipped
    };
    // Binary sums put 4721.7 + 1629.6 a hair below 6351.3, and 100.1 three times below 300.3.
    const Case cases[] = {
        {"registered and entered reach the total", 6351.3, 4721.7, 1629.6, nullptr},
        {"a tenth below the total", 6351.3, 4721.7, 1629.5, "100.10"},
        {"a ten-thousandth below the total", 6351.3, 4721.7, 1629.5999, "100.10"},
        {"past the total", 6351.3, 4721.7, 1629.7, nullptr},
        {"three months of 100.1 reach 300.3", 300.3, 0, 100.1 + 100.1 + 100.1, nullptr},
        {"two months of 100.1 do not", 300.3, 0, 100.1 + 100.1, "100.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value equal to the total makes a unit of work worth 1.00.
        const Card card{c.name, "工作量法", c.total, 0, 0, 0, Mar2004, 2005, 1, c.total, c.registered, 100.1, c.sum};
        // inputOf converts each figure to Money separately, so the sum is made in Money and not in
        // doubles.
        const DeprResult r = CalcMonthDepr(inputOf(card));
        if (!c.amount) {
            EXPECT_EQ(r.status, Status::Skipped);
            continue;
        }
        ASSERT_EQ(r.status, Status::Depreciated);
        EXPECT_EQ(r.amount.toText(2), QString::fromUtf8(c.amount));
    }
}

TEST(CalcMonthDeprTest, SumOfYearsRoundsTheRemainingYearsToEven)
{
    // 66 months: 5.5 years left in the first year round to 6, 4.5 in the second to 4.
    Card c{"", "年数总和法", 21000, 0, 66, 0, Mar2004, 2004, 4};
    EXPECT_EQ(CalcMonthDepr(inputOf(c)).amount.toText(2), "588.00");   // 6 / 17.875 / 12 = 0.0280
    // Same card a year later: 13 months after March 2004 falls in the second year, which leaves
    // 4.5 years.
    c.year = 2005;
    EXPECT_EQ(CalcMonthDepr(inputOf(c)).amount.toText(2), "390.60");   // 4 / 17.875 / 12 = 0.0186
}

TEST(CalcMonthDeprTest, ValueChangesAndAccumulatedDepreciationMoveTheBase)
{
    DeprInput in = inputOf({"", "平均年限法", 12000, 5, 120, 0, Mar2004, 2005, 1});
    in.increases = Money::fromDouble(1200);
    in.decreases = Money::fromDouble(200);
    in.dec0 = Money::fromDouble(500);
    const DeprResult r = CalcMonthDepr(in);
    // 12000 + 1200 - 200 = 13000; for the straight line the 500 already accumulated is not taken
    // off the base.
    EXPECT_EQ(r.base, Money::fromDouble(13000));
    EXPECT_EQ(r.amount.toText(2), "102.92");   // 0.95 × 13000 / 120 = 102.916…
}

TEST(CalcMonthDeprTest, FailuresOfMissingFiguresAndZeroLife)
{
    // The spoil functions capture nothing, which lets the lambdas convert to plain function
    // pointers.
    struct Case {
        const char* name;
        const char* method;
        void (*spoil)(DeprInput&);
        Status status;
    };
    // The rows also fix the order of the checks. A missing salvage ratio is reported before the
    // method is looked at, but a method without depreciation skips before a missing value matters.
    // A life of 0 and an absent life give different statuses, and an unknown method still needs
    // its accumulated figure.
    const Case cases[] = {
        {"no salvage ratio fails even without depreciation", "不计提折旧", [](DeprInput& in) { in.salRatio.reset(); },
         Status::NoSalvageRatio},
        {"no salvage ratio", "平均年限法", [](DeprInput& in) { in.salRatio.reset(); }, Status::NoSalvageRatio},
        {"straight line life 0", "平均年限法", [](DeprInput& in) { in.yearTotal = 0; }, Status::ZeroLife},
        {"double declining life 0", "双倍余额递减法", [](DeprInput& in) { in.yearTotal = 0; }, Status::ZeroLife},
        {"sum of years life 0", "年数总和法", [](DeprInput& in) { in.yearTotal = 0; }, Status::ZeroLife},
        {"no life", "年数总和法", [](DeprInput& in) { in.yearTotal.reset(); }, Status::MissingFigure},
        {"no value", "工作量法", [](DeprInput& in) { in.value0.reset(); }, Status::MissingFigure},
        {"no accumulated", "自定义", [](DeprInput& in) { in.dec.reset(); }, Status::MissingFigure},
        {"workload total 0 skips", "工作量法", [](DeprInput& in) { in.workTotal = Money(); }, Status::Skipped},
        {"no value without depreciation", "不计提折旧", [](DeprInput& in) { in.value0.reset(); }, Status::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each row from a complete card, with work figures as well, so the one
        // figure that spoil changes decides the status.
        DeprInput in = inputOf({"", c.method, 12000, 5, 120, 0, Mar2004, 2005, 1, 3000, 0, 10, 10});
        c.spoil(in);
        EXPECT_EQ(CalcMonthDepr(in).status, c.status);
    }
}

}  // namespace zcgl::test
