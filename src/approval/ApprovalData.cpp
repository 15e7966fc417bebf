#include "approval/ApprovalData.h"

#include "platform/Database.h"
#include "platform/KeyFold.h"

#include <algorithm>
#include <cstring>
#include <QHash>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include "common/BooksWrite.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// "H.BpUnit=L.BpUnit and ..." over the key's unit columns.
QString unitJoin(const ApprovalTables& t)
{
    QString out;
    for (const QString& u : t.unitKeys)
        out += QStringLiteral(" and %1.%3=%2.%3").arg(t.head, t.lines, u);
    return out;
}

// " and BpUnit=? ..." with the key's units bound, after "BillCode=?".
QString keyWhere(const ApprovalTables& t, const ApprovalKey& key, Params& params)
{
    QString out = QStringLiteral(" where BillCode=?");
    params << key.code;
    for (int i = 0; i < t.unitKeys.size(); ++i) {
        out += QStringLiteral(" and %1=?").arg(t.unitKeys[i]);
        params << key.units.value(i);
    }
    return out;
}

ApprovalKey keyOf(const QStringList& cells)
{
    ApprovalKey k;
    k.units = cells.mid(0, cells.size() - 1);
    k.code = cells.last();
    return k;
}

// Every column of a table in its order, read once a connection: a bill's rows are read
// and stamped whole.
QStringList tableColumns(const QString& table)
{
    struct Known {
        std::weak_ptr<Connection> conn;
        QStringList columns;
    };
    static QHash<QString, Known> known;
    Known& k = known[table];
    if (k.conn.lock() != DataConn || k.columns.isEmpty()) {
        k.conn = DataConn;
        k.columns.clear();
        for (const QStringList& r :
             DataConn->ColumnTexts(QStringLiteral("select name from pragma_table_info(?)"), {0}, {table}))
            k.columns << r[0];
    }
    return k.columns;
}

// The stored rows of the table under the key, every column, stepped through once: each
// row is handed to `take`; returns the rows as stored (each value's kind and bytes, a
// number's as stored), empty without rows. A bill's rows are few: they are kept whole,
// which compares exactly and costs less than a digest.
QByteArray stepRows(const QString& table, const QString& where, const QString& order, const Params& params,
                    const std::function<void(const RowReader&)>& take)
{
    const QStringList columns = tableColumns(table);
    const QString sql = QStringLiteral("select %1 from %2%3%4").arg(columns.join(u','), table, where, order);
    QByteArray rows, blob;
    // A value is its kind, then a number's stored bits or a text's length and bytes.
    const auto put = [&rows](char kind, const void* first, qsizetype firstSize, const void* second,
                             qsizetype secondSize) {
        const qsizetype at = rows.size();
        rows.resize(at + 1 + firstSize + secondSize);
        char* p = rows.data() + at;
        *p = kind;
        std::memcpy(p + 1, first, size_t(firstSize));
        if (secondSize > 0)
            std::memcpy(p + 1 + firstSize, second, size_t(secondSize));
    };
    DataConn->ForEachRow(sql, params, [&](const RowReader& row) {
        for (int c = 0; c < columns.size(); ++c) {
            QByteArrayView bytes;
            qint64 integer = 0;
            double real = 0;
            char kind = 1;
            if (row.isNull(c)) {
                kind = 0;
            } else if (row.number(c, &integer, &real)) {
                put(2, &integer, sizeof integer, &real, sizeof real);
                continue;
            } else if (!row.utf8(c, &bytes)) {
                kind = 3;
                blob = row.text(c).toUtf8();
                bytes = blob;
            }
            const qint64 size = bytes.size();
            put(kind, &size, sizeof size, bytes.data(), bytes.size());
        }
        take(row);
    });
    return rows;
}

// A bill's stamp: its head's rows, then its lines', the head's told apart by their length;
// empty without a head.
QByteArray billStamp(const QByteArray& head, const QByteArray& lines)
{
    if (head.isEmpty())
        return head;
    const qint64 size = head.size();
    return QByteArray(reinterpret_cast<const char*>(&size), sizeof size) + head + lines;
}

