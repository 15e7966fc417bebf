#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

namespace zcgl::test {

// The entry bills' tables.
inline const QStringList EntryBillTables = {"BAddB", "BAddBInfo", "BConStru", "BConStruInfo", "BSelfAssetIn", "BDelB",
                                            "BDelBInfo"};

// Every value of the tables' rows, keyed "table/bill[/line number].column", as SQL quotes
// it: a Null, a number's places and a text's spelling each tell.
QMap<QString, QString> StoredBillValues(const QStringList& tables = EntryBillTables);

// What differs between two readings: each value now; "gone" for a row taken off, "new …"
// for a value of a row added.
QMap<QString, QString> ValueChanges(const QMap<QString, QString>& before, const QMap<QString, QString>& after);

}  // namespace zcgl::test
