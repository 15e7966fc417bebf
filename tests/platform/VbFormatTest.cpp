/*
 * Checks the text that VbFormat makes of a value and a Basic format pattern. Most tests list Case
 * rows and pass them to checkAll, which compares them one by one. The last test sends the same
 * amounts through VbFormat as text and as Money, through VbFormatNumberText, and through a
 * formatted column of a FlexGrid and of a DataTable, and wants the same text from them.
 */
#include "platform/VbFormat.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/DataTable.h"
#include "platform/FlexGrid.h"

using namespace zcgl;

namespace {

// The type inside the QVariant matters as much as its value: the number 5, the text "5" and a date
// can take different ways through the same pattern.
struct Case {
    QVariant value;
    const char16_t* pattern;
    const char16_t* expected;
};

// Taking the array by reference lets N be deduced and keeps the length that the range-for needs; a
// pointer would lose it.
template <std::size_t N>
void checkAll(const Case (&cases)[N])
{
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(VbFormat(c.value, pattern), QString::fromUtf16(c.expected))
            << qPrintable(c.value.toString()) << " with \"" << qPrintable(pattern) << '"';
    }
}

} // namespace

TEST(VbFormat, NumericPlaceholders)
{
    // A 0 place forces a digit and a # place doesn't, but the decimal point stays: 0 under
    // "#,###.##" is just ".". Surplus digits go to the first place, so 1234 under "0-0" is
    // "123-4". A trailing comma divides by 1000, and % multiplies by 100. The minus sign goes
    // before any literal text, and true counts as -1.
    const Case cases[] = {
        {1234.5, u"#,##0.00", u"1,234.50"},
        {-1234.5, u"#,##0.00", u"-1,234.50"},
        {1234567.891, u"#,##0.0000", u"1,234,567.8910"},
        {5, u"#,##0", u"5"},
        {0, u"0.00", u"0.00"},
        {0.004, u"0.00", u"0.00"},
        {-0.004, u"0.00", u"0.00"},
        {12.345, u"###0.00", u"12.35"},
        {1.005, u"0.00", u"1.01"},
        {7, u"0000", u"0007"},
        {3, u"00", u"03"},
        {12345, u"00", u"12345"},
        {1234.5, u"#,###.##", u"1,234.5"},
        {1234, u"#,###.##", u"1,234."},
        {0, u"#,###.##", u"."},
        {1.5, u"0.0#", u"1.5"},
        {1.25, u"0.0#", u"1.25"},
        {12.5, u".00", u"12.50"},
        {1234, u"0-0", u"123-4"},
        {1234567, u"#,##0,", u"1,235"},
        {0.5, u"0%", u"50%"},
        {0.1234, u"0.0%", u"12.3%"},
        {1234.5, u"#,##b.00", u"1,234.50"},
        {-1234.5, u"\"¥\"#,##0.00", u"-¥1,234.50"},
        {5, u"\\#0 \"件\"", u"#5 件"},
        {qint64(123456789012), u"#,##0", u"123,456,789,012"},
        {true, u"0", u"-1"},
    };
    checkAll(cases);
}

TEST(VbFormat, NumericSections)
{
    // The sections serve positive, negative and zero values. Zero is decided after rounding, so
    // 0.004 under "0.00;(0.00);-" takes the third section. The negative section gets the number
    // without its sign; if it is empty, the first one is used and the sign comes back. An escaped
    // semicolon doesn't separate sections.
    const Case cases[] = {
        {5, u"0;(0)", u"5"},
        {-5, u"0;(0)", u"(5)"},
        {0, u"0;(0);\"零\"", u"零"},
        {0.004, u"0.00;(0.00);-", u"-"},
        {-0.004, u"0.00;(0.00)", u"0.00"},
        {-5, u"0;;z", u"-5"},
        {0, u"0;(0);", u"0"},
        {2.5, u"0.0;-0.0;\"零\"", u"2.5"},
        {1, u"0\\;0", u"0;1"},
    };
    checkAll(cases);
}

