#include "common/MoneySql.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Database.h"
#include "platform/DbError.h"

namespace zcgl {

QString MoneyUnitsSql(const QString& amount)
{
    // Below 10^11 the scaled double rounds to the right unit; above, the double has too few
    // bits left for the fourth decimal, so its cents are read (amounts kept there have two).
    return QStringLiteral("CASE WHEN abs(%1) < 1e11 THEN CAST(round((%1) * 10000) AS INTEGER)"
                          " WHEN (%1) IS NOT NULL THEN CAST(replace(printf('%.2f', %1), '.', '') AS INTEGER) * 100 END")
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
    // The nearest double to the decimal amount: units / Scale in doubles can miss it by more
    // than a cent's worth once the units pass 2^53.
    const qint64 units = amount.units() < 0 ? -amount.units() : amount.units();
    const QByteArray text = (amount.units() < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(units / Money::Scale)
                            + '.' + QByteArray::number(units % Money::Scale).rightJustified(4, '0');
    return std::strtod(text.constData(), nullptr);
}

}  // namespace zcgl
