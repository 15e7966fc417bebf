#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "AccountSetFixture.h"
#include "common/Formatting.h"
#include "common/MoneySql.h"
#include "platform/DbError.h"
#include "support/BareConnection.h"

using namespace zcgl;

namespace {

using MoneySqlTest = test::AccountSetFixture;

// The sums of amount columns added in one SQL figure: each sum alone fits the money type,
// their total may not, and then the figure is error 6, never the range's end shown as
// an amount.
TEST_F(MoneySqlTest, SumsThatOverflowOnlyWhenAddedAreOverflow)
{
    exec("CREATE TEMP TABLE amounts (a REAL, b REAL)");
    const auto total = [](const QStringList& columns) {
        Money m;
        DataConn->ForEachRow(QStringLiteral("SELECT %1 FROM amounts").arg(SumMoneySql(columns)), {},
                             [&](const RowReader& r) { m = MoneyAt(r, 0); });
        return m;
    };
    const struct {
        double a, b;
        const char* sum;   // nullptr: error 6
    } cases[] = {
        {500000000000000.0, 400000000000000.0, "900000000000000.00"},
        {500000000000000.0, 500000000000000.0, nullptr},
        {-500000000000000.0, -500000000000000.0, nullptr},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM amounts");
        exec("INSERT INTO amounts VALUES (?, ?)", {c.a, c.b});
        EXPECT_EQ(total({"a"}), Money::fromDouble(c.a));
        EXPECT_EQ(total({"b"}), Money::fromDouble(c.b));
        try {
            const Money m = total({"a", "b"});
            EXPECT_EQ(m.toText(2), c.sum ? QString::fromUtf8(c.sum) : QString("error 6")) << c.a;
        } catch (const DbError& e) {
            EXPECT_EQ(c.sum, nullptr) << c.a;
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), "溢出。");
        }
    }
}

// A column with nothing to add counts as zero in the figure, not as making it empty.
TEST_F(MoneySqlTest, AnEmptyColumnAddsNothingToTheOthers)
{
    exec("CREATE TEMP TABLE amounts (a REAL, b REAL)");
    exec("INSERT INTO amounts VALUES (1.5, NULL)");
    DataConn->ForEachRow(QStringLiteral("SELECT %1 FROM amounts").arg(SumMoneySql(QStringList{"a", "b"})), {},
                         [](const RowReader& r) { EXPECT_EQ(MoneyAt(r, 0).toText(2), "1.50"); });
}

