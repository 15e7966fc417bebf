/*
 * Reads whole rows and packs them into bytes that can be compared for equality. StepStoredRows
 * takes its column list from TableColumns, so values are packed in table order, and it packs each
 * row before handing it to the caller.
 */
#include "shell/StoredRows.h"

#include <QHash>
#include <sqlite3.h>
#include <cstring>
#include <memory>

#include "platform/KeyFold.h"
#include "shell/DataAccess.h"

namespace zcgl {

QStringList TableColumns(const QString& table)
{
    struct Known {
        // Weak, so the cache does not keep a replaced connection alive; a different DataConn makes
        // the list be read again.
        std::weak_ptr<Connection> conn;
        QStringList columns;
    };
    static QHash<QString, Known> known;
    Known& k = known[table];
    // An empty list is not taken as an answer, so a table created after the first question is
    // still found.
    if (k.conn.lock() != DataConn || k.columns.isEmpty()) {
        k.conn = DataConn;
        k.columns.clear();
        for (const QStringList& r :
             DataConn->ColumnTexts(QStringLiteral("select name from pragma_table_info(?)"), {0}, {table}))
            k.columns << r[0];
    }
    return k.columns;
}

int ColumnPlace(const QStringList& columns, QStringView name)
{
    for (int c = 0; c < columns.size(); ++c)
        if (SameKey(columns[c], name))
            return c;
    return -1;
}

QByteArray StepStoredRows(const QString& table, const QString& where, const QString& order, const Params& params,
                          const std::function<void(const RowReader&)>& take)
{
    const QStringList columns = TableColumns(table);
    const QString sql = QStringLiteral("select %1 from %2%3%4").arg(columns.join(u','), table, where, order);
    QByteArray rows, blob;
    rows.reserve(4096);
    // A value is its kind, then a number's stored bits or a text's length and bytes.
    const auto put = [&rows](char kind, const void* first, qsizetype firstSize, const void* second,
                             qsizetype secondSize) {
        const qsizetype at = rows.size();
        const qsizetype size = at + 1 + firstSize + secondSize;
        // Reserves twice the need, so that appending many values seldom reallocates: a first text
        // of 10000 bytes needs 1 + 8 + 10000 = 10009 and reserves 20018.
        if (size > rows.capacity())
            rows.reserve(2 * size);
        rows.resize(size);
        char* p = rows.data() + at;
        *p = kind;
        std::memcpy(p + 1, first, size_t(firstSize));
        // An empty value may come with a null pointer, which memcpy must not be given.
        if (secondSize > 0)
            std::memcpy(p + 1 + firstSize, second, size_t(secondSize));
    };
    DataConn->ForEachRow(sql, params, [&](const RowReader& row) {
        for (int c = 0; c < columns.size(); ++c) {
            sqlite3_value* const value = row.stored(c);
            QByteArrayView bytes;
            char kind = 1;
            // The kinds are 0 for Null, 1 for text, 2 for a number and 3 for the rest. Null and an
            // empty text both have length 0, so the kind alone tells them apart.
            switch (sqlite3_value_type(value)) {
            case SQLITE_NULL:
                kind = 0;
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: {
                // Both readings are kept: the integer one cuts 1.5 to 1, and the double one cannot
                // tell 9007199254740992 from 9007199254740993.
                const qint64 integer = sqlite3_value_int64(value);
                const double real = sqlite3_value_double(value);
                put(2, &integer, sizeof integer, &real, sizeof real);
                continue;
            }
            case SQLITE_TEXT:
                bytes = QByteArrayView(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
                break;
            default:
                kind = 3;
                // Held outside the switch because bytes only points into it until put has copied
                // the value.
                blob = row.text(c).toUtf8();
                bytes = blob;
            }
            const qint64 size = bytes.size();
            // The length in front keeps neighbours apart: "ab", "c" and "a", "bc" pack
            // differently.
            put(kind, &size, sizeof size, bytes.data(), bytes.size());
        }
        take(row);
    });
    return rows;
}

}  // namespace zcgl
