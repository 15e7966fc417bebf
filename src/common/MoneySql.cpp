/*
 * Builds the SQL that adds amounts as whole ten-thousandths, reads the figures back as Money and
 * guards their way into REAL columns. StoredLimitUnits is the one limit behind both the C++ test
 * (FitsStoredColumn) and the SQL test (BeyondStoredSql), so the two refuse the same amounts.
 * StoredBalance and StoredDeptClassBalance check a single figure before converting it; a set-based
 * writer calls FirstBeyondStored before its update instead.
 */
#include "common/MoneySql.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/BooksWrite.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "shell/DataAccess.h"

namespace zcgl {

QString MoneyUnitsSql(const QString& amount) { return QStringLiteral("money_units(%1)").arg(amount); }

QString SumMoneySql(const QString& amount) { return QStringLiteral("sum(%1)").arg(MoneyUnitsSql(amount)); }

QString SumMoneySql(const QStringList& amounts)
{
    QStringList sums;
    for (const QString& amount : amounts)
        sums << QStringLiteral("ifnull(%1, 0)").arg(SumMoneySql(amount));
    // Each sum has its own ifnull because Null plus a number is Null: one amount without rows
    // would wipe out the others. The list must not be empty, as "()" is no SQL expression.
    return u'(' + sums.join(QStringLiteral(" + ")) + u')';
}

Money MoneyAt(const RowReader& r, int column)
{
    const qint64 units = r.integer(column);
    if (units == std::numeric_limits<qint64>::max() || units == std::numeric_limits<qint64>::min())
        throw DbError(6, QStringLiteral("溢出。"));
    return Money::fromUnits(units);
}

Money StoredMoneyAt(const RowReader& r, int column) { return Money::fromVariant(r.value(column)); }

namespace {

// From 2^46 yuan on, a double's step passes a cent: a sum of cents may come back a cent off.
constexpr qint64 StoredLimitUnits = (qint64(1) << 46) * Money::Scale;

}  // namespace

bool FitsStoredColumn(Money amount)
{
    // The limit itself is refused on both sides. Two comparisons avoid negating the smallest
    // qint64, which has no positive counterpart.
    return amount.units() < StoredLimitUnits && amount.units() > -StoredLimitUnits;
}

QString BeyondStoredText(Money amount)
{
    return QStringLiteral("%1超出了能准确保存到分的金额（绝对值须小于%2）")
        .arg(amount.toText(2, true), Money::fromUnits(StoredLimitUnits).toText(2, true));
}

double StoredBalance(Money amount)
{
    if (!FitsStoredColumn(amount))
        throw DbError(6, QStringLiteral("溢出。"));
    return amount.toStored();
}

double StoredDeptClassBalance(Money amount, const QString& dept, const QString& code, const QString& which,
                              const QString& outcome)
{
    // Tested here ahead of StoredBalance so that the user reads which balance failed, not a bare
    // overflow error.
    if (!FitsStoredColumn(amount))
        throw WriteRefusal{QStringLiteral("部门“%1”类别“%2”%3的金额").arg(dept, code, which) + BeyondStoredText(amount)
                               + QStringLiteral("，") + outcome + QStringLiteral("。"),
                           QStringLiteral("提示信息")};
    return StoredBalance(amount);
}

QString StoredUnitsSql(const QString& units) { return QStringLiteral("money_stored(%1)").arg(units); }

QString BeyondStoredSql(const QString& units)
{
    // A Null figure makes the comparison Null, so a where clause passes over that row.
    return QStringLiteral("abs(%1) >= %2").arg(units, QString::number(StoredLimitUnits));
}

std::optional<BeyondStored> FirstBeyondStored(const QString& rows, const QVariantList& params)
{
    std::optional<BeyondStored> beyond;
    // One arg call puts both texts in, so a "%1" inside rows is not replaced. The params belong to
    // the placeholders in rows. Without an order, SQLite decides which of several offending rows
    // is returned.
    DataConn->ForEachRow(QStringLiteral("select name, units from (%1) where %2 limit 1")
                             .arg(rows, BeyondStoredSql(QStringLiteral("units"))),
                         params, [&](const RowReader& r) { beyond = BeyondStored{r.text(0), MoneyAt(r, 1)}; });
    return beyond;
}

}  // namespace zcgl
