#include "shell/DataFileRules.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include "platform/FaultTexts.h"
#include "platform/KeyFold.h"
#include "shell/Schema.h"

namespace zcgl {

namespace {

const char* const FlagTables[] = {"fix_change", "fix_chan_type"};

int schemaCount(Connection& conn, const QString& type, const QStringList& names)
{
    return conn
        .Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name IN (?, ?)"),
                {type, names.value(0), names.value(1, names.value(0))})
        .toInt();
}

// The database itself lowers what any writer stores.
QString flagTrigger(const QString& table, const QString& name, const QString& event)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %2 AFTER %3 ON %1 WHEN NEW.add_flag <> lower(NEW.add_flag) "
                          "BEGIN UPDATE %1 SET add_flag = lower(add_flag) WHERE rowid = NEW.rowid; END")
        .arg(table, name, event);
}

const QString ItemIdentityRule = QStringLiteral("fix_card_items_identity");

// Every card item row gets an identity of its own as it is inserted, whatever writes it: the
// next number of an AUTOINCREMENT sequence, which a deleted item's number never comes back from.
QString itemIdentityTrigger()
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON fix_card_items WHEN NEW.item_id IS NULL "
                          "BEGIN INSERT INTO fix_card_item_ids (id) VALUES (NULL); "
                          "UPDATE fix_card_items SET item_id = last_insert_rowid() WHERE rowid = NEW.rowid; "
                          "DELETE FROM fix_card_item_ids; END")
        .arg(ItemIdentityRule);
}

bool lacksItemIdentity(Connection& conn)
{
    return schemaCount(conn, QStringLiteral("table"), {QStringLiteral("fix_card_items")}) == 1
        && schemaCount(conn, QStringLiteral("trigger"), {ItemIdentityRule}) == 0;
}

// A file made before items had an identity: the column, the sequence and the rule, and a
// number for each row it holds, past any the sequence gave.
void giveItemsIdentity(Connection& conn)
{
    if (conn.Scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('fix_card_items') WHERE name = 'item_id'"))
            .toInt()
        == 0)
        conn.Execute(QStringLiteral("ALTER TABLE fix_card_items ADD COLUMN item_id INTEGER"));
    conn.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS fix_card_item_ids (id INTEGER PRIMARY KEY AUTOINCREMENT)"));
    conn.Execute(QStringLiteral("UPDATE fix_card_items SET item_id = rowid + (SELECT ifnull(max(seq), 0) FROM "
                                "sqlite_sequence WHERE name = 'fix_card_item_ids') WHERE item_id IS NULL"));
    conn.Execute(QStringLiteral("INSERT INTO fix_card_item_ids (id) SELECT m FROM (SELECT max(item_id) AS m FROM "
                                "fix_card_items) WHERE m > (SELECT ifnull(max(seq), 0) FROM sqlite_sequence "
                                "WHERE name = 'fix_card_item_ids')"));
    conn.Execute(QStringLiteral("DELETE FROM fix_card_item_ids"));
    conn.Execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS fix_card_items_item_id ON fix_card_items (item_id)"));
    conn.Execute(itemIdentityTrigger());
}

}  // namespace

// The key to the file's own schema is made here alone: as a file is made, brought up to date as
// it opens, and as an item column goes.
class DataFileSchemaKey {
public:
    static Connection::WriteKey Make() { return Connection::WriteKey(Connection::WriteKey::Reach::Schema); }
};

void CreateAccountTables(Connection& conn)
{
    const Connection::GuardedWrite guarded(conn, DataFileSchemaKey::Make());
    conn.ExecuteScript(AccountSchemaSql());
}

namespace {

// The columns the schema makes a table with, folded: read once from a file made aside.
QSet<QString> ownColumns(const QString& table)
{
    static QHash<QString, QSet<QString>> tables;
    const QString key = FoldKey(table);
    if (!tables.contains(key)) {
        const QTemporaryDir aside;
        const auto schema = Connection::open(aside.filePath(QStringLiteral("schema")), Connection::Mode::CreateIfMissing);
        schema->BeginTrans();   // rolled back: nothing need reach the disk
        CreateAccountTables(*schema);
        QSet<QString> columns;
        for (const QStringList& row :
             schema->ColumnTexts(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {0}, {table}))
            columns.insert(FoldKey(row.value(0)));
        schema->RollbackTrans();
        tables.insert(key, columns);
    }
    return tables.value(key);
}

QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

}  // namespace

void DropItemColumn(Connection& conn, const QString& table, const QString& column)
{
    if (!conn.InGuardedWrite() || ownColumns(table).contains(FoldKey(column)))
        throw DbError(5, ProgramFaultText(QStringLiteral("不能删除表 %1 的列 %2：%3。")
                                              .arg(table, column,
                                                   conn.InGuardedWrite() ? QStringLiteral("它是数据文件自有的列")
                                                                         : QStringLiteral("不在写帐事务中"))));
    const Connection::GuardedWrite guarded(conn, DataFileSchemaKey::Make());
    conn.Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quotedName(table), quotedName(column)));
}

void KeepDataFileRules(Connection& conn)
{
    QStringList missing;
    for (const char* t : FlagTables) {
        const QString table = QString::fromLatin1(t);
        if (schemaCount(conn, QStringLiteral("table"), {table}) == 1
            && schemaCount(conn, QStringLiteral("trigger"), {table + "_flag_insert", table + "_flag_update"}) < 2)
            missing << table;
    }
    const bool itemsLackIdentity = lacksItemIdentity(conn);
    if (missing.isEmpty() && !itemsLackIdentity)
        return;
    // The file's own rules, brought up to date as it opens: no month is open to check yet, so
    // this one write of the change rows is guarded here rather than by a write of the books.
    const Connection::GuardedWrite guarded(conn, DataFileSchemaKey::Make());
    conn.BeginTrans();
    try {
        for (const QString& table : missing) {
            conn.Execute(flagTrigger(table, table + "_flag_insert", QStringLiteral("INSERT")));
            conn.Execute(flagTrigger(table, table + "_flag_update", QStringLiteral("UPDATE OF add_flag")));
            conn.Execute(QStringLiteral("UPDATE %1 SET add_flag = lower(add_flag) WHERE add_flag <> lower(add_flag)")
                             .arg(table));
        }
        if (itemsLackIdentity)
            giveItemsIdentity(conn);
        conn.CommitTrans();
    } catch (...) {
        if (conn.TransLevel() > 0)
            conn.RollbackTrans();
        throw;
    }
}

}  // namespace zcgl