TEST(VbFormat, ValueKinds)
{
    // Null values and an invalid date give empty text. Text that reads as a number is formatted as
    // one, but with an empty pattern it keeps its form, as "0012" does. Where value and pattern
    // don't suit each other, such as a number under a date pattern, the value is shown plainly.
    // Named formats ignore case.
    const Case cases[] = {
        {QVariant(), u"0.00", u""},
        {QVariant(QMetaType::fromType<double>()), u"0.00", u""},
        {QDate(), u"yyyy-mm-dd", u""},
        {0.1, u"", u"0.1"},
        {1e20, u"", u"1E+20"},
        {7, u"", u"7"},
        {qint64(1234567890123456789), u"", u"1234567890123456789"},
        {true, u"", u"True"},
        {QStringLiteral("1,234.5"), u"#,##0.00", u"1,234.50"},
        {QStringLiteral(" -3 "), u"0.0", u"-3.0"},
        {QStringLiteral("0012"), u"", u"0012"},
        {QStringLiteral("abc"), u"0.00", u"abc"},
        {QStringLiteral("2024-03-05"), u"0.00", u"2024-03-05"},
        {5, u"yyyy-mm-dd", u"5"},
        {0.25, u"yyyy", u"0.25"},
        {QStringLiteral("045"), u"yyyy", u"045"},
        {QDate(2024, 1, 5), u"", u"2024-01-05"},
        {QDateTime(QDate(2024, 1, 5), QTime(8, 30)), u"", u"2024-01-05 08:30:00"},
        {QDate(2024, 1, 5), u"0.00", u"2024-01-05"},
        {1234.5, u"General Number", u"1234.5"},
        {1234.5, u"standard", u"1,234.50"},
        {0.5, u"Percent", u"50.00%"},
    };
    checkAll(cases);
}

TEST(VbFormat, DatePatterns)
{
    // Month 03 and minute 07 differ so that the rows show which one m stands for: the minute after
    // an hour, as in "hh:mm:ss", otherwise the month. n is the minute wherever it stands.
    const QString stamp = QStringLiteral("2024-03-05 14:07:09");
    const Case cases[] = {
        {QStringLiteral("2024-03-05"), u"yyyy年mm月dd日", u"2024年03月05日"},
        {QStringLiteral("2024-01-31"), u"yyyy-mm-dd", u"2024-01-31"},
        {QDate(2024, 1, 5), u"yyyy-mm-dd", u"2024-01-05"},
        {QStringLiteral("2024-3-5"), u"yyyy-mm-dd", u"2024-03-05"},
        {QStringLiteral("2024/3/5"), u"m/d/yy", u"3/5/24"},
        {QStringLiteral("2024-03-05"), u"YYYY-MM-DD", u"2024-03-05"},
        {QStringLiteral("2024-03-05"), u"yyyy\\m", u"2024m"},
        {QStringLiteral("2024-02-30"), u"yyyy-mm-dd", u"2024-02-30"},
        {QStringLiteral("2024-03-05 9:07"), u"h:nn:ss", u"9:07:00"},
        {stamp, u"hh:mm:ss", u"14:07:09"},
        {stamp, u"mm", u"03"},
        {stamp, u"yyyy-mm-dd hh:nn", u"2024-03-05 14:07"},
        {stamp, u"General Date", u"2024-03-05 14:07:09"},
        {QStringLiteral("2024-03-05 00:00:00"), u"General Date", u"2024-03-05"},
        {stamp, u"Short Date", u"2024-03-05"},
        {stamp, u"Long Date", u"2024年3月5日"},
        {stamp, u"Short Time", u"14:07"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 5, 1)), u"yy.m.d h:n:s", u"24.12.31 23:5:1"},
    };
    checkAll(cases);
}

