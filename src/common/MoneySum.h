#pragma once
// Exact sums of stored amounts: each value read as whole ten-thousandths and added by
// SQLite's integer sum(), which fails on overflow instead of rounding.
#include <QString>
#include <cmath>

#include "common/MoneySql.h"
#include "platform/DbError.h"
#include "platform/Money.h"

namespace zcgl {

// The same sum as a REAL amount column stores it (StoredUnitsSql), 0 when no row adds to it.
inline QString MoneySumStoredSql(const QString& amount)
{
    return StoredUnitsSql(QStringLiteral("ifnull(%1, 0)").arg(SumMoneySql(amount)));
}

// A stored amount in the money type: from 10^11 on, the whole part exactly and the fraction
// to the cent, as a REAL of 13 places keeps no more.
inline Money StoredMoney(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= 9e14)
        throw DbError(6, QStringLiteral("溢出。"));
    if (std::fabs(amount) < 1e11)
        return Money::fromUnits(std::llround(amount * Money::Scale));
    const double whole = std::trunc(amount);
    return Money::fromUnits(qint64(whole) * Money::Scale + std::llround((amount - whole) * 100) * 100);
}

// Runs work whose statements sum amounts; SQLite's integer overflow is error 6 "溢出。".
template <class Work>
auto WithMoneyOverflow(Work&& work)
{
    try {
        return work();
    } catch (const DbError& e) {
        if (e.description().startsWith(QStringLiteral("integer overflow")))
            throw DbError(6, QStringLiteral("溢出。"));
        throw;
    }
}

}  // namespace zcgl
