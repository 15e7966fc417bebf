#include "shell/DataFileRules.h"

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

// The one maker of the key to the file's own schema: made new, and brought up to date as it opens.
class DataFileSchema {
public:
    static Connection::WriteKey Key() { return Connection::WriteKey(Connection::WriteKey::Reach::Schema); }
};

void CreateAccountTables(Connection& conn)
{
    const Connection::GuardedWrite guarded(conn, DataFileSchema::Key());
    conn.ExecuteScript(AccountSchemaSql());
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
    const Connection::GuardedWrite guarded(conn, DataFileSchema::Key());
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
