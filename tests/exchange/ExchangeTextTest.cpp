/*
 * Pins down the text form that exchange packages give to database values, in both directions.
 * Values are rendered to text by kind, peers' text is converted back or refused, and a profile of
 * sections and keys is parsed from encoded lines. The two directions are not mirror images: a
 * Boolean -1 goes out as "1" and "1" comes back as -1, while a missing Real goes out as "null" and
 * a blank one is read back as null. The tests share no state and need no database, and the
 * table-driven ones print the failing text.
 */
#include <QStringDecoder>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>

#include "exchange/ExchangeText.h"
#include "platform/AnsiText.h"

using namespace zcgl;

TEST(ExchangeText, ValueRendering)
{
    // The kind decides the form, not the variant's own type: a midnight time is dropped from a
    // string rendered as Date. A variant holding a null QString still counts as text and gives an
    // empty string, whereas a variant without a value gives "null". The word "null" stored as text
    // renders the same way, so the two cannot be told apart in the output.
    struct Case {
        QVariant value;
        ExchangeKind kind;
        const char* text;
    } cases[] = {
        {QVariant(), ExchangeKind::Boolean, "0"},  // Boolean is tested before Null
        {QVariant(-1), ExchangeKind::Boolean, "1"},
        {QVariant(1), ExchangeKind::Boolean, "1"},
        {QVariant(0), ExchangeKind::Boolean, "0"},
        {QVariant(), ExchangeKind::Text, "null"},
        {QVariant(), ExchangeKind::Real, "null"},
        {QVariant(QString()), ExchangeKind::Text, ""},
        {QVariant(QStringLiteral("null")), ExchangeKind::Text, "null"},
        {QVariant(1200.5), ExchangeKind::Real, "1200.5"},
        {QVariant(1234567.25), ExchangeKind::Real, "1234567.25"},
        {QVariant(3.0), ExchangeKind::Real, "3"},
        {QVariant(-0.1), ExchangeKind::Real, "-0.1"},
        {QVariant(qint64(42)), ExchangeKind::Integer, "42"},
        {QVariant(QStringLiteral("2007-05-01")), ExchangeKind::Date, "2007-05-01"},
        {QVariant(QStringLiteral("2007-05-01 00:00:00")), ExchangeKind::Date, "2007-05-01"},
        {QVariant(QStringLiteral("2007-05-01 13:05:09")), ExchangeKind::Date, "2007-05-01 13:05:09"},
        {QVariant(QDate(2007, 5, 1)), ExchangeKind::Text, "2007-05-01"},
        {QVariant(QDateTime(QDate(2007, 5, 1), QTime(8, 0))), ExchangeKind::Text, "2007-05-01 08:00:00"},
        {QVariant(QStringLiteral("电脑")), ExchangeKind::Text, "电脑"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExchangeValueText(c.value, c.kind), QString::fromUtf8(c.text)) << c.text;
    // Outer blanks go, but the separators and the cells between them stay as they are.
    EXPECT_EQ(ExchangeRowText(u"  a,b,c  "), u"a,b,c");
}

TEST(ExchangeText, ConversionTakesPeersFormsAndRefusesTheRest)
{
    // The refused flag decides, not an invalid expected value: the blank Real has an invalid
    // expected value too, yet it must be accepted and come back as null. Integers may carry a zero
    // fraction, so "-3.0" gives -3 while "3.5" is refused. Dates need the year first and a day
    // that exists.
    struct Case {
        const char* text;
        ExchangeKind kind;
        QVariant expected;  // invalid: refused
        bool refused = false;
    } cases[] = {
        {"12", ExchangeKind::Integer, QVariant(qint64(12))},
        {"-3.0", ExchangeKind::Integer, QVariant(qint64(-3))},
        {"3.5", ExchangeKind::Integer, {}, true},
        {"abc", ExchangeKind::Integer, {}, true},
        {"1200.5", ExchangeKind::Real, QVariant(1200.5)},
        {"1.5E+3", ExchangeKind::Real, QVariant(1500.0)},
        {"1,5", ExchangeKind::Real, {}, true},
        {"inf", ExchangeKind::Real, {}, true},
        {"  ", ExchangeKind::Real, QVariant()},
        {"2007-5-1", ExchangeKind::Date, QVariant(QStringLiteral("2007-05-01"))},
        {"2007/05/01", ExchangeKind::Date, QVariant(QStringLiteral("2007-05-01"))},
        {"2007.5.1 8:30", ExchangeKind::Date, QVariant(QStringLiteral("2007-05-01 08:30:00"))},
        {"2007-05-01 00:00:00", ExchangeKind::Date, QVariant(QStringLiteral("2007-05-01"))},
        {"2007-02-30", ExchangeKind::Date, {}, true},
        {"01/05/2007", ExchangeKind::Date, {}, true},
        {"1", ExchangeKind::Boolean, QVariant(-1)},
        {"0", ExchangeKind::Boolean, QVariant(0)},
        {"yes", ExchangeKind::Boolean, {}, true},
        {" a b ", ExchangeKind::Text, QVariant(QStringLiteral(" a b "))},
    };
    for (const Case& c : cases) {
        // Two levels of absence: an empty optional means the text was refused, an optional holding
        // a null variant means it was blank.
        const auto v = ExchangeConvert(QString::fromUtf8(c.text), c.kind);
        if (c.refused) {
            EXPECT_FALSE(v.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->isNull(), c.expected.isNull()) << c.text;
        // Compared as text, so 1.5E+3 matches 1500 by value and the variant's type goes unchecked.
        if (!c.expected.isNull())
            EXPECT_EQ(v->toString(), c.expected.toString()) << c.text;
    }
}

// Plain decimals are read on a quicker road than Qt's conversion: both give the same double,
// and what Qt refuses stays refused.
TEST(ExchangeText, RealsReadAsQtReadsThem)
{
    // The list goes for the limits of a hand-written reader: more digits than 64 bits hold,
    // 9007199254740993 (2^53 + 1, which no double represents), the smallest positive double, bare
    // signs and points, and fullwidth digits.
    for (const char* text : {"0", "-0", "007", "12.5", "-3.25", "0.1", "123456789012345678901234567890", "1.",
                             ".5", "-.5", "1.2.3", "--1", "1-", "-", "9007199254740993", "0.30000000000000004",
                             "1e5", "+7", "１２", "1 2", "4.9406564584124654e-324", "179769313486231570000000000000"}) {
        bool ok = false;
        const double qt = QString::fromUtf8(text).toDouble(&ok);
        const auto v = ExchangeConvert(QString::fromUtf8(text), ExchangeKind::Real);
        ASSERT_EQ(v.has_value(), ok && std::isfinite(qt)) << text;
        // Comparing the bits also tells -0 from 0, which == would treat as equal.
        if (v)
            EXPECT_EQ(std::bit_cast<quint64>(v->toDouble()), std::bit_cast<quint64>(qt)) << text;
    }
}

TEST(ExchangeText, ProfileReaderFindsKeysPerSectionWithoutCaseAndReadsLongValuesWhole)
{
    const QString longValue = QString(600, QChar(0x4e2d)) + QStringLiteral(",x");  // 1 202 bytes
    // Blanks around section names, keys and values, a repeated key and two lines without a usable
    // key are mixed in on purpose.
    const QStringList lines{"[Version]",        "Version =0",       "CyName=报废报损报批单",
                            " [ Reference ] ",  "tablenumer =2",    "HdTableName0 = H ",
                            "[DatasHd0]",       "datacount=1",      "RsHd1=" + longValue + " ",
                            "RsHd1=second",     "[DatasDtl0]",      "DATACOUNT=7",
                            "no equals sign",   "=nokey",           "RsDtl1=a=b",
                            "Ｋ1=upper",        "ｋ1=lower"};
    const ExchangeProfile p = ExchangeProfile::parse(AnsiLinesBytes(lines));
    EXPECT_EQ(p.value("version", "cyname"), "报废报损报批单");
    EXPECT_EQ(p.value("Reference", "TABLENUMER"), "2");
    EXPECT_EQ(p.value("Reference", "HdTableName0"), "H");
    EXPECT_EQ(p.value("DatasHd0", "datacount"), "1");
    EXPECT_EQ(p.value("DatasDtl0", "datacount"), "7");
    // The first of two equal keys wins, and the blank after the long value is trimmed.
    EXPECT_EQ(p.value("DatasHd0", "RsHd1"), longValue);
    // The line splits at its first equals sign, so later ones belong to the value.
    EXPECT_EQ(p.value("DatasDtl0", "RsDtl1"), "a=b");
    EXPECT_EQ(p.value("Reference", "datacount"), "");
    EXPECT_FALSE(p.contains("Nowhere", "x"));
    EXPECT_TRUE(p.contains("DatasHd0", "RSHD1"));
    // Only ASCII letters fold, as in the names of the data file's tables and columns.
    EXPECT_EQ(p.value("DatasDtl0", "Ｋ1"), "upper");
    // If fullwidth letters folded as well, both lines would be one key and this lookup would find
    // "upper".
    EXPECT_EQ(p.value("DatasDtl0", "ｋ1"), "lower");
}

TEST(ExchangeText, TextIsGb18030WithCrLf)
{
    // The last line gets its line end too, so the empty third string shows up as a second CRLF.
    const QByteArray bytes = AnsiLinesBytes({"[Version]", "UnitCode=单位", ""});
    EXPECT_TRUE(bytes.startsWith("[Version]\r\nUnitCode="));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    QStringDecoder gb("GB18030");
    EXPECT_EQ(QString(gb.decode(bytes)), "[Version]\r\nUnitCode=单位\r\n\r\n");
    EXPECT_EQ(bytes.size(), 9 + 2 + 9 + 4 + 2 + 2);  // 单位 takes two bytes a character
}
