/*
 * Tests how values become display text and how text becomes amounts. Tables of input and expected
 * output cover Format and the routines for nulls, zeros, dates and plain numbers, with values
 * passed as QVariant because the same routine takes money, doubles, integers, text and dates. Bad
 * input is checked through errorOf, which yields the number of the error that the call raises.
 * Only the field readers need a database, and their test creates its own temporary one.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/ErrorOf.h"

#include "common/Formatting.h"
#include "platform/Database.h"

using namespace zcgl;
using zcgl::test::errorOf;

namespace {

// Wraps the amount as Money, so a case takes the money path and not the one for doubles.
QVariant money(double amount) { return QVariant::fromValue(Money::fromDouble(amount)); }


}  // namespace

TEST(Formatting, FormatOfTheProgramsPatterns)
{
    struct Case {
        QVariant value;
        QString pattern;
        QString expected;
    };
    // A 0 in the pattern keeps a place that a # drops: 1234.5 gives 1234.50 with 0.00 but 1,234.5
    // with #,###.##. The amount of 4899999999951.305 is built from text because the nearest double
    // ends in .3046875 and would round to .30, not .31. In dates mm means the month, whereas Qt's
    // own patterns read it as minutes.
    const Case cases[] = {
        {money(1234.5), "0.00", "1234.50"},
        {money(1234.5), "###0.00", "1234.50"},
        {money(1234.5), "#,##0.00", "1,234.50"},
        {money(1234.5), "#,###.##", "1,234.5"},
        {money(1234.5), "#,##b.00", "1,234.50"},   // the grid money pattern
        {money(2.345), "0.00", "2.35"},           // amounts round half away from zero
        {money(-2.345), "#,##0.00", "-2.35"},
        {money(123456789012.34), "#,##0.00", "123,456,789,012.34"},
        {QVariant::fromValue(*Money::fromText("4899999999951.305")), "#,##b.00", "4,899,999,999,951.31"},   // exact
        {money(0.0001), "#,##0.0000", "0.0001"},
        {money(12.5), "", "12.5"},
        {1234.5678, "#,##0.000", "1,234.568"},    // unit price with 3 decimals
        {1234.5, "#,##0", "1,235"},               // quantity with none
        {QStringLiteral("12.5"), "#,##0.0000", "12.5000"},
        {7, "0000", "0007"},
        {QStringLiteral("3"), "00", "03"},
        {QStringLiteral("2007-3-5"), "yyyy-mm-dd", "2007-03-05"},
        {QDate(2007, 3, 5), "Short Date", "2007-03-05"},
        {QVariant(), "#,##0.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), c.expected) << qPrintable(ValueText(c.value)) << " " << qPrintable(c.pattern);
    // The minus sign has to survive although the digit before the point is 0.
    EXPECT_EQ(Format(Money::fromDouble(-0.5), QStringLiteral("0.00")), QStringLiteral("-0.50"));
}

TEST(Formatting, ValueText)
{
    // Doubles are written with at most 15 significant digits, so a third ends after fifteen 3s,
    // and small ones get an exponent of two digits. Text comes back with its blanks, which
    // NullText would trim.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(), ""},
        {0.1, "0.1"},
        {1e-5, "1E-05"},
        {1.0 / 3, "0.333333333333333"},
        {money(12.5), "12.5"},
        {money(-3), "-3"},
        {qint64(42), "42"},
        {true, "True"},
        {QDate(2007, 3, 5), "2007-03-05"},
        {QStringLiteral(" a "), " a "},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ValueText(value), text) << qPrintable(text);
}

// CStr's digits, written out: what a list or print shows of a rate or workload.
TEST(Formatting, PlainNumberTextHasNoExponent)
{
    // The 15 digit limit holds here too, with zeros filling the places after it: 1234567890123456
    // has 16 digits, so it is rounded to 123456789012346 and one 0 is appended.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.425e-5, "0.00001425"},
        {1e-5, "0.00001"},
        {-1.5e-7, "-0.00000015"},
        {1e15, "1000000000000000"},
        {1234567890123456.0, "1234567890123460"},
        {-2.5e20, "-250000000000000000000"},
        {123456789012345.0, "123456789012345"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(PlainNumberText(value), QString::fromLatin1(text)) << value;
}

TEST(Formatting, DateTexts)
{
    EXPECT_EQ(MakeDateText(2007, 3, 5), QStringLiteral("2007-03-05"));
    // Short years are padded to four digits, which keeps the texts in date order when they are
    // sorted as strings.
    EXPECT_EQ(MakeDateText(5, 12, 31), QStringLiteral("0005-12-31"));
    EXPECT_EQ(DateText(QDate(2007, 3, 5)), QStringLiteral("2007-03-05"));
    EXPECT_EQ(DateText(QDate(999, 1, 9)), QStringLiteral("0999-01-09"));
    EXPECT_EQ(DateText(QDate()), QString());
    // A year of five digits or a month of three does not fit the text form and raises error 5.
    EXPECT_EQ(errorOf([] { MakeDateText(10000, 1, 1); }), 5);
    EXPECT_EQ(errorOf([] { MakeDateText(2007, 100, 1); }), 5);
}

TEST(Formatting, FormatNonZeroAndFormatNumText)
{
    // Zero is judged by the number that the text begins with, so abc counts as 0 and gives an
    // empty text, while 12abc counts as 12 and comes back unchanged.
    const std::pair<QVariant, QString> nonZero[] = {
        {QVariant(), ""},
        {0, ""},
        {QStringLiteral("0.00"), ""},
        {QStringLiteral("abc"), ""},   // no number reads as zero
        {money(0), ""},
        {money(0.5), "0.50"},
        {1234.5, "1,234.50"},
        {-3, "-3.00"},
        {QStringLiteral("12abc"), "12abc"},   // not zero, but no number to format
    };
    for (const auto& [value, expected] : nonZero)
        EXPECT_EQ(FormatNonZero(value, QStringLiteral("#,##0.00")), expected) << qPrintable(ValueText(value));

    // Zero is decided by what the pattern would show: 0.001 rounds to 0.00 and so gives a bare 0.
    // Blank text is treated the same way.
    const std::tuple<QString, QString, QString> numText[] = {
        {"", "#,##0.00", "0"},
        {"  ", "#,##0.00", "0"},
        {"0.001", "#,##0.00", "0"},
        {"1234.5", "#,##0.00", "1,234.50"},
        {"-0.5", "0.00", "-0.50"},
        {"12", "0000", "0012"},
    };
    for (const auto& [text, pattern, expected] : numText)
        EXPECT_EQ(FormatNumText(text, pattern), expected) << qPrintable(text) << " " << qPrintable(pattern);
}

TEST(Formatting, NullSafeTexts)
{
    // Unlike ValueText, this writes 1e-5 without an exponent. Zero in whatever form gives an empty
    // text, and a missing 0 before the point is added.
    const std::pair<QVariant, QString> numTexts[] = {
        {QVariant(), ""},
        {0, ""},
        {QStringLiteral("0.0"), ""},
        {1.5, "1.5"},
        {-12, "-12"},
        {0.25, "0.25"},
        {QStringLiteral(".25"), "0.25"},
        {QStringLiteral("-.5"), "-0.5"},
        {QStringLiteral(" 12 "), "12"},
        {1e-5, "0.00001"},
        {money(0.5), "0.5"},
    };
    for (const auto& [value, expected] : numTexts)
        EXPECT_EQ(NumText(value), expected) << qPrintable(ValueText(value));

    const std::pair<QVariant, QString> nullTexts[] = {
        {QVariant(), ""},
        {QStringLiteral(" 桌子 "), "桌子"},
        {QStringLiteral("\u3000全角\u3000"), "\u3000全角\u3000"},   // only ASCII blanks are trimmed
        {12.0, "12"},
    };
    for (const auto& [value, expected] : nullTexts)
        EXPECT_EQ(NullText(value), expected) << qPrintable(ValueText(value));
}

TEST(Formatting, CurOf)
{
    // Null, empty and blank input count as 0, and grouping commas are accepted. Amounts keep four
    // decimals, so 3.33335 becomes 3.3334.
    const std::pair<QVariant, double> cases[] = {
        {QVariant(), 0},
        {QString(), 0},
        {QStringLiteral("   "), 0},
        {QStringLiteral(" 12.345 "), 12.345},
        {QStringLiteral("1,234.5"), 1234.5},
        {3.33335, 3.3334},
        {qint64(7), 7},
        {money(-2.5), -2.5},
    };
    for (const auto& [value, amount] : cases)
        EXPECT_EQ(CurOf(value), Money::fromDouble(amount)) << qPrintable(ValueText(value));
    // Text that is no number raises error 13 here, whereas FormatNonZero reads it as zero.
    EXPECT_EQ(errorOf([] { CurOf(QStringLiteral("abc")); }), 13);
}

TEST(Formatting, FieldNumAndFieldText)
{
    // Declared first, so that it is destroyed last: the recordset and the connection go before the
    // directory with the database file is removed.
    QTemporaryDir dir;
    auto conn = Connection::open(dir.filePath("f.db"), Connection::Mode::CreateIfMissing);
    conn->ExecuteScript("CREATE TABLE t (n REAL, i INTEGER, s TEXT, bad TEXT, z TEXT);"
                        "INSERT INTO t VALUES (10.5, 3, ' 12.5', 'abc', NULL);");
    Recordset rs;
    rs.Open(conn, "SELECT * FROM t");
    // FieldNum skips the leading blank of the text column, while FieldText keeps it. NULL reads as
    // 0 and as an empty text.
    const std::tuple<QString, double, QString> cases[] = {
        {"n", 10.5, "10.5"},
        {"i", 3, "3"},
        {"s", 12.5, " 12.5"},
        {"z", 0, ""},
    };
    for (const auto& [field, number, text] : cases) {
        EXPECT_EQ(FieldNum(rs, field), number) << qPrintable(field);
        EXPECT_EQ(FieldText(rs, field), text) << qPrintable(field);
    }
    EXPECT_EQ(errorOf([&] { FieldNum(rs, "bad"); }), 13);
    EXPECT_EQ(errorOf([&] { FieldText(rs, "nosuch"); }), DbErr::NoSuchField);
}

TEST(Formatting, TextCleanUps)
{
    // Blanks go from the second character on, so a leading one stays, as in " a b c", which
    // becomes " abc". A full-width blank is not touched, and #Error is turned into an empty text.
    const std::pair<QString, QString> blanks[] = {
        {"#Error", ""}, {"", ""}, {" a b c", " abc"}, {"a b ", "ab"}, {"单 位　名", "单位　名"},
    };
    for (const auto& [text, expected] : blanks)
        EXPECT_EQ(StripLaterBlanks(text), expected) << qPrintable(text);

    // Only an ASCII asterisk between full-width brackets is the mark. It is removed wherever it
    // occurs, while the all-ASCII and the all-full-width forms stay.
    const std::pair<QString, QString> marks[] = {
        {"某单位（*）", "某单位"}, {"（*）甲（*）乙", "甲乙"}, {"某单位(*)", "某单位(*)"}, {"某单位（＊）", "某单位（＊）"},
    };
    for (const auto& [text, expected] : marks)
        EXPECT_EQ(StripStarMark(text), expected) << qPrintable(text);
}
