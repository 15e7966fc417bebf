#include "exchange/ExchangeRows.h"

#include <QSet>
#include <algorithm>

#include "common/SqlText.h"
#include "platform/KeyFold.h"
#include "platform/Money.h"

namespace zcgl {

namespace {

// A key received empty is Null and finds the row stored with it.
QString KeyWhere(const QStringList& keys)
{
    QStringList parts;
    for (const QString& k : keys)
        parts << SqlName(k) + QStringLiteral(" IS ?");
    return parts.join(QStringLiteral(" AND "));
}

QString Columns(const QStringList& columns)
{
    QStringList names;
    for (const QString& c : columns)
        names << SqlName(c);
    return names.join(u',');
}

QString InsertSql(const QString& table, const QStringList& columns)
{
    const QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlName(table), Columns(columns), marks.join(u','));
}

QString ExistsSql(const ExchangeTable& t)
{
    return QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(SqlName(t.head), KeyWhere(t.keyColumns));
}

// The columns of the table's primary key, its one unique index, when they are the key
// columns and find a row as the keys do: by the columns' own collations and never Null (a
// unique index lets Null keys repeat). Then the row an insert conflicts with is the stored
// row of its keys, and nothing else can conflict. Empty when not so, or when triggers would
// tell the insert from an update.
QStringList UniqueKey(Connection& conn, const ExchangeTable& t)
{
    QHash<QString, QString> collations;   // by key column, folded
    for (const QString& k : t.keyColumns) {
        const auto column = conn.DeclaredColumn(t.head, k);
        if (!column || !column->notNull)
            return {};
        collations.insert(FoldKey(k), column->collation);
    }
    const bool triggers = conn.Scalar(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ? "
                                                     "COLLATE NOCASE UNION ALL SELECT 1 FROM sqlite_temp_schema WHERE "
                                                     "type = 'trigger' AND tbl_name = ? COLLATE NOCASE"),
                                      {t.head, t.head}).isValid();
    const auto indexes = conn.ColumnTexts(QStringLiteral("SELECT name, origin = 'pk' AND NOT partial FROM "
                                                         "pragma_index_list(?) WHERE \"unique\""),
                                          {0, 1}, {t.head});
    if (triggers || indexes.size() != 1 || indexes[0][1] != u"1")
        return {};
    QStringList columns;
    for (const QStringList& c : conn.ColumnTexts(QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?) WHERE key"),
                                                 {0, 1}, {indexes[0][0]})) {
        const auto k = collations.constFind(FoldKey(c[0]));
        if (c[0].isEmpty() || k == collations.cend() || !SameKey(*k, c[1]))
            return {};
        columns << c[0];
    }
    return columns.size() == collations.size() ? columns : QStringList();
}

// The statements of one table, prepared once for all its rows.
struct TableStatements {
    std::optional<StoredHeads> stored;
    // upsert: a row of a table without detail rows, keyed by its primary key, inserted or else
    // updated by one statement.
    std::optional<PreparedStatement> insert, upsert, update, deleteDetails, insertDetail;

    TableStatements(Connection& conn, const ExchangeTable& t)
    {
        const QStringList unique = t.detail.isEmpty() ? UniqueKey(conn, t) : QStringList();
        QStringList sets;
        for (const QString& c : t.headColumns)
            sets << SqlName(c) + (unique.isEmpty() ? QStringLiteral(" = ?") : QStringLiteral(" = excluded.") + SqlName(c));
        if (!unique.isEmpty())
            upsert.emplace(conn.Prepare(InsertSql(t.head, t.headColumns) + QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
                                                                                .arg(Columns(unique), sets.join(u','))));
        else
            insert.emplace(conn.Prepare(InsertSql(t.head, t.headColumns)));
        if (!t.keyColumns.isEmpty() && unique.isEmpty()) {
            stored.emplace(conn, t);
            update.emplace(conn.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                            .arg(SqlName(t.head), sets.join(u','), KeyWhere(t.keyColumns))));
        }
        if (!t.detail.isEmpty()) {
            deleteDetails.emplace(conn.Prepare(QStringLiteral("DELETE FROM %1 WHERE %2")
                                                   .arg(SqlName(t.detail), KeyWhere(t.keyColumns))));
            insertDetail.emplace(conn.Prepare(InsertSql(t.detail, t.detailColumns)));
        }
    }
};

