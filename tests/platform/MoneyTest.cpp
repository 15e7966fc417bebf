#include <gtest/gtest.h>

#include "platform/Money.h"

using namespace zcgl;

TEST(Money, RoundsHalfAwayFromZero)
{
    const std::pair<double, qint64> at4[] = {
        {3.33335, 33334}, {-3.33335, -33334}, {0.00005, 1}, {0.00004, 0}, {1.1, 11000}, {123456789.12345, 1234567891235},
    };
    for (const auto& [value, units] : at4)
        EXPECT_EQ(Money::fromDouble(value).units(), units) << value;

    const std::pair<double, double> at2[] = {{2.675, 2.68}, {-2.675, -2.68}, {1.004, 1.0}, {0.005, 0.01}, {-0.0049, 0}};
    for (const auto& [value, rounded] : at2)
        EXPECT_EQ(Money::fromDouble(value).round2(), Money::fromDouble(rounded)) << value;
}

TEST(Money, SumsStayExact)
{
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += Money::fromDouble(0.1);
    EXPECT_EQ(total, Money::fromDouble(100));
    EXPECT_EQ((Money::fromDouble(10) / 3).toText(4), "3.3333");
    EXPECT_EQ((Money::fromDouble(-1.5) * 3).toText(), "-4.50");
}

TEST(Money, ReadsDatabaseValuesAndText)
{
    EXPECT_TRUE(Money::fromVariant(QVariant()).isZero());
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("12.5元"))), Money::fromDouble(12.5));
    EXPECT_EQ(Money::fromVariant(QVariant(7LL)), Money::fromDouble(7));
    EXPECT_EQ(Money::fromText(QStringLiteral(" 1,234.56 ")), Money::fromDouble(1234.56));
    EXPECT_FALSE(Money::fromText(QStringLiteral("12元")).has_value());
}
