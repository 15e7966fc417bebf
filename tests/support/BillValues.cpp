/*
 * Reads the rows of the given tables into one flat map of quoted values, and compares two such
 * maps. A test takes a reading, does its work, takes a second one and gets back just the values
 * that differ.
 */
#include "support/BillValues.h"

#include <QStringList>

#include "shell/DataAccess.h"

namespace zcgl::test {

QMap<QString, QString> StoredBillValues(const QStringList& tables)
{
    QMap<QString, QString> out;
    for (const QString& table : tables) {
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList columns;
        for (int i = 0; i < rs.FieldCount(); ++i)
            columns << rs.FieldName(i);
        for (; !rs.Eof(); rs.MoveNext()) {
            QString row = table + u'/' + rs["BillCode"].toString();
            // The line number joins the key where the table has one, since the lines of one bill
            // share its BillCode and would otherwise overwrite each other in the map.
            if (columns.contains(QStringLiteral("BillNo")))
                row += u'/' + rs["BillNo"].toString();
            for (const QString& column : columns)
                out.insert(row + u'.' + column,
                           DataConn->Scalar(QStringLiteral("SELECT quote(?)"), {rs[column].value()}).toString());
        }
    }
    return out;
}

QMap<QString, QString> ValueChanges(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QMap<QString, QString> out;
    // The bare word "gone" cannot match a stored value, because quote() puts a text in single
    // quotes.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key(), QStringLiteral("gone")) != *it)
            out.insert(it.key(), after.value(it.key(), QStringLiteral("gone")));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            out.insert(it.key(), QStringLiteral("new ") + *it);
    return out;
}

}  // namespace zcgl::test