void WriteTable(Connection& conn, const ExchangeTable& t, const std::function<bool(const ExchangeHeadRow&)>& mayOverwrite)
{
    TableStatements st(conn, t);
    ExchangeBoundRow head, detail;
    for (const ExchangeHeadRow& row : t.heads) {
        head.set(t.values(row));
        if (st.upsert) {
            head.bind(*st.upsert);
            st.upsert->run();
            continue;
        }
        // Looked up by its keys alone, so that a new row's values are bound once.
        const bool stored = st.stored && st.stored->contains(head);
        if (st.deleteDetails) {
            // A bill stored by another user since the questions were asked is not replaced unasked.
            if (stored && mayOverwrite && !mayOverwrite(row))
                throw RecordChangedError();
            head.bind(*st.deleteDetails, &t.keyHeadPos);
            st.deleteDetails->run();
        }
        if (stored) {
            head.bind(*st.update);
            head.bind(*st.update, &t.keyHeadPos, int(t.headColumns.size()) + 1);
            st.update->run();
        } else {
            head.bind(*st.insert);
            st.insert->run();
        }
        for (int d : t.detailsOf(row)) {
            detail.set(t.detailRow(d));
            detail.bind(*st.insertDetail);
            st.insertDetail->run();
        }
    }
}

// Removes the stored rows of table `at` whose `by` columns hold `values`, with their detail
// rows and, through the next table's relation, the related rows of the tables after it.
void DeleteRelatedRows(Connection& conn, const ExchangePackage& package, size_t at, const QStringList& by,
                       const QVariantList& values)
{
    const ExchangeTable& t = package.tables[at];
    const QString where = KeyWhere(by);
    if (!t.detail.isEmpty() && !t.keyColumns.isEmpty())
        conn.Execute(QStringLiteral("DELETE FROM %1 WHERE (%2) IN (SELECT %3 FROM %4 WHERE %5)")
                         .arg(SqlName(t.detail), Columns(t.keyColumns), Columns(t.keyColumns), SqlName(t.head), where),
                     values);
    const bool cascades = at + 1 < package.tables.size() && !package.tables[at + 1].relatedBy.isEmpty();
    if (cascades) {
        Recordset next;
        next.Open(conn.shared_from_this(),
                  QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3").arg(Columns(t.relationColumns), SqlName(t.head), where),
                  values);
        for (; !next.Eof(); next.MoveNext()) {
            QVariantList v;
            for (int c = 0; c < next.FieldCount(); ++c)
                v << next.Fields(c).value();
            DeleteRelatedRows(conn, package, at + 1, package.tables[at + 1].relatedBy, v);
        }
    }
    conn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlName(t.head), where), values);
}

// Before the first table whose rows name related rows is written, the rows stored under
// each of its relation values go, once a value: rows this receive writes are never among them.
void DeleteRelatedRows(Connection& conn, const ExchangePackage& package)
{
    for (size_t at = 0; at < package.tables.size(); ++at) {
        const ExchangeTable& t = package.tables[at];
        if (t.relationColumns.isEmpty() || t.heads.empty())
            continue;
        QSet<QString> done;
        for (const ExchangeHeadRow& row : t.heads) {
            if (done.contains(row.relationHash))
                continue;
            done.insert(row.relationHash);
            const auto cells = t.values(row);
            QVariantList values;
            for (int p : t.relationHeadPos)
                values << cells[p].toVariant();
            DeleteRelatedRows(conn, package, at, t.relationColumns, values);
        }
        return;
    }
}

}  // namespace

ExchangeSchema SchemaOf(const std::shared_ptr<Connection>& conn)
{
    return [conn](const QString& table) -> std::optional<ExchangeTableSchema> {
        // An INTEGER PRIMARY KEY numbers an inserted row that does not name it.
        const auto rows = conn->ColumnTexts(
            QStringLiteral("SELECT name, type, \"notnull\", \"notnull\" AND dflt_value IS NULL AND NOT (pk = 1 AND "
                           "upper(type) = 'INTEGER' AND (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1) "
                           "FROM pragma_table_info(?1)"),
            {0, 1, 2, 3}, {table});
        if (rows.empty())
            return std::nullopt;
        ExchangeTableSchema s;
        const auto nocase = [](const QString& collation) { return SameKey(collation, u"NOCASE"); };
        for (const QStringList& r : rows) {
            const auto declared = conn->DeclaredColumn(table, r[0]);
            s.columns.push_back({r[0], ExchangeKindOf(r[1]), ColumnMaxChars(r[1]), r[2] == u"1", r[3] == u"1",
                                 declared && nocase(declared->collation)});
        }
        // Partial indexes and those over expressions are left to the data file.
        for (const QStringList& index : conn->ColumnTexts(
                 QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" AND NOT partial"), {0}, {table})) {
            ExchangeKey key;
            for (const QStringList& c : conn->ColumnTexts(QStringLiteral("SELECT cid, coll FROM pragma_index_xinfo(?) WHERE key"),
                                                          {0, 1}, {index[0]})) {
                key.columns.push_back(c[0].toInt());
                key.nocase.push_back(nocase(c[1]));
            }
            if (std::all_of(key.columns.begin(), key.columns.end(), [](int c) { return c >= 0; }))
                s.unique.push_back(std::move(key));
        }
        return s;
    };
}

