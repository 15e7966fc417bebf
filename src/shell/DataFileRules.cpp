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
    if (missing.isEmpty())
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
        conn.CommitTrans();
    } catch (...) {
        if (conn.TransLevel() > 0)
            conn.RollbackTrans();
        throw;
    }
}

}  // namespace zcgl
