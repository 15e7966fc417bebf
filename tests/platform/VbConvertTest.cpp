/*
 * Checks number conversion in both directions: text to double, double to text, and double to a
 * bounded integer. Most tests run a table of inputs with the result wanted. Two sweeps check
 * DecimalText against independent answers instead: the slower DecimalTextByDigits on pseudo-random
 * amounts, and text built from integer cents. The tests share nothing but the range constants, so
 * their order doesn't matter.
 */
#include "platform/VbConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace zcgl;

namespace {

constexpr qint64 kIntMin = -32768, kIntMax = 32767;
constexpr qint64 kLongMin = std::numeric_limits<qint32>::min();
constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();

} // namespace

// Val reads as far as the text still makes a number, and gives 0 if nothing does. White space is
// skipped even between digits, so " 1 2 3" is 123. An exponent without digits is dropped ("1e+x"
// is 1), and 1e400 gives 0, not infinity.
TEST(VbConvert, ValReadsTheLeadingNumber)
{
    // Hex that fits 16 bits is signed: &HFFFF is 65535 - 65536 = -1. A trailing & or a fifth digit
    // widens it to 32 bits, so &HFFFF& stays 65535, while &HFFFFFFFF wraps to -1. &H1FFFFFFFF
    // needs 33 bits and gives 0.
    const struct {
        const char16_t* text;
        double expected;
    } cases[] = {
        {u"", 0},
        {u"abc", 0},
        {u" 1 2 3", 123},
        {u"\t-\n4", -4},
        {u"12ab", 12},
        {u"-3.5x", -3.5},
        {u"+7", 7},
        {u"--5", 0},
        {u".5", 0.5},
        {u"1.2.3", 1.2},
        {u"1,234", 1},
        {u"1e3", 1000},
        {u"1.5D2", 150},
        {u"2E-2", 0.02},
        {u"1e", 1},
        {u"1e+x", 1},
        {u"1e-400", 0},
        {u"1e400", 0},
        {u"&HFF", 255},
        {u"&hff", 255},
        {u"&H7FFF", 32767},
        {u"&HFFFF", -1},
        {u"&H8000", -32768},
        {u"&HFFFF&", 65535},
        {u"&H10000", 65536},
        {u"&HFFFFFFFF", -1},
        {u"&H1FFFFFFFF", 0},
        {u"&HFG", 15},
        {u"&O17", 15},
        {u"&O8", 0},
        {u"&H", 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_DOUBLE_EQ(Val(text), c.expected) << qPrintable(text);
    }
}

// Unlike Val, ParseNumber takes the whole text or nothing. Blanks may surround the number but not
// split it, and a comma needs a digit on both sides within the whole part. Too small a number
// becomes 0; too large a one is refused.
TEST(VbConvert, ParseNumberAcceptsOnlyWholeNumbers)
{
    const struct {
        const char16_t* text;
        double expected;
    } accepted[] = {
        {u"12", 12},
        {u"  -12.5\t", -12.5},
        {u"+.5", 0.5},
        {u"5.", 5},
        {u"1,234.5", 1234.5},
        {u"1,234,567", 1234567},
        {u"-1.5e3", -1500},
        {u"1D2", 100},
        {u"0.1", 0.1},
        {u"1e-400", 0},
    };
    for (const auto& c : accepted) {
        const QString text = QString::fromUtf16(c.text);
        const auto v = ParseNumber(text);
        // Has to stop the test: the next line dereferences the optional, which is undefined when
        // it is empty.
        ASSERT_TRUE(v.has_value()) << qPrintable(text);
        EXPECT_DOUBLE_EQ(*v, c.expected) << qPrintable(text);
    }

    const char16_t* rejected[] = {
        u"", u" ", u"abc", u"12ab", u"1 2", u".", u"-", u"1e", u"1e+", u"--1", u"1..2",
        u",123", u"1,", u"1.2,3", u"1,.5", u"1e400", u"-1e400", u"inf", u"nan", u"&HFF",
    };
    for (const char16_t* t : rejected)
        EXPECT_FALSE(ParseNumber(QString::fromUtf16(t)).has_value()) << qPrintable(QString::fromUtf16(t));
}

TEST(VbConvert, CStrWritesFifteenSignificantDigits)
{
    // Rounding to fifteen digits hides binary noise: 0.1 + 0.2 is stored as 0.30000000000000004
    // and shows as 0.3. A whole part of sixteen digits switches to an exponent, which has a sign
    // and at least two digits.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {1.5e-7, "1.5E-07"},
        {-1.5e-7, "-1.5E-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStr(c.value), QLatin1String(c.expected)) << c.value;
}

// The range is checked after rounding: 32767.5 goes to the even 32768 and is refused, while
// -32768.5 goes to -32768 and fits.
TEST(VbConvert, CIntRoundRoundsHalfToEvenWithinRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 4503599627370497 is 2^52 + 1, where doubles are one apart; rounding by adding 0.5 would land
    // on ...498. 9223372036854775808 is 2^63, one above the largest qint64, yet that maximum
    // converts to the same double, so a plain "greater than" test would let it through.
    const struct {
        double value;
        qint64 min, max;
        std::optional<qint64> expected;
    } cases[] = {
        {2.5, kIntMin, kIntMax, 2},
        {3.5, kIntMin, kIntMax, 4},
        {-2.5, kIntMin, kIntMax, -2},
        {-3.5, kIntMin, kIntMax, -4},
        {0.5, kIntMin, kIntMax, 0},
        {2.4999999, kIntMin, kIntMax, 2},
        {2.5000001, kIntMin, kIntMax, 3},
        {-0.4, kIntMin, kIntMax, 0},
        {32767.4, kIntMin, kIntMax, 32767},
        {32767.5, kIntMin, kIntMax, std::nullopt},
        {-32768.5, kIntMin, kIntMax, -32768},
        {-32768.6, kIntMin, kIntMax, std::nullopt},
        {2147483647.0, kLongMin, kLongMax, 2147483647},
        {2147483647.5, kLongMin, kLongMax, std::nullopt},
        {-2147483648.5, kLongMin, kLongMax, -2147483648LL},
        {4503599627370497.0, 0, std::numeric_limits<qint64>::max(), 4503599627370497LL},
        {9223372036854775808.0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), std::nullopt},
        {-9223372036854775808.0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::min()},
        {nan, kLongMin, kLongMax, std::nullopt},
        {inf, kLongMin, kLongMax, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIntRound(c.value, c.min, c.max), c.expected) << c.value;
}

// Halves are judged on the decimal reading, not the binary value: 2.675 is stored slightly below
// itself and still gives 2.68. A result of zero loses its minus sign, places past the fifteenth
// digit are filled with zeros, and a negative count of decimals works as 0.
TEST(VbConvert, DecimalTextRoundsHalfAwayFromZero)
{
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {3.33335, 4, "3.3334"},
        {2.675, 2, "2.68"},
        {-1.005, 2, "-1.01"},
        {1.005, 2, "1.01"},
        {0.005, 2, "0.01"},
        {0.0049, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {0, 0, "0"},
        {9.995, 2, "10.00"},
        {999.5, 0, "1000"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {0.4, 0, "0"},
        {0.0005, 3, "0.001"},
        {0.00049, 3, "0.000"},
        {1e-20, 2, "0.00"},
        {123.456, 5, "123.45600"},
        {0.1 + 0.2, 2, "0.30"},
        {1.0 / 3, 20, "0.33333333333333300000"},
        {1e20, 2, "100000000000000000000.00"},
        {123456789012.345, 2, "123456789012.35"},
        {-1234.5, -1, "-1235"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalText(c.value, c.decimals), QLatin1String(c.expected)) << c.value << " @" << c.decimals;
}

// The quick path must give the digit-by-digit result everywhere it answers: random amounts
// of every size it takes, and values a hair either side of a half in the last place.
TEST(VbConvert, DecimalTextQuickPathAgreesWithDigitByDigit)
{
    // The fixed seed repeats the same amounts on each run, so a failure can be reproduced.
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = i % 7;
        // Exponents run from -1 to 11 and decimals from 0 to 6. As 13 and 7 share no factor, the
        // loop meets all 91 pairings.
        const double d = mantissa(random) * std::pow(10.0, i % 13 - 1);
        ASSERT_EQ(DecimalText(d, decimals), DecimalTextByDigits(d, decimals)) << d << " @" << decimals;
        // The half cent just above the whole cents of d: 12.347 gives (1234 + 0.5) / 100 = 12.345.
        const double half = (std::floor(std::fabs(d) * 100) + 0.5) / 100;
        // nextafter steps to the adjacent double. For large amounts 1e-9 is less than that step
        // and leaves the half unchanged.
        for (const double near : {std::nextafter(half, 0.0), half, std::nextafter(half, 1e300), half + 1e-9, half - 1e-9})
            ASSERT_EQ(DecimalText(near, 2), DecimalTextByDigits(near, 2)) << near;
    }
}

// Grouping follows the rounded digits, so a carry can open a new group.
TEST(VbConvert, GroupedDecimalTextGroupsTheRoundedWholePart)
{
    const struct {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {0, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {999.995, 2, "1,000.00"},
        {100, 2, "100.00"},
        {123456, 0, "123,456"},
        {-1234567.891, 2, "-1,234,567.89"},
        {1e15, 2, "1,000,000,000,000,000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupedDecimalText(c.value, c.decimals), QLatin1String(c.expected)) << c.value;
}

// Every cent and every half cent in a range that money amounts use: the binary
// value of x.xx5 is often just below it, and that must not round down.
TEST(VbConvert, DecimalTextIsExactForCentsAndHalfCents)
{
    // Integer arithmetic keeps floating-point rounding out of the expected text. The sign is taken
    // first because -5 / 100 is 0 and would lose it; -5 must give "-0.05".
    auto centsText = [](qint64 cents) {
        const QString sign = cents < 0 ? QStringLiteral("-") : QString();
        cents = std::abs(cents);
        return sign + QString::number(cents / 100) + u'.' + QString::number(cents % 100).rightJustified(2, u'0');
    };
    for (qint64 c = -50000; c <= 50000; ++c) {
        ASSERT_EQ(DecimalText(double(c) / 100, 2), centsText(c)) << c;
        // (2c+1)/200 is c/100 + half a cent; it rounds away from zero.
        const qint64 half = 2 * c + 1;
        // For c = 1, 3/200 = 0.015 goes up to 2 cents, c + 1. For c = -1, -1/200 = -0.005 goes
        // down to -1 cent, which is c itself.
        const qint64 roundedAway = half > 0 ? c + 1 : c;
        ASSERT_EQ(DecimalText(double(half) / 200, 2), centsText(roundedAway)) << half << "/200";
    }
}
