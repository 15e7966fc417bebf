#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "platform/Money.h"

namespace zcgl {

class RowReader;

// Amounts added up in SQL as whole ten-thousandths, so SQLite sums integers exactly and a
// sum beyond the integer range stops the statement with error 6 ("溢出。").

// An amount expression in ten-thousandths, read as C++ reads the stored value: a REAL column
// as Money::fromDouble, a text column as Money::fromLeadingText (so a text goes in as stored,
// not through val() or a cast); error 6 where that fails.
QString MoneyUnitsSql(const QString& amount);
// SQLite's integer sum() of MoneyUnitsSql(amount); Null when no row adds to it.
QString SumMoneySql(const QString& amount);
// The sums of several amounts added together, 0 when no row adds to them. Integers that
// overflow in SQL become a REAL beyond the range, which MoneyAt reads as error 6.
QString SumMoneySql(const QStringList& amounts);
// A column of ten-thousandths (MoneyUnitsSql, SumMoneySql) as Money; Null reads as 0.
// Error 6 at the integer range's ends, where SQLite clamps a figure that does not fit.
Money MoneyAt(const RowReader& r, int column);
// A stored amount column as it is read everywhere (Money::fromVariant): Null reads as 0.
Money StoredMoneyAt(const RowReader& r, int column);
// Whether a REAL amount column (or a workbook's number cell) holds the amount to the cent:
// below 2^46 yuan, about 7×10^13, a double's step is under a cent.
bool FitsStoredColumn(Money amount);
// The refusal of an amount beyond FitsStoredColumn, to follow the name of what it is:
// "1,234.00超出了能准确保存到分的金额（绝对值须小于70,368,744,177,664.00）".
QString BeyondStoredText(Money amount);
// What a REAL balance column stores for an amount (Money::toStored): error 6 ("溢出。")
// beyond FitsStoredColumn.
double StoredBalance(Money amount);
// A department and class's balance as its REAL column stores it. One the column could not
// hold to the cent refuses the write (WriteRefusal), naming the department, the class, which
// balance (`which`: "结帐后") and the figure, then `outcome` ("本月没有结帐").
double StoredDeptClassBalance(Money amount, const QString& dept, const QString& code, const QString& which,
                              const QString& outcome);
// An integer expression of ten-thousandths as a REAL column stores it (Money::toStored).
QString StoredUnitsSql(const QString& units);
// Whether an integer expression of ten-thousandths lies beyond FitsStoredColumn, in SQL.
QString BeyondStoredSql(const QString& units);
// Before a set-based update of a REAL amount column: the first row of `rows`, a statement
// giving each row's name as `name` and its new amount in ten-thousandths as `units`, that
// the column could not hold to the cent; nullopt when every one fits.
struct BeyondStored {
    QString name;
    Money amount;
};
std::optional<BeyondStored> FirstBeyondStored(const QString& rows, const QVariantList& params);

}  // namespace zcgl
