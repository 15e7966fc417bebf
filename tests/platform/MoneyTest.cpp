/*
 * Pins Money, a signed 64-bit count of ten-thousandths of a yuan, where rounding and range are
 * hardest. Doubles, stored columns, plain text and typed entries are read, and the unit counts
 * compared with literals or with a second computation. Text that is no amount comes back empty,
 * with flags saying why, while arithmetic and doubles out of range throw DbError. Typed entries
 * take another route than plain text: they are kept to the cent first, and the limit is applied to
 * what was kept. The two random tests use fixed seeds, so a failing value comes up again on the
 * next run.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>

#include "platform/AmountEntry.h"
#include "platform/DbError.h"
#include "platform/Money.h"

using namespace zcgl;

TEST(Money, RoundsHalfAwayFromZero)
{
    // Each double stands beside the ten-thousandths it must give. 3.33335 is 33333.5 units and
    // becomes 33334, its negative -33334. From 10^11 on only cents survive: 100000000000.125 goes
    // to .13, so the count ends in 1300, not 1250.
    const std::pair<double, qint64> at4[] = {
        {3.33335, 33334}, {-3.33335, -33334}, {0.00005, 1}, {0.00004, 0}, {1.1, 11000}, {123456789.12345, 1234567891235},
        {12.34565, 123457}, {0.04495, 450}, {-0.04495, -450}, {99999999999.9999, 999999999999999},
        {4.9999999999999996e-05, 1},   // fifteen digits make it 0.00005
        // From 10^11 on, the exact value to the cent.
        {1e11, 1000000000000000}, {100000000000.125, 1000000000001300}, {-100000000000.125, -1000000000001300},
        {123456789012.3457, 1234567890123500}, {5217022347791.9150390625, 52170223477919200},
        {12345678901234.56, 123456789012345600}, {70368744177663.99, 703687441776639900},
    };
    for (const auto& [value, units] : at4)
        EXPECT_EQ(Money::fromDouble(value).units(), units) << value;

    // 2.675 as a double lies slightly below the tie, so rounding its binary value would give 2.67.
    // Read first as 26750 units, it is an exact tie again and goes to 26800. -0.0049 is -49 units,
    // short of half a cent, and becomes plain zero.
    const std::pair<double, double> at2[] = {{2.675, 2.68}, {-2.675, -2.68}, {1.004, 1.0}, {0.005, 0.01}, {-0.0049, 0}};
    for (const auto& [value, rounded] : at2)
        EXPECT_EQ(Money::fromDouble(value).round2(), Money::fromDouble(rounded)) << value;
}

namespace {

// The reading of a double as its rule says it, through text: below 10^11 the fifteen
// significant digits, rounded half away from zero at the fourth decimal; from 10^11 on the
// exact digits, cut after the third decimal and rounded half away from zero to the cent.
std::optional<qint64> unitsByText(double x)
{
    // Room for the longest finite double in fixed form: a sign, 309 digits, the point and 30
    // decimals.
    char text[400];
    const bool shown = std::fabs(x) < 1e11;
    // Scientific form with 14 decimals has one digit before the point, hence fifteen significant
    // ones. From 10^11 on a double's last bit is worth at least 2^-16, so it has at most 16
    // decimals and the 30 asked for show it exactly.
    const char* end = shown ? std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 14).ptr
                            : std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 30).ptr;
    QString digits = QString::fromLatin1(text, end - text);
    // Keeps the point and three decimals. The third alone decides a half-away rounding to the
    // cent, so what is cut off cannot change the result.
    if (!shown)
        digits.truncate(digits.indexOf(u'.') + 4);
    // The expected value rests on fromText reading digits exactly, exponent form included; the
    // literal cases for text further down hold that up on their own.
    const ParsedMoney m = Money::fromText(digits);
    if (!m)
        return std::nullopt;
    // Below 10^11, fromText has already rounded at the fourth decimal. Above it, round2 brings the
    // three decimals left to the cent.
    return shown ? m->units() : m->round2().units();
}

}  // namespace

// Doubles of every kind read as the rule says: ties at the fifth decimal of every length,
// any bit pattern from 10^-6 to 10^15, and amounts about 10^11, 10^12 and 10^13 with ties at
// the cent and the fifth decimal.
TEST(Money, ReadsEveryDoubleByOneRule)
{
    std::mt19937_64 random(85);
    const auto below = [&](quint64 n) { return random() % n; };
    for (int i = 0; i < 300000; ++i) {
        double x = 0;
        switch (i % 3) {
        // Builds a number whose fifth decimal is a 5, with 1 to 15 random digits before it: 1234
        // becomes 12345 / 1e5 = 0.12345, a tie that must read as 1235 units.
        case 0: {
            const quint64 digits = below(15) + 1;
            quint64 top = 1;
            for (quint64 d = 0; d < digits; ++d)
                top *= 10;
            x = double(below(top) * 10 + 5) / 1e5;
            break;
        }
        case 1:
            // Dropping 11 bits leaves 53, which a double holds exactly, so ldexp only moves the
            // point. The exponent runs from -73 to -4: values stay below 2^-20 at one end and
            // below 2^49, about 5.6 * 10^14, at the other, still within what Money can hold.
            x = std::ldexp(double(random() >> 11), int(below(70)) - 73);
            break;
        default: {
            const double powers[] = {1e11, 1e12, 1e13};
            const double steps[] = {0.125, 0.005, 0.00005, 1.0 / 1024};
            // The cast to qint64 comes before the subtraction, as an unsigned difference would
            // wrap below zero. Offsets reach 12500 to either side of a power, so around 10^11 both
            // reading rules are met.
            x = powers[below(3)] + double(qint64(below(200001)) - 100000) * steps[below(4)];
        }
        }
        if (random() & 1)
            x = -x;
        const std::optional<qint64> expected = unitsByText(x);
        const std::optional<qint64> read = Money::unitsOfDouble(x);
        // Seventeen digits identify a double uniquely, so the printed value can be put straight
        // into a literal case.
        ASSERT_EQ(read, expected) << std::setprecision(17) << x;
    }
}

// What an amount column stores reads back as the amount: to the ten-thousandth below 10^11,
// to the cent from there to 2^46 yuan, the column's limit.
TEST(Money, AStoredAmountReadsBackAsItself)
{
    std::mt19937_64 random(11);
    // The limit in units is 2^46 * 10000 = 703687441776640000.
    const qint64 limit = (qint64(1) << 46) * Money::Scale;
    // These stand on both sides of a change: half a cent at 49 and 50, the last amount below 10^11
    // yuan and 10^11 itself, half a cent above it, 2^53 + 1, whose count no double holds, and the
    // last unit under the limit.
    const qint64 edges[] = {1, 49, 50, 99999999999999, 999999999999999, 1000000000000000, 1000000000000049,
                            1000000000000050, 9007199254740993, limit - 1};
    std::vector<qint64> amounts(std::begin(edges), std::end(edges));
    // The shift halves the range step by step, from the full limit down to 128 yuan at 39, so
    // small amounts come up as often as large ones. Drawn from the full range alone, nearly all
    // would be above 10^11.
    for (int i = 0; i < 100000; ++i)
        amounts.push_back(qint64(random() % quint64(limit >> (i % 40))));
    for (const qint64 units : amounts)
        for (const qint64 signedUnits : {units, -units}) {
            const Money m = Money::fromUnits(signedUnits);
            // Above the limit for stored places the ten-thousandths are given up: 1000000000000050
            // units are kept as 1000000000000100, and 1000000000000049 as 1000000000000000.
            const Money kept = std::abs(signedUnits) < Money::StoredPlacesLimit ? m : m.round2();
            ASSERT_EQ(Money::fromDouble(m.toStored()), kept) << signedUnits;
            // Doubles are compared for equality on purpose: the stored one must be the very double
            // nearest the kept amount, and the variant must carry the same one.
            ASSERT_EQ(m.toStored(), kept.toDouble()) << signedUnits;
            ASSERT_EQ(m.toVariant().toDouble(), kept.toDouble()) << signedUnits;
        }
}

TEST(Money, SumsStayExact)
{
    // Each 0.1 is 1000 units, so a thousand of them make exactly 1000000. Adding the doubles
    // themselves would miss 100. The division gives 33333.3 units, kept as 33333.
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += Money::fromDouble(0.1);
    EXPECT_EQ(total, Money::fromDouble(100));
    EXPECT_EQ((Money::fromDouble(10) / 3).toText(4), "3.3333");
    EXPECT_EQ((Money::fromDouble(-1.5) * 3).toText(), "-4.50");
}

// As a double, an amount is the one nearest it, also where its ten-thousandths no longer
// fit a double's 53 bits.
TEST(Money, ADoubleIsTheNearestOne)
{
    // From 9000000025000.26 on the unit counts exceed 2^53. Turning such a count into a double and
    // then dividing by 10000 would round twice and could land on a neighbour; strtod rounds the
    // decimal text once and serves as the reference.
    for (const char* text : {"0.1", "-2.675", "9000000025000.26", "70368744177663.99", "-70368744177663.99",
                             "489999999999999.51", "922337203685477.5807"}) {
        EXPECT_EQ(Money::fromText(QString::fromLatin1(text))->toDouble(), std::strtod(text, nullptr)) << text;
    }
}

TEST(Money, ReadsDatabaseValuesAndText)
{
    // A null variant counts as zero. Text from a variant may carry a tail such as 元, which
    // fromText refuses, and an integer variant is taken as yuan, not as units.
    EXPECT_TRUE(Money::fromVariant(QVariant()).isZero());
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("12.5元"))), Money::fromDouble(12.5));
    EXPECT_EQ(Money::fromVariant(QVariant(7LL)), Money::fromDouble(7));
    EXPECT_EQ(Money::fromText(QStringLiteral(" 1,234.56 ")), Money::fromDouble(1234.56));
    EXPECT_FALSE(Money::fromText(QStringLiteral("12元")).has_value());
}

TEST(Money, ReadsTextExactlyAndTellsWhatDoesNotFit)
{
    struct Case {
        QString text;
        std::optional<qint64> units;   // nullopt: no amount
        bool tooLarge;
        // Set from 10^13 on, whether the amount can still be held or not, so it is true with a
        // value present as well as beside tooLarge.
        bool beyondEntry;
    };
    const QString manyDigits = QString(2000, u'9');
    // Rounding works on the digits: 123456789012.34565 is 1234567890123456.5 units and goes up to
    // ...457. The range is checked after rounding, so 922337203685477.58075, half a unit past the
    // top, is too large. Text that is no number, an exponent without digits among it, is empty
    // with neither flag set. The 2000 nines are too large as a whole number, yet as decimals they
    // round to 1.
    const Case cases[] = {
        {"123456789012.34565", 1234567890123457, false, false},   // a double has 15 digits
        {"9999999999999.99", 99999999999999900, false, false},
        {"10000000000000", 100000000000000000, false, true},
        {"922337203685477.5807", std::numeric_limits<qint64>::max(), false, true},
        {"-922337203685477.5807", -std::numeric_limits<qint64>::max(), false, true},
        {"922337203685477.5808", std::nullopt, true, true},
        {"922337203685477.58075", std::nullopt, true, true},   // rounds up past the top
        {"1e15", std::nullopt, true, true},
        {"1e308", std::nullopt, true, true},
        {"-1E16", std::nullopt, true, true},
        {manyDigits, std::nullopt, true, true},
        {"0." + manyDigits, 10000, false, false},
        {"1.5e-4", 2, false, false},
        {"-0.00005", -1, false, false},
        {"0.000049999", 0, false, false},
        {"12.5D2", 12500000, false, false},
        {" 1,234.56 ", 12345600, false, false},
        {"12元", std::nullopt, false, false},
        {"", std::nullopt, false, false},
        {"1e", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        const ParsedMoney m = Money::fromText(c.text);
        EXPECT_EQ(m.has_value(), c.units.has_value()) << c.text.left(40).toStdString();
        // The check before this one lets the test go on after a mismatch, so both sides must hold
        // a value before they are read.
        if (m && c.units)
            EXPECT_EQ(m->units(), *c.units) << c.text.left(40).toStdString();
        EXPECT_EQ(m.tooLarge(), c.tooLarge) << c.text.left(40).toStdString();
        EXPECT_EQ(m.beyondEntry(), c.beyondEntry) << c.text.left(40).toStdString();
    }
    // Reading the leading part skips the blank between digits, giving 12.5, and stops at 元. The
    // size is still reported when a tail follows.
    EXPECT_EQ(Money::fromLeadingText(QStringLiteral("1 2.5元"))->units(), 125000);
    EXPECT_TRUE(Money::fromLeadingText(QStringLiteral("1e15元")).tooLarge());
}

TEST(Money, AnEntryIsKeptToTwoPlacesOnceAndItsLimitCheckedOnWhatIsKept)
{
    struct Case {
        QString text;
        qint64 limit;
        std::optional<qint64> units;   // nullopt: refused, as too large when tooLarge
        bool tooLarge;
        // Text is left over after the amount. It goes with a value, as in 12.5元, or without one,
        // as in abc; an empty text has none.
        bool rest;
    };
    // The limits themselves are already refused, in either sign: an entry must stay below 10^13
    // and a line below 10^12.
    const qint64 entry = Money::EntryLimit, line = LineLimit;
    // 9999999999999.994 is kept as .99 and passes, while .995 becomes 10000000000000.00 and is
    // refused. Unlike the reading of leading text above, a blank between digits ends the amount
    // here: "4 2" is 4 with a rest.
    const Case cases[] = {
        {"9999999999999.99", entry, 99999999999999900, false, false},
        {"9999999999999.994", entry, 99999999999999900, false, false},
        {"9999999999999.995", entry, std::nullopt, true, false},   // kept as 10000000000000.00
        {"9999999999999.9999", entry, std::nullopt, true, false},
        {"-9999999999999.995", entry, std::nullopt, true, false},
        {"999999999999.99", line, 9999999999999900, false, false},
        {"999999999999.995", line, std::nullopt, true, false},
        {"0.005", entry, 100, false, false},
        {"-0.005", entry, -100, false, false},
        {"0.00499999", entry, 0, false, false},   // rounded once, not 0.0050 first
        {"2.675", entry, 26800, false, false},
        {"1,000.5", entry, 10005000, false, false},
        {" 1,234,567.891 ", entry, 12345678900, false, false},
        {"12.5元", entry, 125000, false, true},
        {"1,000.5abc", entry, 10005000, false, true},
        {"abc", entry, std::nullopt, false, true},
        {",5", entry, std::nullopt, false, true},   // a separator stands between digits only
        {"", entry, std::nullopt, false, false},
        {"1e15", entry, std::nullopt, true, false},
        {"1e308", entry, std::nullopt, true, false},
        {"12386278155922160070066835710516362897", entry, std::nullopt, true, false},   // 0.0016 once past 128 bits
        // What an input method types in full-width mode reads as its ASCII form.
        {"１２３", entry, 1230000, false, false},
        {"９８７６５４３２１０．９９", entry, 98765432109900, false, false},   // every full-width digit
        {"１，０００．５", entry, 10005000, false, false},
        {"－１２．５", entry, -125000, false, false},
        {"\u2212" "0.005", entry, -100, false, false},
        {"\u3000１２\u3000", entry, 120000, false, false},
        {"１２。５", entry, 125000, false, false},
        {"１２元", entry, 120000, false, true},
        {"4 2", entry, 40000, false, true},
        {"-0", entry, 0, false, false},
        {"1e5", entry, 1000000000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const EnteredAmount m = ReadEntry(c.text, c.limit);
        // A mismatch here ends the whole test, so the remaining cases do not run; the trace names
        // the text at fault.
        ASSERT_EQ(m.has_value(), c.units.has_value());
        if (m)
            EXPECT_EQ(m->units(), *c.units);
        EXPECT_EQ(m.tooLarge(), c.tooLarge);
        EXPECT_EQ(m.hasRest(), c.rest);
        if (m)   // what was kept reads back as itself
            EXPECT_EQ(ReadEntry(m->toText(), c.limit).value_or(Money()), *m);
    }
}

// A bill's lines may each fit their box while their total does not: the total is refused.
TEST(Money, ATotalOfEntriesIsRefusedOnceItReachesTheLimit)
{
    // The first two lines make 999999999999.99 and pass; one cent more reaches 10^12 and is
    // refused, as is its negative. Large lines that cancel out leave 5. An entry without an amount
    // adds nothing to the total.
    const struct {
        QStringList texts;
        std::optional<qint64> units;   // nullopt: refused
    } cases[] = {
        {{"600000000000", "399999999999.99"}, 9999999999999900},
        {{"600000000000", "400000000000"}, std::nullopt},
        {{"-600000000000", "-400000000000"}, std::nullopt},
        {{"999999999999.99", "-999999999999.99", "5"}, 50000},
        {{"1000000000000"}, std::nullopt},
        {{"abc", "2.5"}, 25000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.join(u' ').toStdString());
        const std::optional<Money> total = EntryTotal(c.texts, LineLimit);
        ASSERT_EQ(total.has_value(), c.units.has_value());
        if (total)
            EXPECT_EQ(total->units(), *c.units);
    }
}

TEST(Money, RefusesWhatOverflowsInsteadOfWrapping)
{
    // The two ends are not symmetric: the lowest count has no positive counterpart, so even
    // negating it overflows.
    const Money top = Money::fromUnits(std::numeric_limits<qint64>::max());
    const Money bottom = Money::fromUnits(std::numeric_limits<qint64>::min());
    // Kept as callables so that each operation runs, and throws, inside the try below rather than
    // while the table is built.
    const std::function<Money()> refused[] = {
        [&] { return top + Money::fromUnits(1); },
        [&] { return bottom - Money::fromUnits(1); },
        [&] { Money m = top; return m += top; },
        [&] { return -bottom; },
        [&] { return top * 2; },
        [] { return Money::fromDouble(1e15); },
        [] { return Money::fromDouble(1e308); },
        [] { return Money::fromDouble(-1e300); },
        [] { return Money::fromDouble(std::nan("")); },
        [] { return Money::fromVariant(QVariant(QStringLiteral("1e16"))); },
        [] { return Money::fromVariant(QVariant(qint64(1) << 62)); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        try {
            const Money m = refused[i]();
            ADD_FAILURE() << "case " << i << " gave " << m.units();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), 6) << "case " << i;
        }
    }
    // Neighbours of the refused cases that must still work: the two ends together give -1, and a
    // double just under the top is read to the unit.
    EXPECT_EQ((bottom + top).units(), -1);
    EXPECT_EQ(Money::fromDouble(922337203685477.0).units(), 9223372036854770000);
}

TEST(Money, WritesItsOwnDigits)
{
    // toText rounds half away from zero at the decimals asked for and pads beyond four. -50 units
    // show as -0.01, but -49 show as 0.00 without a minus sign. The lowest count must print
    // although its magnitude does not fit a qint64.
    const std::tuple<qint64, int, QString> cases[] = {
        {std::numeric_limits<qint64>::max(), 4, "922337203685477.5807"},
        {std::numeric_limits<qint64>::max(), 2, "922337203685477.58"},
        {std::numeric_limits<qint64>::min(), 2, "-922337203685477.58"},
        {std::numeric_limits<qint64>::min(), 0, "-922337203685478"},
        {26750, 2, "2.68"},
        {-26750, 2, "-2.68"},
        {-49, 2, "0.00"},
        {-50, 2, "-0.01"},
        {5, 6, "0.000500"},
    };
    for (const auto& [units, decimals, text] : cases)
        EXPECT_EQ(Money::fromUnits(units).toText(decimals), text) << units << " " << decimals;
    // Grouping is applied to the rounded digits: 9999950 units are 999.995, which rounds to
    // 1,000.00 and only then needs a separator.
    const std::pair<qint64, QString> grouped[] = {
        {std::numeric_limits<qint64>::min(), "-922,337,203,685,477.58"},
        {-12345675000, "-1,234,567.50"},
        {10000000, "1,000.00"},
        {9999949, "999.99"},
        {9999950, "1,000.00"},
        {-49, "0.00"},
    };
    for (const auto& [units, text] : grouped)
        EXPECT_EQ(Money::fromUnits(units).toText(2, true), text) << units;
    EXPECT_EQ(AmountTooLargeText(QStringLiteral("原值")), QStringLiteral("原值超出允许的范围。"));
}
