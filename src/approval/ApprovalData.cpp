/*
 * Lists, steps through, reads, replaces and deletes approval bills, each made of a head row and
 * numbered line rows. An ApprovalTables value names the tables and columns of one kind of bill, so
 * the same functions serve all three kinds defined at the end. A read returns the bill with a
 * stamp of its stored rows; a save or delete of that bill passes the stamp back and is refused
 * with RecordChangedError if the rows differ by then. Saving replaces the rows: the old ones are
 * deleted and the new ones inserted.
 */
#include "approval/ApprovalData.h"

#include "platform/Database.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include "common/BooksWrite.h"
#include "shell/DataAccess.h"
#include "shell/StoredRows.h"

namespace zcgl {

namespace {

// "H.BpUnit=L.BpUnit and ..." over the key's unit columns.
QString unitJoin(const ApprovalTables& t)
{
    // Each part begins with " and ", so the result can only follow an existing condition. For
    // transfer bills it compares OldUnit and then ReciUnit; without unit keys it is empty.
    QString out;
    for (const QString& u : t.unitKeys)
        out += QStringLiteral(" and %1.%3=%2.%3").arg(t.head, t.lines, u);
    return out;
}

// " and BpUnit=? ..." with the key's units bound, after "BillCode=?".
QString keyWhere(const ApprovalTables& t, const ApprovalKey& key, Params& params)
{
    QString out = QStringLiteral(" where BillCode=?");
    // Values are appended in the order of the question marks, the number first and then the units.
    // A key with fewer units than the table has gets empty strings for the rest.
    params << key.code;
    for (int i = 0; i < t.unitKeys.size(); ++i) {
        out += QStringLiteral(" and %1=?").arg(t.unitKeys[i]);
        params << key.units.value(i);
    }
    return out;
}

// Expects the units first and the number last, as ListApprovalBills selects them. The row must not
// be empty, since its last cell is taken unchecked.
ApprovalKey keyOf(const QStringList& cells)
{
    ApprovalKey k;
    k.units = cells.mid(0, cells.size() - 1);
    k.code = cells.last();
    return k;
}

// A bill's stamp: its head's rows, then its lines', the head's told apart by their length;
// empty without a head.
QByteArray billStamp(const QByteArray& head, const QByteArray& lines)
{
    if (head.isEmpty())
        return head;
    // Without the length, a head of 2 bytes with 1 byte of lines could give the same stamp as a
    // head of 1 byte with 2 bytes of lines.
    const qint64 size = head.size();
    return QByteArray(reinterpret_cast<const char*>(&size), sizeof size) + head + lines;
}

// Named columns of a table's rows read by StepStoredRows, as text values (Null as a null
// value), by name.
class ColumnPicker {
public:
    ColumnPicker(const QString& table, const QStringList& names)
    {
        const QStringList columns = TableColumns(table);
        for (const QString& n : names)
            sorted_.push_back({n, ColumnPlace(columns, n)});
        // In the map's order, so that a copy of the blank map is filled in one walk.
        std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // A name listed twice would make sorted_ longer than blank_, and the parallel walk in
        // values() would run past the map's end.
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      sorted_.end());
        for (const auto& named : sorted_)
            blank_.insert(named.first, QVariant());
    }
    // Each requested name is present in the result. A column that the table lacks has a negative
    // place and stays a null value, just like a stored Null.
    QVariantMap values(const RowReader& row) const
    {
        QVariantMap out = blank_;
        auto at = out.begin();   // the one copy of the nodes, no key compared
        for (const auto& named : sorted_) {
            if (named.second >= 0) {
                const QString v = row.text(named.second);
                if (!v.isNull())
                    at.value() = v;
            }
            ++at;
        }
        return out;
    }

private:
    std::vector<std::pair<QString, int>> sorted_;
    QVariantMap blank_;
};

// The pickers of a kind's head and line columns, made once a connection: every step of
// the window reads a bill.
struct Pickers {
    // Held weakly, so the cache does not keep a closed connection alive.
    std::weak_ptr<Connection> conn;
    ApprovalTables tables;
    std::optional<ColumnPicker> head, line;
};

// The cache is keyed by the address of the description, so the contents are compared as well, in
// case another description stands at that address. A new connection also forces a rebuild, because
// the column places were read through the old one. The returned reference stays valid, but a later
// call may replace what it holds.
const Pickers& pickersOf(const ApprovalTables& t)
{
    static std::map<const ApprovalTables*, Pickers> known;
    Pickers& k = known[&t];
    const auto same = [&](const ApprovalTables& was) {
        return was.head == t.head && was.lines == t.lines && was.unitKeys == t.unitKeys
               && was.headColumns == t.headColumns && was.lineColumns == t.lineColumns;
    };
    if (!k.head || k.conn.lock() != DataConn || !same(k.tables)) {
        QStringList lineColumns = t.unitKeys;
        lineColumns << QStringLiteral("BillCode") << QStringLiteral("BillNo") << t.lineColumns;
        k.conn = DataConn;
        k.tables = t;
        k.head.emplace(t.head, t.headColumns);
        k.line.emplace(t.lines, lineColumns);
    }
    return k;
}

// Rows into the table, one statement prepared for each run of rows with the same columns.
void insertRows(const QString& table, const QList<QVariantMap>& rows)
{
    // Keys and values of a map come in the same sorted order, so each value meets its column. Rows
    // with column sets A, A, B need two statements; A, B, A needs three. An empty list prepares
    // nothing.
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

// Without a filter this finds the bills numbered current, possibly several from different units,
// and a bill without lines is included. With a filter current is ignored and a bill needs at least
// one line to appear. The filter text goes straight after a condition, so it has to begin with
// "and".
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
        // The join gives one row for each line, so a bill with three lines would be listed three
        // times without "distinct". All parts go in through a single arg call, so a percent sign
        // in the filter is not taken for a place marker.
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

// With bills A1, A3 and A5 and current A3, Below gives A1 and Above gives A5, while Lowest and
// Highest ignore current. No match gives nullopt.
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
    // Leaves current unchanged when there is no such bill; the previous and next branch uses that
    // to notice the end.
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
        // Inside the loaded list only the row moves: no query is made and current keeps its value.
        // Only a step past either edge looks for another number.
        if (back && list.row > 0) {
            --list.row;
            return;
        }
        if (!back && list.row < rows - 1) {
            ++list.row;
            return;
        }
        // With no current number, going back starts from the highest bill, as nothing sorts below
        // an empty text.
        if (back)
            take(current.isEmpty() ? Neighbour::Highest : Neighbour::Below);
        else
            take(Neighbour::Above);
        // No further bill was found, so the list and its row stay as they are.
        if (list.current() && list.current()->code == current)
            return;
        reload();
        // Entering another number going back lands on its last row, and going forward on its
        // first, so bills that share a number are passed in a steady order.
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
    const Pickers& pickers = pickersOf(t);
    const ColumnPicker& head = *pickers.head;
    const ColumnPicker& line = *pickers.line;
    const QByteArray headRows = StepStoredRows(t.head, where, QString(), params, [&](const RowReader& row) {
        // Only the first matching head is shown, though the stamp covers every head row that
        // matches.
        if (!bill.head)
            bill.head = head.values(row);
    });
    const QByteArray lineRows = StepStoredRows(t.lines, where, QStringLiteral(" order by BillNo"), params,
                                         [&](const RowReader& row) { bill.lines << line.values(row); });
    bill.stamp = billStamp(headRows, lineRows);
    return bill;
}

// Must use the same condition and line order as ReadApprovalBill, or the stamps would differ for
// an unchanged bill. A bill that no longer exists gives an empty stamp.
QByteArray ReadApprovalStamp(const ApprovalTables& t, const ApprovalKey& key)
{
    Params params;
    const QString where = keyWhere(t, key, params);
    const auto skip = [](const RowReader&) {};
    const QByteArray head = StepStoredRows(t.head, where, QString(), params, skip);
    if (head.isEmpty())
        return head;
    return billStamp(head, StepStoredRows(t.lines, where, QStringLiteral(" order by BillNo"), params, skip));
}

// With oldKey the bill found under the old number and units is replaced, so both may change in the
// save. The lines are inserted as given and must already carry their number, units and BillNo.
void WriteApprovalBill(const ApprovalTables& t, const QVariantMap& head, const QList<QVariantMap>& lines,
                       const std::optional<ApprovalKey>& oldKey, const QByteArray& read)
{
    InBooksWrite();
    QVariantMap row = head;
    if (oldKey) {
        // Also catches a bill deleted in the meantime, whose empty stamp cannot equal the one
        // taken when it was read.
        if (ReadApprovalStamp(t, *oldKey) != read)
            throw RecordChangedError();
        Params params;
        const QString where = keyWhere(t, *oldKey, params);
        // Kept columns are copied from the stored head, over any value passed in. This has to
        // happen before the delete below, after which they would be lost.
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
        // A new bill first clears any lines stored under its number, whatever their unit, so that
        // they do not join the new ones.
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

// The description is a static returned by reference, so its address stays the same and pickersOf
// finds its cached entry again. The empty last list means that no column is carried over on a
// save.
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

// Two units identify a transfer bill, and ApprovalKey::units holds them in the order given here.
// RelaCode is a kept column: it is not among those read for the bill, so a save takes it from the
// stored head.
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
