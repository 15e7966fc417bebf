#pragma once
#include <QMap>
#include <QString>

namespace zcgl::test {

// Every value of the bills' tables, keyed "table/bill[/line number].column", as SQL quotes
// it: a Null, a number's places and a text's spelling each tell.
QMap<QString, QString> StoredBillValues();

// What differs between two readings: each value now; "gone" for a row taken off, "new …"
// for a value of a row added.
QMap<QString, QString> ValueChanges(const QMap<QString, QString>& before, const QMap<QString, QString>& after);

}  // namespace zcgl::test
