/*
 * Builds two statements from the caller's SQL fragments: a select that looks for a row whose new
 * amount the column cannot hold, then the update that stores the same units expression. The select
 * runs first, so a refusal leaves the table untouched.
 */
#include "periodic/AmountShift.h"

#include "common/BooksWrite.h"
#include "common/MoneySql.h"
#include "shell/DataAccess.h"

namespace zcgl {

void ShiftAmounts(const AmountShift& shift, char sign, const Params& params)
{
    InBooksWrite();
    const QString stored = QStringLiteral("%1.%2").arg(shift.table, shift.column);
    // ifnull makes an empty column count as 0; without it the sum would be null and the row's
    // amount lost.
    const QString units =
        QStringLiteral("%1 %2 g.units").arg(MoneyUnitsSql(QStringLiteral("ifnull(%1, 0)").arg(stored)), QChar::fromLatin1(sign));
    const auto beyond = FirstBeyondStored(QStringLiteral("select %1 as name, %2 as units from %3 join %4 g on %5")
                                              .arg(shift.name, units, shift.table, shift.amounts, shift.match),
                                          params);
    if (beyond)
        throw WriteRefusal{shift.what.arg(beyond->name) + BeyondStoredText(beyond->amount) + QStringLiteral("。"), QString()};
    DataExecute(QStringLiteral("update %1 set %2 = %3%4 from %5 g where %6")
                    .arg(shift.table, shift.column, StoredUnitsSql(units),
                         shift.alsoSet.isEmpty() ? QString() : QStringLiteral(", ") + shift.alsoSet, shift.amounts,
                         shift.match),
                params);
}

}  // namespace zcgl