void ExchangeBoundRow::set(std::span<const ExchangeValue> values)
{
    values_ = values;
    qsizetype room = 0;
    for (const ExchangeValue& v : values)
        if (v.type() == ExchangeValue::Type::Text)
            room += utf8_.requiredSpace(v.text().size());
    if (bytes_.size() < room)
        bytes_.resize(room);
    texts_.resize(values.size());
    char* out = bytes_.data();
    for (size_t c = 0; c < values.size(); ++c) {
        if (values[c].type() != ExchangeValue::Type::Text)
            continue;
        char* const end = utf8_.appendToBuffer(out, values[c].text());
        texts_[c] = QByteArrayView(out, end - out);
        out = end;
    }
}

void ExchangeBoundRow::bind(PreparedStatement& st, const std::vector<int>* positions, int first) const
{
    const size_t n = positions ? positions->size() : values_.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t c = positions ? size_t((*positions)[i]) : i;
        const int place = first + int(i);
        const ExchangeValue& v = values_[c];
        switch (v.type()) {
        case ExchangeValue::Type::Null:
            st.bindNull(place);
            break;
        case ExchangeValue::Type::Integer:
        case ExchangeValue::Type::Boolean:
            st.bindInteger(place, v.integer());
            break;
        case ExchangeValue::Type::Real:   // an amount, kept as the data file keeps one
            st.bindReal(place, Money::fromDouble(v.real()).toStored());
            break;
        case ExchangeValue::Type::Text:
            st.bindText(place, texts_[c]);
            break;
        }
    }
}

StoredHeads::StoredHeads(Connection& conn, const ExchangeTable& table) : conn_(conn), table_(table)
{
    if (!table.keyColumns.isEmpty())
        exists_.emplace(conn.Prepare(ExistsSql(table)));
}

bool StoredHeads::contains(const ExchangeBoundRow& row)
{
    if (!exists_)
        return false;
    row.bind(*exists_, &table_.keyHeadPos);
    return exists_->hasRow();
}

size_t StoredHeads::next(size_t from)
{
    const size_t n = table_.heads.size();
    if (!exists_ || from >= n)
        return n;
    // One read lock for all the look-ups, not one each.
    const Connection::ReadLock oneLock(conn_);
    for (; from < n; ++from) {
        row_.set(table_.values(table_.heads[from]));
        if (contains(row_))
            break;
    }
    return from;
}

void WriteExchangePackage(Connection& conn, const ExchangePackage& package,
                          const std::function<bool(const ExchangeHeadRow&)>& mayOverwrite)
{
    conn.BeginTrans();
    try {
        DeleteRelatedRows(conn, package);
        for (const ExchangeTable& t : package.tables)
            WriteTable(conn, t, mayOverwrite);
        conn.CommitTrans();
    } catch (...) {
        conn.RollbackTrans();
        throw;
    }
}

QString ExchangeReleWhere(const ExchangeTable& table, const ExchangeHeadRow& row)
{
    const QStringList texts = table.texts(row);
    QStringList parts;
    for (int c = 0; c < table.headColumns.size(); ++c) {
        const auto it = std::find(table.keyHeadPos.begin(), table.keyHeadPos.end(), c);
        if (it != table.keyHeadPos.end())
            parts << table.keyNames[int(it - table.keyHeadPos.begin())] + QStringLiteral("= ") + SqlQuote(texts[c].trimmed());
    }
    return parts.join(QStringLiteral(" and ")).trimmed();
}

}  // namespace zcgl
