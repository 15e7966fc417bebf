#pragma once
// Exact sums of stored amounts: each value read as whole ten-thousandths and added by
// SQLite's integer sum(), which fails on overflow instead of rounding.
#include <QString>

#include "common/MoneySql.h"
#include "platform/DbError.h"
#include "platform/Money.h"

namespace zcgl {

// The same sum as a REAL amount column stores it (StoredUnitsSql), 0 when no row adds to it.
inline QString MoneySumStoredSql(const QString& amount)
{
    return StoredUnitsSql(QStringLiteral("ifnull(%1, 0)").arg(SumMoneySql(amount)));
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
