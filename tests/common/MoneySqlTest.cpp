#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/MoneySql.h"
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

}  // namespace
