#include "common/MoneySql.h"

#include <cmath>
#include <limits>

#include "platform/Database.h"
#include "platform/DbError.h"

namespace zcgl {

QString MoneyUnitsSql(const QString& amount)
{
    // Below 10^11 the scaled double rounds to the right unit; above, its decimal digits
    // are read instead, as the double has too few bits left for the fourth decimal.
    return QStringLiteral("CASE WHEN abs(%1) < 1e11 THEN CAST(round((%1) * 10000) AS INTEGER)"
                          " WHEN (%1) IS NOT NULL THEN CAST(replace(printf('%.4f', %1), '.', '') AS INTEGER) END")
        .arg(amount);
}

QString SumMoneySql(const QString& amount) { return QStringLiteral("sum(%1)").arg(MoneyUnitsSql(amount)); }

QString SumMoneySql(const QStringList& amounts)
{
    QStringList sums;
    for (const QString& amount : amounts)
        sums << QStringLiteral("ifnull(%1, 0)").arg(SumMoneySql(amount));
    return u'(' + sums.join(QStringLiteral(" + ")) + u')';
}

Money MoneyAt(const RowReader& r, int column)
{
    const qint64 units = r.integer(column);
    if (units == std::numeric_limits<qint64>::max() || units == std::numeric_limits<qint64>::min())
        throw DbError(6, QStringLiteral("溢出。"));
    return Money::fromUnits(units);
}

double StoredBalance(Money amount)
{
    // Below 2^46 a double's step is under a cent, so the nearest double reads back as the
    // amount's cents (MoneyUnitsSql); above, a sum of cents may come back a cent off.
    constexpr qint64 cents = qint64(1) << 46;
    if (amount.units() >= cents * Money::Scale || amount.units() <= -cents * Money::Scale)
        throw DbError(6, QStringLiteral("溢出。"));
    return amount.toDouble();
}

}  // namespace zcgl
