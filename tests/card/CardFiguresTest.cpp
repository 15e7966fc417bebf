/*
 * Checks the monthly depreciation rate and amount, the decimal arithmetic behind a card's values,
 * and the refusals of the depreciation tab. Figures enter and leave as text, so rounding and the
 * choice between blank, zero and unchanged are part of the expected results. The pure calculations
 * run without an account set; summing the value changes and CheckDecFields run on CardFixture,
 * which supplies the tables and the message boxes.
 */
#include "card/CardFigures.h"

#include <gtest/gtest.h>

#include "CardFixture.h"

namespace zcgl::test {

namespace {

struct FigureCase {
    int method;
    const char* value;
    const char* ratio;
    const char* years;
    const char* months;
    const char* lnum;
    const char* znum;
    const char* salvage;
    const char* net;
    const char* cardDate;
    const char* rate;
    const char* amount;
};

}  // namespace

TEST(CardFigures, MonthlyRateAndAmountByMethod)
{
    // Straight line: 5 years are 60 months, so 100/60 gives 1.67 and 12000/60 gives 200.00; the
    // rounded rate would give 200.40. Workload: 10000 less 5% over 50000 units is 0.19. Sum of
    // years: a card of March 2005 is in its third year in May 2007, 3/15 of 12000 over 12 months.
    // Double declining: 40% a year gives 333.33, after 12 months 6000 × 40% / 12 = 200.00, and
    // after 36 months (2160 − 500) / 24 = 69.17.
    const FigureCase cases[] = {
        {StraightLine, "12000.00", "0", "5", "0", "0", "", "", "", "", "1.67", "200.00"},
        {StraightLine, "12000.00", "0", "0", "0", "0", "", "", "", "", "0", "0"},
        {Workload, "10000", "5", "", "", "0", "50000", "", "", "", "0.19", "件"},
        {Workload, "10000", "5", "", "", "0", "0", "", "", "", "old", "件"},
        {SumOfYears, "12000", "0", "5", "0", "0", "", "", "", "2005-03-10", "1.67", "200.00"},
        // Past its life a card gets nothing, never a negative amount.
        {SumOfYears, "12000", "0", "1", "0", "0", "", "", "", "2003-03-10", "0.00", "0.00"},
        // No card date: the figures stay as they were.
        {SumOfYears, "12000", "0", "5", "0", "0", "", "", "", "", "old", "件"},
        {DoubleDeclining, "10000", "5", "5", "0", "0", "", "500.00", "10000.00", "", "3.33", "333.33"},
        {DoubleDeclining, "10000", "5", "5", "0", "12", "", "500.00", "10000.00", "", "3.33", "200.00"},
        {DoubleDeclining, "10000", "5", "5", "0", "36", "", "500.00", "10000.00", "", "3.20", "69.17"},
        {DoubleDeclining, "10000", "5", "1", "6", "0", "", "500", "9000", "", "4.72", "472.22"},
        {NoDepr, "10000", "5", "5", "0", "0", "", "", "", "", "", ""},
    };
    for (const FigureCase& c : cases) {
        CardForm f;
        f.method = c.method;
        f.monthValue = c.value;
        f.czl = c.ratio;
        f.year = c.years;
        f.month = c.months;
        f.lnum = c.lnum;
        f.znum = c.znum;
        f.cz = c.salvage;
        f.zjValue = c.net;
        f.jkDate = c.cardDate;
        // Preset so that a field left alone can be told from one written. Under Workload numUnit
        // holds the unit of work and has to survive the calculation; with a total of 0 the rate
        // stays "old" too.
        f.zjUnit = QStringLiteral("old");
        f.numUnit = QStringLiteral("件");
        CalcDecFields(f, QStringLiteral("2007"), QStringLiteral("05"));
        EXPECT_EQ(f.zjUnit, QString::fromUtf8(c.rate)) << c.method << " lnum " << c.lnum << " years " << c.years;
        EXPECT_EQ(f.numUnit, QString::fromUtf8(c.amount)) << c.method << " lnum " << c.lnum << " years " << c.years;
    }
}

TEST(CardFigures, RecalculationChainRoundsDecimally)
{
    EXPECT_EQ(AmountOf("2", "3.33335"), "6.66");   // 2 × the price as its box keeps it, 3.33
    // The thousands comma is accepted, and the price is rounded before multiplying: 1000.01 × 3.
    EXPECT_EQ(AmountOf("3", "1,000.005"), "3000.03");
    // A zero price or count gives a blank, not "0.00".
    EXPECT_EQ(AmountOf("1", "0"), "");
    EXPECT_EQ(AmountOf("0", "5"), "");
    EXPECT_EQ(CurrentValueOf("1000", 150), "1150.00");
    EXPECT_EQ(NetValueOf("1000.00", "300", "200.005"), "500.00");   // 499.995 rounds up
    EXPECT_EQ(SalvageOf("5", "1000.00"), "50.00");
    EXPECT_EQ(RatioOf("30", "1000.00"), std::optional<QString>("3.00"));
    // A ratio to a value of 0 does not exist, and the empty optional lets the caller tell that
    // from a ratio of 0.
    EXPECT_EQ(RatioOf("30", "0"), std::nullopt);
    EXPECT_EQ(Fixed2(1.005), "1.01");   // 1.005 is below 1.005 in binary; decimal rounding keeps it up
}

class CardFiguresDb : public CardFixture {};

TEST_F(CardFiguresDb, ValueChangesAddUpWithDecreasesNegative)
{
    // For C1 the increase of 200 less the decrease of 50 makes 150; the 999 is left out for its
    // add_flag 'g', and the 7 belongs to C2.
    exec("INSERT INTO fix_change (card, add_flag, chan_type, a_chan_info) VALUES "
         "('C1','e','原值调增','200'), ('C1','e','原值调减','50'), ('C1','g','计提折旧','999'), ('C2','e','原值调增','7')");
    EXPECT_EQ(CurrentValueOf("1000", SumValueChange("C1")), "1150.00");
    EXPECT_EQ(SumValueChange("none"), 0.0);
}

TEST_F(CardFiguresDb, DepreciationTabChecksInOrder)
{
    struct Case {
        int method;
        const char *value, *dec0, *ljDec, *net, *salvage, *years, *lnum, *znum;
        const char* message;
        const char* focus;
    };
    // Limits are inclusive: 300 + 700 equals the value of 1000 and passes, 701 does not. 61 months
    // exceed 5 × 12 = 60, except under NoDepr. In the first Workload row the accumulated 2000
    // exceeds the value as well, yet the zero total is what gets reported.
    const Case cases[] = {
        {StraightLine, "1000", "300", "700", "0", "0", "5", "0", "", nullptr, nullptr},
        {StraightLine, "1000", "300", "701", "0", "0", "5", "0", "", "现值应大于累计折旧值！", "txtdec"},
        {StraightLine, "1000", "0", "0", "40", "50", "5", "0", "", "净残值不应大于净值！", "txtdec"},
        {StraightLine, "1000", "0", "0", "1000", "0", "5", "61", "", "已记提月份不应大于使用年限！", "Txtlnum"},
        {NoDepr, "1000", "0", "0", "1000", "0", "0", "61", "", nullptr, nullptr},
        {Workload, "1000", "0", "2000", "0", "0", "", "0", "0", "总工作量不能为0!", "TxtZnum"},
        {Workload, "1000", "0", "0", "0", "0", "", "101", "100", "总工作量不能小于累计工作量!", "TxtZnum"},
    };
    for (const Case& c : cases) {
        CardForm f;
        f.method = c.method;
        f.monthValue = c.value;
        f.dec0 = c.dec0;
        f.ljDec = c.ljDec;
        f.zjValue = c.net;
        f.cz = c.salvage;
        f.year = c.years;
        f.month = "0";
        f.lnum = c.lnum;
        f.znum = c.znum;
        dialogs_.clear();
        // A null message marks a row that passes, for which no box is expected and no answer
        // queued.
        if (c.message)
            dialogs_.answer(vbOK);
        const auto fail = CheckDecFields(f);
        // Fatal, because fail is dereferenced below whenever a message is expected.
        ASSERT_EQ(fail.has_value(), c.message != nullptr) << c.ljDec << c.lnum;
        if (c.message) {
            EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(dialogs_.last().title, "提示信息");
            EXPECT_EQ(fail->focus, c.focus);
            EXPECT_EQ(fail->tab, 1);
        }
    }
}

}  // namespace zcgl::test
