#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "AccountSetFixture.h"
#include "common/MoneySql.h"
#include "common/MoneySum.h"
#include "platform/DbError.h"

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
// ten-thousandths too, whether worked out here or in a statement; from 2^46 yuan on a
// column no longer holds the cents and the amount is refused.
TEST_F(MoneySqlTest, AStoredAmountIsTheNearestDoubleOrRefused)
{
    const struct {
        const char* amount;
        bool fits;
    } cases[] = {
        {"9000000025000.26", true},   {"-9000000025000.26", true},   {"123456789012.3457", true},
        {"900719925474.0993", true},  {"70368744177663.99", true},   {"-70368744177663.99", true},
        {"70368744177664.00", false}, {"-70368744177664.00", false}, {"489999999999999.51", false},
        {"922337203685477.5807", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const Money m = *Money::fromText(QString::fromLatin1(c.amount));
        const double nearest = std::strtod(c.amount, nullptr);
        EXPECT_EQ(FitsStoredColumn(m), c.fits);
        EXPECT_EQ(m.toDouble(), nearest);
        EXPECT_EQ(scalar("SELECT " + StoredUnitsSql(QString::number(m.units()))).toDouble(), nearest);
        if (c.fits)
            EXPECT_EQ(StoredBalance(m), nearest);
        else
            EXPECT_THROW(StoredBalance(m), DbError);
    }
}

// A stored REAL reads to the ten-thousandth below 10^11, to the cent above, and as error 6
// where the money type could not hold it.
TEST(StoredMoney, ReadsWhatTheColumnCanHoldAndRefusesTheRest)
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
            const Money m = StoredMoney(c.stored);
            EXPECT_EQ(m.toText(4), c.read ? QString::fromUtf8(c.read) : QString("error 6"));
        } catch (const DbError& e) {
            EXPECT_EQ(c.read, nullptr);
            EXPECT_EQ(e.number(), 6);
        }
    }
}

}  // namespace
