#pragma once
#include <QString>
#include <QStringList>

#include "platform/Money.h"

namespace zcgl {

class RowReader;

// Amounts added up in SQL as whole ten-thousandths, so SQLite sums integers exactly and a
// sum beyond the integer range stops the statement with error 6 ("溢出。").

// An amount expression (a REAL column, or a text cast to REAL) in ten-thousandths, read
// as Money::fromDouble reads the stored value: half away from zero at the fourth decimal,
// and from its decimal digits where the double carries fewer than four decimals exactly.
QString MoneyUnitsSql(const QString& amount);
// SQLite's integer sum() of MoneyUnitsSql(amount); Null when no row adds to it.
QString SumMoneySql(const QString& amount);
// The sums of several amounts added together, 0 when no row adds to them. Integers that
// overflow in SQL become a REAL beyond the range, which MoneyAt reads as error 6.
QString SumMoneySql(const QStringList& amounts);
// A column of ten-thousandths (MoneyUnitsSql, SumMoneySql) as Money; Null reads as 0.
// Error 6 at the integer range's ends, where SQLite clamps a figure that does not fit.
Money MoneyAt(const RowReader& r, int column);
// What a REAL balance column stores for an amount: error 6 ("溢出。") when the stored double
// could not give it back to the cent (from 2^46 yuan, about 7×10^13, on).
double StoredBalance(Money amount);

}  // namespace zcgl