// Named columns of a table's rows read by stepRows, as text values (Null as a null
// value), by name.
class ColumnPicker {
public:
    ColumnPicker(const QString& table, const QStringList& names)
    {
        const QStringList columns = tableColumns(table);
        for (const QString& n : names) {
            int place = -1;
            for (int c = 0; c < columns.size() && place < 0; ++c)
                if (SameKey(columns[c], n))
                    place = c;
            sorted_.push_back({n, place});
        }
        // In the map's order, so that each value is appended at its end.
        std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    QVariantMap values(const RowReader& row) const
    {
        QVariantMap out;
        for (const auto& [name, place] : sorted_) {
            const QString v = place < 0 ? QString() : row.text(place);
            out.insert(out.cend(), name, v.isNull() ? QVariant() : QVariant(v));
        }
        return out;
    }

private:
    std::vector<std::pair<QString, int>> sorted_;
};

// The picker of a table's named columns, made once a connection: every step of the window
// reads a bill. A node map, so that a picker stays where it is while another is made.
const ColumnPicker& pickerOf(const QString& table, const QStringList& names)
{
    struct Known {
        std::weak_ptr<Connection> conn;
        std::optional<ColumnPicker> picker;
    };
    static std::map<QString, Known> known;
    Known& k = known[table + u'\n' + names.join(u',')];
    if (!k.picker || k.conn.lock() != DataConn) {
        k.conn = DataConn;
        k.picker.emplace(table, names);
    }
    return *k.picker;
}

// Rows into the table, one statement prepared for each run of rows with the same columns.
void insertRows(const QString& table, const QList<QVariantMap>& rows)
{
    std::optional<PreparedStatement> insert;
    QStringList names;
    for (const QVariantMap& values : rows) {
        if (!insert || values.keys() != names) {
            names = values.keys();
            const QStringList marks(names.size(), QStringLiteral("?"));
            insert.emplace(DataConn->Prepare(
                QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), marks.join(u','))));
        }
        insert->execute(Params(values.cbegin(), values.cend()));
    }
}

}  // namespace

QList<ApprovalKey> ListApprovalBills(const ApprovalTables& t, const QString& current, const QString& where)
{
    QStringList columns;
    for (const QString& u : t.unitKeys)
        columns << t.head + u'.' + u;
    columns << t.head + QStringLiteral(".BillCode");
    QString sql;
    Params params;
    if (where.isEmpty()) {
        sql = QStringLiteral("select %1 from %2 where BillCode=? order by %2.BillCode").arg(columns.join(u','), t.head);
        params << current;
    } else {
        sql = QStringLiteral("select distinct %1 from %2, %3 where %2.BillCode=%3.BillCode%4 %5 order by %2.BillCode")
                  .arg(columns.join(u','), t.head, t.lines, unitJoin(t), where);
    }
    QVariantList cols;
    for (int i = 0; i < columns.size(); ++i)
        cols << i;
    QList<ApprovalKey> out;
    for (const QStringList& row : DataConn->ColumnTexts(sql, cols, params))
        out << keyOf(row);
    return out;
}