TEST(VbFormat, NumbersBeyondTheDoubleRangeShowOneMark)
{
    // 1e307 is itself a valid double, but % scales it to 1e309, past the limit of about 1.8e308.
    // 1e305 becomes 1e307 and still fits, and a scaling comma makes -1e307 smaller, so those two
    // print their digits.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QVariant value;
        QString pattern;
        QString expected;
    } cases[] = {
        {1e307, "0.00%", "#NUM!"},
        {1e307, "0%", "#NUM!"},
        {-1e307, "0.00%;(0.00%)", "#NUM!"},
        {-1e307, "0.0%", "#NUM!"},
        {1e307, "Percent", "#NUM!"},
        {QStringLiteral("1e307"), "0%", "#NUM!"},
        {inf, "0.00", "#NUM!"},
        {-inf, "", "#NUM!"},
        {std::numeric_limits<double>::quiet_NaN(), "#,##0", "#NUM!"},
        {1e305, "0%", "1" + QString(307, '0') + "%"},   // still in range: every digit
        {-1e307, "0,", "-1" + QString(304, '0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VbFormat(c.value, c.pattern), c.expected) << qPrintable(c.pattern);
}

// An exact amount handed over as text shows on its decimal value at every size the money type
// holds, rounded half away from zero as the amount itself: on the grids of the register, the
// situation table and the change statement as in the general ledger. A double keeps its
// reading: its fifteen digits are all it tells.
TEST(VbFormat, ADecimalTextRoundsOnItsDecimalValueAtAnySize)
{
    const QString money = QStringLiteral("##,##b.00");
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"100000000000.005", "100,000,000,000.01"},
        {"-100000000000.005", "-100,000,000,000.01"},
        {"999999999999.995", "1,000,000,000,000.00"},
        {"4899999999951.305", "4,899,999,999,951.31"},   // a double: …951.30
        {"-4899999999951.305", "-4,899,999,999,951.31"},
        {"4899999999951.3049", "4,899,999,999,951.30"},
        {"12345678901234.565", "12,345,678,901,234.57"},   // a double: …234.60
        {"70368744177663.125", "70,368,744,177,663.13"},
        {"99999999999999.995", "100,000,000,000,000.00"},
        {"123456789012345.675", "123,456,789,012,345.68"},
        {"922337203685477.5807", "922,337,203,685,477.58"},
    };
    FlexGrid grid;
    grid.setColFormat(1, money);
    DataTable table;
    table.setCols(1);
    table.setColFormat(0, money);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text), shown = QString::fromLatin1(c.shown);
        EXPECT_EQ(VbFormat(text, money), shown);
        // The result is dereferenced unchecked, so any row added to the table must be a text that
        // Money can hold. The last row, 922337203685477.5807, is the largest 64-bit integer
        // divided by 10000.
        EXPECT_EQ(VbFormat(*Money::fromText(text), money), shown);
        EXPECT_EQ(VbFormatNumberText(text, money), shown);
        grid.setTextMatrix(1, 1, text);
        EXPECT_EQ(grid.TextDisplay(1, 1), shown);
        table.AddRow({text});
        // AddRow appends, so the row just added is the last one; the grid reuses a single cell
        // instead.
        EXPECT_EQ(table.model()->data(table.model()->index(table.Rows() - 1, 0)).toString(), shown);
    }
    // A double, and a text with more places than the money type keeps, are read as doubles:
    // rounded once, at the pattern's places.
    EXPECT_EQ(VbFormat(4899999999951.305, money), "4,899,999,999,951.30");
    // Rounding twice would show here: 0.12345 to four places is 0.1235, and that to three is
    // 0.124.
    EXPECT_EQ(VbFormat(QStringLiteral("0.12345"), QStringLiteral("0.000")), "0.123");
    EXPECT_EQ(VbFormat(QStringLiteral("1.00005"), QStringLiteral("0.0000")), "1.0001");
    // A pattern that scales the number scales the text's too.
    EXPECT_EQ(VbFormat(QStringLiteral("0.125"), QStringLiteral("0%")), "13%");
    EXPECT_EQ(VbFormat(QStringLiteral("1234567"), QStringLiteral("#,##0,")), "1,235");
    // Text that is no number gives no value, where VbFormat would hand the text back.
    EXPECT_EQ(VbFormatNumberText(QStringLiteral("备注"), money), std::nullopt);
}