// What a REAL column stores for an amount is the double nearest it, past 2^53
// ten-thousandths too, whether worked out here or in a statement; from 10^11 on, that of the
// amount rounded to the cent; from 2^46 yuan on a column no longer holds the cents and the
// amount is refused.
TEST_F(MoneySqlTest, AStoredAmountIsTheNearestDoubleOrRefused)
{
    const struct {
        const char* amount;
        bool fits;
        const char* stored = nullptr;   // where it is not the amount itself
    } cases[] = {
        {"9000000025000.26", true},   {"-9000000025000.26", true},   {"123456789012.3457", true, "123456789012.35"},
        {"900719925474.0993", true, "900719925474.10"},  {"70368744177663.99", true},   {"-70368744177663.99", true},
        {"99999999999.9999", true},   {"-100000000000.0050", true, "-100000000000.01"},
        {"70368744177664.00", false}, {"-70368744177664.00", false}, {"489999999999999.51", false},
        {"922337203685477.5807", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const Money m = *Money::fromText(QString::fromLatin1(c.amount));
        const double stored = std::strtod(c.stored ? c.stored : c.amount, nullptr);
        EXPECT_EQ(FitsStoredColumn(m), c.fits);
        EXPECT_EQ(m.toDouble(), std::strtod(c.amount, nullptr));
        if (c.fits) {
            EXPECT_EQ(scalar("SELECT " + StoredUnitsSql(QString::number(m.units()))).toDouble(), stored);
            EXPECT_EQ(StoredBalance(m), stored);
            EXPECT_EQ(scalar("SELECT ?", {QVariant::fromValue(m)}).toDouble(), stored);   // an amount bound
        } else {
            EXPECT_THROW(StoredBalance(m), DbError);
        }
    }
}

namespace {

// The C++ reading, called from the statement that reads the same double in SQL.
void cppUnits(sqlite3_context* context, int, sqlite3_value** arguments)
{
    try {
        sqlite3_result_int64(context, Money::fromDouble(sqlite3_value_double(arguments[0])).units());
    } catch (const DbError&) {
        sqlite3_result_null(context);
    }
}

}  // namespace

// A stored double reads alike in a statement and in C++: ten million doubles with a tie at
// the fifth decimal, of one to fifteen digits and either sign, and doubles about 10^11, 10^12
// and 10^13 in steps of half a ten-thousandth.
TEST_F(MoneySqlTest, AStatementReadsAStoredDoubleAsCppDoes)
{
    test::BareConnection sql(QStringLiteral(":memory:"));
    ASSERT_EQ(sqlite3_create_function_v2(sql.db(), "cpp_units", 1, SQLITE_UTF8, nullptr, cppUnits, nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Ten million doubles from a cross join of 10 000 seeds and 1 000 kinds: a kind is a
    // number of digits and a sign, or a power of ten to stand beside.
    sql.exec("CREATE TEMP TABLE seeds AS WITH RECURSIVE i(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM i WHERE n < 9999) "
             "SELECT n FROM i");
    sql.exec("CREATE TEMP TABLE kinds AS SELECT n AS m, 1 - 2 * (n / 500) AS sign, "
             "CASE WHEN n % 10 < 7 THEN 0 WHEN n % 10 = 7 THEN 1e11 WHEN n % 10 = 8 THEN 1e12 ELSE 1e13 END AS base, "
             "CAST(substr('1000000000000000', 1, 2 + n / 10 % 15) AS INTEGER) AS ten FROM seeds WHERE n < 1000");
    const QString doubles = QStringLiteral(
        "WITH x(v) AS (SELECT sign * CASE WHEN base = 0 THEN (h % ten * 10 + 5) / 100000.0 "
        "ELSE base + (h % 4000001 - 2000000) / 20000.0 END "
        "FROM (SELECT sign, base, ten, (s.n * 1000 + m) * 2654435761 % 4294967291 * 1000003 + s.n AS h "
        "FROM seeds AS s, kinds)) ");
    const QStringList differing =
        sql.row(doubles + QStringLiteral("SELECT count(*), printf('%!.17g', min(v)) FROM x WHERE %1 IS NOT cpp_units(v)")
                              .arg(MoneyUnitsSql(QStringLiteral("v"))));
    ASSERT_EQ(differing.size(), 2);
    EXPECT_EQ(differing[0], "0") << "first: " << differing[1].toStdString();
}

// An amount stored as text, as an older program or another unit may have left it, reads one
// way in a statement and in C++: as val() takes its leading number (blanks anywhere count for
// nothing, E or D opens an exponent, &H a whole number), on its decimal value rounded at the
// fourth decimal; and as ccur() takes the whole text, or refuses it alike (a type mismatch
// has the data layer's number in a statement, the language's in C++).
TEST_F(MoneySqlTest, AnAmountStoredAsTextReadsOneWayInAStatementAndInCpp)
{
    const auto read = [](const std::function<Money()>& reading) {
        try {
            return reading().toText(4);
        } catch (const DbError& e) {
            return QStringLiteral("error %1").arg(e.number() == DbErr::TypeMismatch ? 13 : e.number());
        }
    };
    const struct {
        const char* text;
        const char* val;    // the leading number
        const char* ccur;   // the whole text; nullptr: not asked, its double holds the cent from 10^11 on
    } cases[] = {
        {"12 34", "1234.0000", "error 13"},
        {"1d5", "100000.0000", "100000.0000"},
        {"2.5E-3", "0.0025", "0.0025"},
        {"0.123449999999999999", "0.1234", "0.1234"},   // a double would make it 0.12345
        {"4899999999951.305", "4899999999951.3050", nullptr},
        {"4899999999951.31", "4899999999951.3100", "4899999999951.3100"},
        {" 12\t3.5\n", "123.5000", "error 13"},
        {"-1 2.5元", "-12.5000", "error 13"},
        {"1,234.5", "1.0000", "1234.5000"},
        {"+.5", "0.5000", "0.5000"},
        {"-0.00005", "-0.0001", "-0.0001"},
        {"1e", "1.0000", "error 13"},
        {"&H10", "16.0000", "error 13"},
        {"&o17", "15.0000", "error 13"},
        {"abc", "0.0000", "error 13"},
        {"１２", "0.0000", "error 13"},
        {"1e15", "error 6", "error 6"},
    };
    exec("CREATE TEMP TABLE stored (t TEXT, r REAL)");
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        exec("DELETE FROM stored");
        exec("INSERT INTO stored VALUES (?, ?)", {text, text});
        for (const char* column : {"t", "r"}) {   // a REAL column keeps a text that is no number as it is
            const QVariant stored = scalar(QStringLiteral("SELECT %1 FROM stored").arg(column));
            const QString sql = read([&] {
                Money m;
                DataConn->ForEachRow(QStringLiteral("SELECT %1 FROM stored").arg(MoneyUnitsSql(column)), {},
                                     [&](const RowReader& r) { m = MoneyAt(r, 0); });
                return m;
            });
            EXPECT_EQ(sql, read([&] { return Money::fromVariant(stored); })) << column;
            if (stored.typeId() == QMetaType::QString)
                EXPECT_EQ(sql, QString::fromUtf8(c.val)) << column;
        }
        if (!c.ccur)
            continue;
        EXPECT_EQ(read([&] { return Money::fromDouble(scalar("SELECT ccur(t) FROM stored").toDouble()); }),
                  QString::fromUtf8(c.ccur));
        EXPECT_EQ(read([&] { return CurOf(text); }), QString::fromUtf8(c.ccur));
    }
}

// A double reads to the ten-thousandth below 10^11, to the cent above, and as error 6 where
// the money type could not hold it; in a statement, Null stays Null and error 6 stops it.
TEST_F(MoneySqlTest, ADoubleReadsWhatTheColumnCanHoldAndRefusesTheRest)
{
    const struct {
        double stored;
        const char* read;   // nullptr: error 6
    } cases[] = {
        {1234.5678, "1234.5678"},
        {123456789012.34, "123456789012.3400"},
        {899999999999999.0, "899999999999999.0000"},
        {9.3e14, nullptr},   // past the money type's 922337203685477.58
        {-1e15, nullptr},
        {1e300, nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
        {std::nan(""), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        try {
            const Money m = Money::fromDouble(c.stored);
            EXPECT_EQ(m.toText(4), c.read ? QString::fromUtf8(c.read) : QString("error 6"));
        } catch (const DbError& e) {
            EXPECT_EQ(c.read, nullptr);
            EXPECT_EQ(e.number(), 6);
        }
        if (std::isfinite(c.stored)) {
            try {
                const QVariant units = scalar("SELECT " + MoneyUnitsSql("?"), {c.stored});
                EXPECT_EQ(Money::fromUnits(units.toLongLong()).toText(4), c.read ? QString::fromUtf8(c.read) : QString("error 6"));
            } catch (const DbError& e) {
                EXPECT_EQ(c.read, nullptr);
                EXPECT_EQ(e.number(), 6);
            }
        }
    }
    EXPECT_TRUE(scalar("SELECT " + MoneyUnitsSql("NULL")).isNull());
}

}  // namespace