std::optional<QString> NeighbourBillCode(const ApprovalTables& t, Neighbour which, const QString& current,
                                         const QString& where)
{
    // The first number in order that way, rather than min()/max() over the join, so
    // that the number index is walked and the walk stops at the first bill with a line.
    const bool down = which == Neighbour::Highest || which == Neighbour::Below;
    QString bound;
    Params params;
    if (which == Neighbour::Below || which == Neighbour::Above) {
        bound = QStringLiteral(" and %1.BillCode%2?").arg(t.head, down ? QStringLiteral("<") : QStringLiteral(">"));
        params << current;
    }
    const QString sql = QStringLiteral("select %1.BillCode from %1, %2 where %1.BillCode=%2.BillCode"
                                       " and %1.BillCode is not null%3 %4 order by %1.BillCode %5 limit 1")
                            .arg(t.head, t.lines, bound, where, down ? QStringLiteral("desc") : QStringLiteral("asc"));
    const QVariant v = DataConn->Scalar(sql, params);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

void MoveApprovalBill(const ApprovalTables& t, ApprovalList& list, QString& current, const QString& where,
                      const QString& direction)
{
    auto take = [&](Neighbour which) {
        if (std::optional<QString> code = NeighbourBillCode(t, which, current, where))
            current = *code;
    };
    auto reload = [&] { list.rows = ListApprovalBills(t, current, where); };
    const int rows = int(list.rows.size());
    if (direction == BpFirst) {
        take(Neighbour::Lowest);
        reload();
        if (!list.rows.isEmpty())
            list.row = 0;
    } else if (direction == BpLast) {
        take(Neighbour::Highest);
        reload();
        list.row = int(list.rows.size()) - 1;
    } else if (direction == BpPrevious || direction == BpNext) {
        const bool back = direction == BpPrevious;
        if (back && list.row > 0) {
            --list.row;
            return;
        }
        if (!back && list.row < rows - 1) {
            ++list.row;
            return;
        }
        if (back)
            take(current.isEmpty() ? Neighbour::Highest : Neighbour::Below);
        else
            take(Neighbour::Above);
        if (list.current() && list.current()->code == current)
            return;
        reload();
        if (!list.rows.isEmpty())
            list.row = back ? int(list.rows.size()) - 1 : 0;
        else
            list.row = -1;
    }
}

ApprovalBill ReadApprovalBill(const ApprovalTables& t, const ApprovalKey& key)
{
    // Each table's rows are stepped through once: the stamp is the digest of the very rows
    // shown, so a change before or while they are read makes the save refused, never lost.
    ApprovalBill bill;
    Params params;
    const QString where = keyWhere(t, key, params);
    QStringList lineColumns = t.unitKeys;
    lineColumns << QStringLiteral("BillCode") << QStringLiteral("BillNo") << t.lineColumns;
    const ColumnPicker& head = pickerOf(t.head, t.headColumns);
    const ColumnPicker& line = pickerOf(t.lines, lineColumns);
    const QByteArray headRows = stepRows(t.head, where, QString(), params, [&](const RowReader& row) {
        if (!bill.head)
            bill.head = head.values(row);
    });
    const QByteArray lineRows = stepRows(t.lines, where, QStringLiteral(" order by BillNo"), params,
                                         [&](const RowReader& row) { bill.lines << line.values(row); });
    bill.stamp = billStamp(headRows, lineRows);
    return bill;
}

QByteArray ReadApprovalStamp(const ApprovalTables& t, const ApprovalKey& key)
{
    Params params;
    const QString where = keyWhere(t, key, params);
    const auto skip = [](const RowReader&) {};
    const QByteArray head = stepRows(t.head, where, QString(), params, skip);
    if (head.isEmpty())
        return head;
    return billStamp(head, stepRows(t.lines, where, QStringLiteral(" order by BillNo"), params, skip));
}

void WriteApprovalBill(const ApprovalTables& t, const QVariantMap& head, const QList<QVariantMap>& lines,
                       const std::optional<ApprovalKey>& oldKey, const QByteArray& read)
{
    InBooksWrite();
    QVariantMap row = head;
    if (oldKey) {
        if (ReadApprovalStamp(t, *oldKey) != read)
            throw RecordChangedError();
        Params params;
        const QString where = keyWhere(t, *oldKey, params);
        if (!t.keptColumns.isEmpty()) {
            Recordset rs;
            DataOpenRsVar(rs, QStringLiteral("select %1 from %2%3").arg(t.keptColumns.join(u','), t.head, where), params);
            if (!rs.Eof())
                for (const QString& c : t.keptColumns)
                    row.insert(c, rs.value(c));
        }
        DataExecute(QStringLiteral("delete from %1%2").arg(t.head, where), params);
        DataExecute(QStringLiteral("delete from %1%2").arg(t.lines, where), params);
    } else {
        DataExecute(QStringLiteral("delete from %1 where BillCode=?").arg(t.lines), {head.value("BillCode")});
    }
    insertRows(t.head, {row});
    insertRows(t.lines, lines);
}

void DeleteApprovalBill(const ApprovalTables& t, const ApprovalKey& key, const QByteArray& read)
{
    InBooksWrite();
    if (ReadApprovalStamp(t, key) != read)
        throw RecordChangedError();
    Params params;
    const QString where = keyWhere(t, key, params);
    DataExecute(QStringLiteral("delete from %1%2").arg(t.head, where), params);
    DataExecute(QStringLiteral("delete from %1%2").arg(t.lines, where), params);
}

const ApprovalTables& ScrapBillTables()
{
    static const ApprovalTables t{
        "7",
        "BBpBfBs",
        "BBpBfBsInfo",
        {"BpUnit"},
        {"BpUnit", "Attis", "BillCode", "Ledger1", "Principal1", "Date1", "Ledger2", "TransPer2", "Date2",
         "Principal3", "TransPer3", "Date3", "Principal4", "TransPer4", "Date4"},
        {"AssetType", "AssetName", "AsseSpec", "AsseUnit", "AsseNum", "price", "AsseM", "UseTime", "Resume",
         "AsseNote"},
        {},
    };
    return t;
}

const ApprovalTables& TransferBillTables()
{
    static const ApprovalTables t{
        "5",
        "BBpDbBm",
        "BBpDbBmInfo",
        {"OldUnit", "ReciUnit"},
        {"BillType", "OldUnit", "ReciUnit", "Attis", "BillCode", "Principal1", "TransPer1", "Date1", "Ledger2",
         "Principal2", "Date2", "Ledger3", "Principal3", "TransPer3", "Date3", "Reason"},
        {"AssetType", "AssetName", "AsseSpec", "AsseUnit", "AsseNum", "UseTime", "PriceO", "PriceN", "MoneyO",
         "MoneyN", "Notes"},
        {"RelaCode"},
    };
    return t;
}

const ApprovalTables& StocktakeBillTables()
{
    static const ApprovalTables t{
        "6",
        "BBpPyPk",
        "BBpPyPkInfo",
        {"BpUnit"},
        {"BillType", "BpUnit", "Attis", "BillCode", "Ledger1", "Principal1", "Date1", "Principal2", "TransPer2",
         "Date2", "Ledger3", "Principal3", "TransPer3", "Date3", "Principal4", "TransPer4", "Date4"},
        {"AssetType", "AssetName", "AsseSpec", "AsseUnit", "price", "AccNum", "AccM", "FactNum", "FactM", "AddNum",
         "AddM", "LoseNum", "LoseM", "Resume"},
        {},
    };
    return t;
}

}  // namespace zcgl
