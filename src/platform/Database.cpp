#include "platform/Database.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
// The hook before each row's change, which SQLite also calls for every row of a whole
// table's delete; Debian's library has it.
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include "platform/BooksTables.h"
#include "platform/KeyFold.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "platform/FaultTexts.h"

namespace zcgl {

namespace {

constexpr int DefaultBusyTimeoutMs = 15000;

// Dialect functions report their own number as "[n] text" (see DbFunctions.cpp).
int numberOfFunctionError(const QString& message, QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\[(-?\\d+)\\]\\s*(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(message);
    if (!m.hasMatch())
        return 0;
    text = m.captured(2);
    return m.captured(1).toInt();
}

// A write of the books the connection refused, said by the statement that made it.
struct PendingRefusal {
    sqlite3* db = nullptr;
    QString text;
};
PendingRefusal pendingRefusal;

DbError takeRefusal()
{
    const QString text = std::exchange(pendingRefusal.text, QString());
    pendingRefusal.db = nullptr;
    return DbError(5, ProgramFaultText(text));
}

// A statement that ran to its end after a refused write still fails: its transaction cannot commit.
void throwIfRefused(sqlite3* db)
{
    if (pendingRefusal.db == db && db)
        throw takeRefusal();
}

DbError errorOf(sqlite3* db, int rc, const QString& sql)
{
    if (pendingRefusal.db == db && db)
        return takeRefusal();
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString functionText;
    if (const int n = numberOfFunctionError(message, functionText))
        return DbError(n, functionText);
    // An integer sum() past the 64-bit range: an amount that does not fit, as Money says.
    if (message == QLatin1String("integer overflow"))
        return DbError(6, QStringLiteral("溢出。"));
    // SQLite's own English is for whoever maintains the program: a user reads what happened and
    // what to do, and only a fault of the program itself carries the details, to be reported.
    switch (ext & 0xff) {
    case SQLITE_CONSTRAINT:
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            return DbError(DbErr::DuplicateKey, QStringLiteral("索引或主关键字中出现重复值：已有相同编码或编号的记录，本次没有保存。"));
        if (ext == SQLITE_CONSTRAINT_FOREIGNKEY)
            return DbError(DbErr::InUse, QStringLiteral("记录被其他表的记录引用，不能删除或更改，本次没有保存。"));
        if (ext == SQLITE_CONSTRAINT_CHECK && message.contains(QStringLiteral("len_")))
            return DbError(DbErr::TooLong, QStringLiteral("输入数据超过字段允许的长度，本次没有保存。请缩短后再保存。"));
        return DbError(DbErr::ConstraintFault, ProgramFaultText(PlainParticular(message)));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(DbErr::Locked, DataBusyText);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbError(DbErr::Damaged, QStringLiteral("数据文件已损坏或不是本程序的数据文件，没有读写。"
                                                      "请从备份恢复数据文件夹。"));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return DbError(DbErr::NoRight, QStringLiteral("不能读写数据文件或它所在的文件夹，本次操作没有保存。"
                                                      "请管理员给本用户读写数据文件夹的权限。"));
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return DbError(DbErr::DiskFault, QStringLiteral("读写数据文件时磁盘或网络出错（磁盘已满或连接已断开），"
                                                        "本次操作没有保存。请检查磁盘空间和网络后再试。"));
    default:
        return DbError(DbErr::StatementFault, ProgramFaultText(sql.isEmpty() ? PlainParticular(message) : PlainParticular(message) + QStringLiteral("\n") + sql));
    }
}

QVariant columnValue(sqlite3_stmt* stmt, int i) { return VariantOf(sqlite3_column_value(stmt, i)); }

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// SQLite's grammar reserves LEFT and RIGHT for joins and ISNULL as an operator, so the
// dialect's left(), right() and isnull() are renamed vbleft, vbright and vbisnull before a
// statement is prepared. Quoted text
// and quoted names are left alone.
QString renameReservedFunctions(const QString& sql)
{
    static const QStringList reserved{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("isnull")};
    if (std::none_of(reserved.begin(), reserved.end(),
                     [&](const QString& w) { return sql.contains(w, Qt::CaseInsensitive); }))
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == '_'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const QChar close = c == '[' ? QChar(']') : c;
            qsizetype j = i + 1;
            while (j < n && sql[j] != close)
                ++j;
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (isWord(c)) {
            qsizetype j = i;
            while (j < n && isWord(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            qsizetype k = j;
            while (k < n && sql[k].isSpace())
                ++k;
            const bool call = k < n && sql[k] == '(';
            if (call && std::any_of(reserved.begin(), reserved.end(), [&](const QString& w) { return SameKey(w, word); }))
                out += QStringLiteral("vb") + word;
            else
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

struct StmtGuard {
    sqlite3_stmt* stmt;
    ~StmtGuard() { sqlite3_finalize(stmt); }
};

// Ready to run again, bindings kept, whether the run ended well or not.
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() { sqlite3_reset(stmt); }
};

// The text of the statement being prepared or run, for the authorizer, while this lives.
class StatementText {
public:
    StatementText(QByteArrayView& text, QByteArrayView now) : text_(text), outer_(std::exchange(text, now)) {}
    ~StatementText() { text_ = outer_; }
    StatementText(const StatementText&) = delete;
    StatementText& operator=(const StatementText&) = delete;

private:
    QByteArrayView& text_;
    QByteArrayView outer_;
};

constexpr size_t CachedStatements = 24;

int runToEnd(sqlite3* db, sqlite3_stmt* stmt, const QString& sql)
{
    const auto before = sqlite3_total_changes64(db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw errorOf(db, rc, sql);
    throwIfRefused(db);
    return sqlite3_total_changes64(db) != before ? int(sqlite3_changes64(db)) : 0;
}

// The first step of a query: SQLite prepares a kept statement again inside it when the table
// changed since (another connection, or this one, added, dropped or renamed a column), so only
// from then on are its columns, their names and count, those of the rows it gives. SQLITE_ROW
// or SQLITE_DONE; a fault throws.
int firstStep(sqlite3* db, sqlite3_stmt* stmt, const QString& sql)
{
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw errorOf(db, rc, sql);
    return rc;
}

void bindAll(sqlite3* db, sqlite3_stmt* stmt, const Params& params, const QString& sql)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (params.size() != sqlite3_bind_parameter_count(stmt))
        throw DbError(DbErr::StatementFault,
                      QStringLiteral("参数个数不符 (%1/%2)\n%3")
                          .arg(params.size()).arg(sqlite3_bind_parameter_count(stmt)).arg(sql));
    for (int i = 0; i < params.size(); ++i)
        BindValue(stmt, i + 1, params[i]);
    Q_UNUSED(db);
}

}  // namespace

QVariant VariantOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    if (value.metaType() == QMetaType::fromType<Money>()) {
        sqlite3_bind_double(stmt, index, value.value<Money>().toStored());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QDate:
        BindValue(stmt, index, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    case QMetaType::QDateTime:
        BindValue(stmt, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray u = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// ---- Where statements run from ----

namespace {

const CodePlace* runningPlace = nullptr;

// Marks the statement's place while it runs; a statement run inside another's (none today)
// gives the outer one back.
class RunningFrom {
public:
    explicit RunningFrom(const CodePlace& at) : outer_(std::exchange(runningPlace, &at)) {}
    ~RunningFrom() { runningPlace = outer_; }
    RunningFrom(const RunningFrom&) = delete;
    RunningFrom& operator=(const RunningFrom&) = delete;

private:
    const CodePlace* outer_;
};

}  // namespace

const CodePlace* RunningStatementPlace() { return runningPlace; }

// ---- PreparedStatement ----

PreparedStatement::PreparedStatement(sqlite3* db, sqlite3_stmt* stmt, QString sql, const CodePlace& preparedAt)
    : db_(db), stmt_(stmt), sql_(std::move(sql)), preparedAt_(preparedAt) {}

PreparedStatement::PreparedStatement(PreparedStatement&& o) noexcept
    : db_(o.db_), stmt_(std::exchange(o.stmt_, nullptr)), sql_(std::move(o.sql_)), preparedAt_(o.preparedAt_) {}

PreparedStatement& PreparedStatement::operator=(PreparedStatement&& o) noexcept
{
    if (this != &o) {
        sqlite3_finalize(stmt_);
        db_ = o.db_;
        stmt_ = std::exchange(o.stmt_, nullptr);
        sql_ = std::move(o.sql_);
        preparedAt_ = o.preparedAt_;
    }
    return *this;
}

PreparedStatement::~PreparedStatement() { sqlite3_finalize(stmt_); }

int PreparedStatement::execute(const Params& params)
{
    const RunningFrom running(preparedAt_);
    bindAll(db_, stmt_, params, sql_);
    const int n = runToEnd(db_, stmt_, sql_);
    sqlite3_reset(stmt_);
    return n;
}

void PreparedStatement::bindNull(int place)
{
    sqlite3_bind_null(stmt_, place);
}

void PreparedStatement::bindInteger(int place, qint64 value)
{
    sqlite3_bind_int64(stmt_, place, value);
}

void PreparedStatement::bindReal(int place, double value)
{
    sqlite3_bind_double(stmt_, place, value);
}

void PreparedStatement::bindText(int place, QByteArrayView utf8)
{
    sqlite3_bind_text(stmt_, place, utf8.isNull() ? "" : utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

int PreparedStatement::run()
{
    const RunningFrom running(preparedAt_);
    const StmtReset reset{stmt_};
    return runToEnd(db_, stmt_, sql_);
}

bool PreparedStatement::hasRow()
{
    const RunningFrom running(preparedAt_);
    const StmtReset reset{stmt_};
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw errorOf(db_, rc, sql_);
    throwIfRefused(db_);
    return rc == SQLITE_ROW;
}

// ---- Connection ----

std::shared_ptr<Connection> Connection::open(const QString& path, Mode mode)
{
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir())
        throw DbError(DbErr::InvalidPath, QStringLiteral("'%1' 不是一个有效的路径。").arg(info.absolutePath()));
    if (mode != Mode::CreateIfMissing && !info.isFile())
        throw DbError(DbErr::CannotOpen, QStringLiteral("找不到文件 '%1'。").arg(path));
    std::shared_ptr<Connection> conn(new Connection(path));
    const bool readOnly = mode == Mode::ReadOnly;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        if (info.exists() && !info.isReadable())
            throw DbError(DbErr::NoRight, QStringLiteral("没有打开文件 '%1' 的权限。").arg(path));
        throw DbError(DbErr::CannotOpen, QStringLiteral("不能打开文件 '%1'。").arg(path));
    }
    conn->db_ = db;
    sqlite3_extended_result_codes(db, 1);
    // No statement may rewrite the schema's own table: it would change a books table unseen.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(db, authorize, conn.get());
    sqlite3_preupdate_hook(db, rowChanging, conn.get());
    sqlite3_commit_hook(db, committing, conn.get());
    sqlite3_rollback_hook(db, rolledBack, conn.get());
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
        conn->Close();
        throw DbError(DbErr::NoRight, QStringLiteral("文件 '%1' 只读, 不能写入。").arg(path));
    }
    conn->setBusyTimeout(DefaultBusyTimeoutMs);
    // The rollback journal works on shared folders, where WAL's shared memory does not; a reader
    // writes no journal. Reading the schema also proves the file is a database.
    conn->ExecuteScript(readOnly ? QStringLiteral("SELECT count(*) FROM sqlite_master;")
                                 : QStringLiteral("PRAGMA journal_mode=DELETE; SELECT count(*) FROM sqlite_master;"));
    RegisterDialectFunctions(db);
    return conn;
}

Connection::~Connection() { Close(); }

// ---- The books' guard ----

Q_LOGGING_CATEGORY(RefusedBooksWrites, "zcgl.books.refused")

GuardedWrite::GuardedWrite(Connection& conn, WriteKey key) : conn_(conn), schema_(key.reach_ == WriteKey::Reach::Schema)
{
    ++conn_.guardedWrites_;
    if (schema_)
        ++conn_.schemaWrites_;
}

GuardedWrite::~GuardedWrite()
{
    --conn_.guardedWrites_;
    if (schema_)
        --conn_.schemaWrites_;
}

namespace {

QString placeText(const CodePlace* at)
{
    if (!at)
        return QStringLiteral("数据库层以外");
    const QString file = QString::fromUtf8(at->file_name());
    return QStringLiteral("%1:%2").arg(file.mid(file.lastIndexOf(u'/') + 1)).arg(at->line());
}

bool isMain(const char* database) { return database && std::strcmp(database, "main") == 0; }

// A write as the refusal names it: "insert into fix_card", "update other.fix_card".
QString writeText(int op, const char* database, const char* table)
{
    const char* verb = op == SQLITE_INSERT ? "insert into" : op == SQLITE_DELETE ? "delete from" : "update";
    return QStringLiteral("%1 %2%3").arg(QLatin1String(verb), isMain(database) ? QString() : QString::fromUtf8(database) + u'.',
                                         QString::fromUtf8(table));
}

}  // namespace

// The first refusal of a statement is the one it says, in words that say what was refused.
void Connection::refuse(const QString& what, const QString& words)
{
    if (pendingRefusal.db == db_)
        return;
    const CodePlace* at = RunningStatementPlace();
    pendingRefusal = {db_, QStringLiteral("%1：%2（%3）。").arg(words, what, placeText(at))};
    QMessageLogger(at ? at->file_name() : nullptr, at ? int(at->line()) : 0, at ? at->function_name() : nullptr)
        .critical(RefusedBooksWrites())
        .noquote()
        << what;
}

namespace {
const char* const OutsideWords = "帐簿表的写入不在写帐事务中";
const char* const ShapeWords = "帐簿表的结构只能由数据文件自己的结构更改";
const char* const AttachedWords = "不能写入附加数据库中的帐簿表";
}  // namespace

int Connection::judgeShape(bool reachesBooks, const char* name)
{
    if (schemaWrites_ > 0 || !reachesBooks)
        return SQLITE_OK;
    refuse(QStringLiteral("schema change of %1").arg(QString::fromUtf8(name)), QString::fromUtf8(ShapeWords));
    return SQLITE_DENY;
}

// Rows are judged as they are written (rowChanging); the schema as a statement is prepared,
// by the names it gives: an object named as a table of the books or of those that govern them
// stands in that table's place for every statement that names it, one on such a table changes
// how it is written, and a trigger writes only what its text names.
int Connection::authorize(void* connection, int action, const char* a, const char* b, const char*, const char*)
{
    auto* conn = static_cast<Connection*>(connection);
    switch (action) {
    case SQLITE_ALTER_TABLE:   // a database, b its table: the kind of change and a new name are not told
        if (conn->schemaWrites_ > 0
            || (conn->addingColumn_ && (!IsBooksShape(b) || (isMain(a) && conn->InGuardedWrite()))))
            return SQLITE_OK;
        conn->refuse(QStringLiteral("alter table %1").arg(QString::fromUtf8(b)), QString::fromUtf8(ShapeWords));
        return SQLITE_DENY;
    case SQLITE_TRANSACTION:   // a: BEGIN, COMMIT or ROLLBACK
    case SQLITE_SAVEPOINT:     // a: BEGIN (a savepoint), RELEASE or ROLLBACK (to one)
        // Any other statement would end or split a write unseen by its caller, or hold a lock
        // the connection does not know it holds.
        if (conn->ownTransaction_)
            return SQLITE_OK;
        if (pendingRefusal.db != conn->db_)
            pendingRefusal = {conn->db_, QStringLiteral("%1：%2（%3）。")
                                             .arg(conn->transLevel_ > 0 || conn->InGuardedWrite()
                                                      ? QStringLiteral("写帐事务中不能执行事务语句")
                                                      : QStringLiteral("事务只能由连接自己开始和结束"),
                                                  QString::fromUtf8(conn->statementText_).left(60).simplified(),
                                                  placeText(RunningStatementPlace()))};
        return SQLITE_DENY;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return conn->judgeShape(IsBooksShape(a), a);
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
        return conn->judgeShape(IsBooksShape(b), b);
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
        return conn->judgeShape(IsBooksShape(a) || IsBooksShape(b), IsBooksShape(a) ? a : b);
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:   // its name, its table and all its body writes stand in its text
        return conn->judgeShape(conn->statementText_.isEmpty() || NamesBooksShape(conn->statementText_), a);
    default:
        return SQLITE_OK;
    }
}

// Judged as the statement runs, whenever it was prepared.
void Connection::rowChanging(void* connection, sqlite3*, int op, const char* database, const char* table, long long,
                             long long)
{
    auto* conn = static_cast<Connection*>(connection);
    // The main file's tables only: the same file attached under another name would write unseen.
    if ((conn->InGuardedWrite() && isMain(database)) || !IsBooksTable(table))
        return;
    const QString what = writeText(op, database, table);
    if (conn->refusedLevel_ < 0 || conn->transLevel_ < conn->refusedLevel_) {
        conn->refusedLevel_ = conn->transLevel_;
        conn->refusedWhat_ = what;
    }
    conn->refuse(what, QString::fromUtf8(conn->InGuardedWrite() ? AttachedWords : OutsideWords));
}

// A transaction that holds a refused write never commits: SQLite rolls it back instead.
int Connection::committing(void* connection)
{
    auto* conn = static_cast<Connection*>(connection);
    if (conn->refusedLevel_ < 0)
        return 0;
    conn->refusedLevel_ = -1;
    if (pendingRefusal.db != conn->db_)
        pendingRefusal = {conn->db_, QStringLiteral("事务中有被拒绝的帐簿表写入（%1），整个事务已撤销。").arg(conn->refusedWhat_)};
    return 1;
}

void Connection::rolledBack(void* connection) { static_cast<Connection*>(connection)->refusedLevel_ = -1; }

namespace {

// Reading statements are kept prepared for their next run, per database handle: windows
// and lists run the same few queries over and over. A statement in use is not handed out
// twice; the least recently used one goes when the cache is full.
struct Cached {
    QString sql;
    sqlite3_stmt* stmt;
    bool busy;
};

// The kept statements outlive every static: a connection held by a global (the data file's,
// the system database's) closes after the statics made during the run are gone, and must still
// find its statements to finalize them, or it stays open as a zombie.
std::unordered_map<sqlite3*, std::vector<Cached>>& caches()
{
    static auto* all = new std::unordered_map<sqlite3*, std::vector<Cached>>;
    return *all;
}

std::vector<Cached>& cacheOf(sqlite3* db) { return caches()[db]; }

// The connection's own transaction statements, prepared once per text: a write that sums a
// federation or posts a bill begins and releases a savepoint for every unit or card, and
// preparing each anew cost as much as a small statement's work.
std::unordered_map<sqlite3*, std::vector<std::pair<QString, sqlite3_stmt*>>>& transactionStatements()
{
    static auto* all = new std::unordered_map<sqlite3*, std::vector<std::pair<QString, sqlite3_stmt*>>>;
    return *all;
}

void dropCache(sqlite3* db)
{
    if (const auto kept = transactionStatements().find(db); kept != transactionStatements().end()) {
        for (const auto& [sql, stmt] : kept->second)
            sqlite3_finalize(stmt);
        transactionStatements().erase(kept);
    }
    const auto it = caches().find(db);
    if (it == caches().end())
        return;
    for (const Cached& c : it->second)
        sqlite3_finalize(c.stmt);
    caches().erase(it);
}

// A cached statement, given back when the guard goes.
struct CachedStmt {
    sqlite3* db;
    sqlite3_stmt* stmt;
    template <class Prepare>
    CachedStmt(sqlite3* handle, const QString& sql, Prepare prepare) : db(handle), stmt(nullptr)
    {
        std::vector<Cached>& cache = cacheOf(db);
        for (Cached& c : cache)
            if (!c.busy && c.sql == sql) {
                c.busy = true;
                stmt = c.stmt;
                return;
            }
        stmt = prepare();
        if (cache.size() >= CachedStatements) {
            const auto idle = std::find_if(cache.begin(), cache.end(), [](const Cached& c) { return !c.busy; });
            if (idle != cache.end()) {
                sqlite3_finalize(idle->stmt);
                cache.erase(idle);
            }
        }
        cache.push_back({sql, stmt, true});
    }
    ~CachedStmt()
    {
        std::vector<Cached>& cache = cacheOf(db);
        const auto it = std::find_if(cache.begin(), cache.end(), [this](const Cached& c) { return c.stmt == stmt; });
        if (it == cache.end()) {
            sqlite3_finalize(stmt);
            return;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        Cached kept = std::move(*it);
        kept.busy = false;
        cache.erase(it);
        cache.push_back(std::move(kept));
    }
    CachedStmt(const CachedStmt&) = delete;
    CachedStmt& operator=(const CachedStmt&) = delete;
};

}  // namespace

void Connection::Close()
{
    if (db_) {
        dropCache(db_);
        if (pendingRefusal.db == db_)   // another handle may come to the same address
            pendingRefusal = {};
        sqlite3_close_v2(db_);
        db_ = nullptr;
        setTransLevel(0);
    }
}

void Connection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

bool Connection::InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void Connection::AddColumn(const QString& table, const QString& definition, const CodePlace& at)
{
    struct Adding {
        bool& flag;
        bool outer;
        ~Adding() { flag = outer; }
    } adding{addingColumn_, std::exchange(addingColumn_, true)};
    Execute(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2").arg(QString(table).replace(u'"', QStringLiteral("\"\"")), definition),
            {}, at);
}

void Connection::fail(int rc, const QString& sql) const { throw errorOf(db_, rc, sql); }

sqlite3_stmt* Connection::prepareOne(const QString& sql) const
{
    if (!db_)
        throw DbError(DbErr::CannotOpen, QStringLiteral("连接已关闭。"));
    const QByteArray utf8 = renameReservedFunctions(sql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const StatementText judged(statementText_, utf8);
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc, sql);
    }
    if (!stmt)
        throw DbError(DbErr::StatementFault, QStringLiteral("空语句"));
    if (tail && !QString::fromUtf8(tail).trimmed().remove(';').trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw DbError(DbErr::StatementFault, QStringLiteral("一次只能执行一条语句\n") + sql);
    }
    return stmt;
}

int Connection::Execute(const QString& sql, const Params& params, const CodePlace& at)
{
    const RunningFrom running(at);
    StmtGuard g{prepareOne(sql)};
    bindAll(db_, g.stmt, params, sql);
    const StatementText judged(statementText_, sqlite3_sql(g.stmt));
    return runToEnd(db_, g.stmt, sql);
}

void Connection::ExecuteScript(const QString& sql, const CodePlace& at)
{
    const RunningFrom running(at);
    if (!db_)
        throw DbError(DbErr::CannotOpen, QStringLiteral("连接已关闭。"));
    const QByteArray utf8 = renameReservedFunctions(sql).toUtf8();
    const char* const end = utf8.constData() + utf8.size();
    for (const char* from = utf8.constData(); from < end;) {
        const StatementText judged(statementText_, QByteArrayView(from, end));
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db_, from, int(end - from), &stmt, &tail);
        const StmtGuard g{stmt};
        if (rc == SQLITE_OK && stmt)
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            fail(rc, sql.left(200));
        throwIfRefused(db_);
        if (!tail || tail <= from)
            break;
        from = tail;
    }
}

QVariant Connection::Scalar(const QString& sql, const Params& params, const CodePlace& at)
{
    const RunningFrom running(at);
    CachedStmt g{db_, sql, [&] { return prepareOne(sql); }};
    bindAll(db_, g.stmt, params, sql);
    const int rc = sqlite3_step(g.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(rc, sql);
    throwIfRefused(db_);
    return rc == SQLITE_ROW ? columnValue(g.stmt, 0) : QVariant();
}

PreparedStatement Connection::Prepare(const QString& sql, const CodePlace& at)
{
    const RunningFrom running(at);
    return PreparedStatement(db_, prepareOne(sql), sql, at);
}

namespace {

// A text value's UTF-8 bytes as stored (the files are UTF-8). Asked for as a blob, SQLite
// hands them over as they are; asked for as text, it first copies every value read from an
// index or a sorter to end it with a zero.
QByteArrayView storedText(sqlite3_stmt* stmt, int column)
{
    const void* data = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return data ? QByteArrayView(static_cast<const char*>(data), size) : QByteArrayView("", 0);
}

}  // namespace

QString RowReader::text(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT:
        return QString::fromUtf8(storedText(stmt_, column));
    // Numbers as their QVariant shows them, without the QVariant.
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(stmt_, column), 'g', QLocale::FloatingPointShortest);
    default:
        return columnValue(stmt_, column).toString();
    }
}

double RowReader::real(int column) const { return sqlite3_column_double(stmt_, column); }

qint64 RowReader::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool RowReader::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

QVariant RowReader::value(int column) const { return columnValue(stmt_, column); }

sqlite3_value* RowReader::stored(int column) const { return sqlite3_column_value(stmt_, column); }

bool RowReader::utf8(int column, QByteArrayView* bytes) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        *bytes = {};
        return true;
    case SQLITE_TEXT:
        *bytes = storedText(stmt_, column);
        return true;
    default:
        return false;
    }
}

bool RowReader::number(int column, qint64* integer, double* real) const
{
    const int type = sqlite3_column_type(stmt_, column);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return false;
    *integer = sqlite3_column_int64(stmt_, column);
    *real = sqlite3_column_double(stmt_, column);
    return true;
}

std::vector<std::pair<QString, QString>> Connection::QueryColumns(const QString& sql)
{
    CachedStmt g{db_, sql, [&] { return prepareOne(sql); }};
    firstStep(db_, g.stmt, sql);
    std::vector<std::pair<QString, QString>> columns;
    for (int i = 0; i < sqlite3_column_count(g.stmt); ++i)
        columns.emplace_back(text(sqlite3_column_name(g.stmt, i)), text(sqlite3_column_decltype(g.stmt, i)));
    return columns;
}

void Connection::ForEachRow(const QString& sql, const Params& params, const std::function<void(const RowReader&)>& onRow)
{
    CachedStmt g{db_, sql, [&] { return prepareOne(sql); }};
    bindAll(db_, g.stmt, params, sql);
    const RowReader row(g.stmt);
    int rc;
    while ((rc = sqlite3_step(g.stmt)) == SQLITE_ROW)
        onRow(row);
    if (rc != SQLITE_DONE)
        fail(rc, sql);
}

namespace {

// The places of the columns asked for, by name (any case) or by place; one the statement
// lacks is error 3265.
std::vector<int> placesOf(sqlite3_stmt* stmt, const QVariantList& columns)
{
    const int n = sqlite3_column_count(stmt);
    std::vector<int> places;
    for (const QVariant& c : columns) {
        int place = -1;
        if (c.typeId() == QMetaType::QString) {
            for (int i = 0; i < n && place < 0; ++i)
                if (SameKey(text(sqlite3_column_name(stmt, i)), c.toString()))
                    place = i;
        } else if (c.toInt() < n) {
            place = c.toInt();
        }
        if (place < 0)
            throw DbError(DbErr::NoSuchField, QStringLiteral("在集合中找不到项目 '%1'。").arg(c.toString()));
        places.push_back(place);
    }
    return places;
}

}  // namespace

std::vector<QStringList> Connection::ColumnTexts(const QString& sql, const QVariantList& columns,
                                                 const Params& params)
{
    CachedStmt g{db_, sql, [&] { return prepareOne(sql); }};
    bindAll(db_, g.stmt, params, sql);
    int rc = firstStep(db_, g.stmt, sql);
    const std::vector<int> places = placesOf(g.stmt, columns);
    std::vector<QStringList> rows;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(g.stmt)) {
        QStringList row;
        row.reserve(int(places.size()));
        for (const int i : places) {
            switch (sqlite3_column_type(g.stmt, i)) {
            case SQLITE_NULL:
                row << QString();
                break;
            case SQLITE_TEXT:
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(g.stmt, i)),
                                         sqlite3_column_bytes(g.stmt, i));
                break;
            default:   // numbers read as the recordsets show them
                row << columnValue(g.stmt, i).toString();
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
    return rows;
}

qint64 Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

std::optional<Connection::ColumnDecl> Connection::DeclaredColumn(const QString& table, const QString& column) const
{
    const char* collation = nullptr;
    int notNull = 0;
    if (!db_ || sqlite3_table_column_metadata(db_, nullptr, table.toUtf8().constData(), column.toUtf8().constData(),
                                              nullptr, &collation, &notNull, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    return ColumnDecl{QString::fromUtf8(collation), notNull != 0};
}

void Connection::transaction(const QString& sql)
{
    const bool outer = std::exchange(ownTransaction_, true);
    try {
        if (sql.contains(u';')) {
            ExecuteScript(sql);
        } else {
            std::vector<std::pair<QString, sqlite3_stmt*>>& kept = transactionStatements()[db_];
            auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == sql; });
            if (it == kept.end()) {
                kept.emplace_back(sql, prepareOne(sql));
                it = kept.end() - 1;
            }
            const StmtReset reset{it->second};
            const int rc = sqlite3_step(it->second);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW)
                fail(rc, sql);
            throwIfRefused(db_);
        }
    } catch (...) {
        ownTransaction_ = outer;
        throw;
    }
    ownTransaction_ = outer;
}

void Connection::BeginTrans()
{
    transaction(transLevel_ == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT t%1").arg(transLevel_));
    setTransLevel(transLevel_ + 1);
}

void Connection::CommitTrans()
{
    if (transLevel_ == 0)
        throw DbError(DbErr::StatementFault, ProgramFaultText(QStringLiteral("没有活动的事务。")));
    // A commit that fails (a reader still holds the file) leaves the transaction open,
    // so the level drops only once it went through and the caller can still roll back.
    try {
        transaction(transLevel_ == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE t%1").arg(transLevel_ - 1));
    } catch (const DbError&) {
        if (transLevel_ == 1 && sqlite3_get_autocommit(db_))   // rolled back instead
            setTransLevel(0);
        throw;
    }
    // A refusal kept by the released savepoint is the enclosing level's now.
    if (refusedLevel_ >= transLevel_)
        refusedLevel_ = transLevel_ - 1;
    setTransLevel(transLevel_ - 1);
}

void Connection::RollbackTrans()
{
    if (transLevel_ == 0) {
        if (db_ && !sqlite3_get_autocommit(db_)) {   // one the database still holds open
            transaction(QStringLiteral("ROLLBACK"));
            return;
        }
        throw DbError(DbErr::StatementFault, ProgramFaultText(QStringLiteral("没有活动的事务。")));
    }
    if (transLevel_ == 1) {
        transaction(QStringLiteral("ROLLBACK"));
    } else {
        transaction(QStringLiteral("ROLLBACK TO t%1; RELEASE t%1").arg(transLevel_ - 1));
        if (refusedLevel_ >= transLevel_)   // undone with its savepoint
            refusedLevel_ = -1;
    }
    setTransLevel(transLevel_ - 1);
}

Connection::ReadLock::ReadLock(Connection& conn) : conn_(conn), own_(!conn.InTransaction())
{
    if (own_)
        conn_.transaction(QStringLiteral("BEGIN"));
}

Connection::ReadLock::~ReadLock()
{
    if (!own_ || !conn_.InTransaction())
        return;
    try {
        conn_.transaction(QStringLiteral("COMMIT"));
    } catch (const DbError&) {   // a read holds nothing to keep: the lock goes all the same
        try {
            if (conn_.InTransaction())
                conn_.transaction(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
        }
    }
}

namespace {
std::atomic<int> openWrites{0};
}

void Connection::setTransLevel(int level)
{
    if (transLevel_ == 0 && level > 0)
        ++openWrites;
    else if (transLevel_ > 0 && level == 0)
        --openWrites;
    transLevel_ = level;
}

bool Connection::AnyWriteOpen() { return openWrites.load(std::memory_order_relaxed) > 0; }

// ---- Recordset ----

void Recordset::Open(const std::shared_ptr<Connection>& conn, const QString& sql, const Params& params)
{
    Close();
    if (!conn)
        throw DbError(DbErr::CannotOpen, QStringLiteral("连接未打开。"));
    CachedStmt g{conn->db_, sql, [&] { return conn->prepareOne(sql); }};
    bindAll(conn->db_, g.stmt, params, sql);
    int rc = firstStep(conn->db_, g.stmt, sql);
    readShape(g.stmt);
    const int n = FieldCount();
    for (; rc == SQLITE_ROW; rc = sqlite3_step(g.stmt)) {
        std::vector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = columnValue(g.stmt, i);
        rows_.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        conn->fail(rc, sql);
    conn_ = conn;
    deleted_.assign(rows_.size(), false);
    liveRows_ = int(rows_.size());
    pos_ = 0;
    open_ = true;
}

void Recordset::readShape(sqlite3_stmt* stmt)
{
    const int n = sqlite3_column_count(stmt);
    columns_.reserve(n);
    for (int i = 0; i < n; ++i) {
        Column c{text(sqlite3_column_name(stmt, i)), text(sqlite3_column_table_name(stmt, i)),
                 text(sqlite3_column_origin_name(stmt, i)), text(sqlite3_column_decltype(stmt, i))};
        columns_.push_back(std::move(c));
    }
    for (int i = n - 1; i >= 0; --i)   // of two columns with one name, the first answers
        byName_.insert(FoldKey(columns_[i].name), i);
}

void Recordset::Close()
{
    conn_.reset();
    open_ = false;
    columns_.clear();
    byName_.clear();
    rows_.clear();
    deleted_.clear();
    liveRows_ = 0;
    pos_ = 0;
    mode_ = EditMode::None;
    pending_.clear();
    dirty_.clear();
}

void Recordset::requireOpen() const
{
    if (!open_)
        throw DbError(DbErr::StatementFault, QStringLiteral("对象关闭时, 不允许操作。"));
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (mode_ == EditMode::Add)
        return;
    if (pos_ < 0 || pos_ >= int(rows_.size()) || deleted_[pos_])
        throw DbError(DbErr::NoCurrentRecord, QStringLiteral("无当前记录。"));
}

QByteArray Recordset::RowDigest() const
{
    requireCurrent();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&](const auto& number) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&number), sizeof number));
    };
    add(qint64(columns_.size()));
    for (const QVariant& v : rows_[pos_]) {
        // The kind first, and texts by their length, so that no two rows run together.
        const int kind = v.isNull() ? 0 : v.typeId();
        add(kind);
        if (kind == QMetaType::LongLong) {
            add(v.toLongLong());
        } else if (kind == QMetaType::Double) {
            add(v.toDouble());
        } else if (kind != 0) {
            const QByteArray bytes = kind == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            add(qint64(bytes.size()));
            hash.addData(bytes);
        }
    }
    return hash.result();
}

bool Recordset::Eof() const { return !open_ || pos_ >= int(rows_.size()); }
bool Recordset::Bof() const { return !open_ || pos_ < 0 || liveRows_ == 0; }

void Recordset::skipDeleted(int step)
{
    while (pos_ >= 0 && pos_ < int(rows_.size()) && deleted_[pos_])
        pos_ += step;
}

void Recordset::settle()
{
    if (mode_ != EditMode::None)
        Update();
}

void Recordset::MoveFirst()
{
    requireOpen();
    settle();
    pos_ = 0;
    skipDeleted(1);
}

void Recordset::MoveLast()
{
    requireOpen();
    settle();
    pos_ = int(rows_.size()) - 1;
    skipDeleted(-1);
    if (pos_ < 0)
        pos_ = int(rows_.size());   // empty: EOF as well as BOF
}

void Recordset::MoveNext()
{
    requireOpen();
    if (Eof())
        throw DbError(DbErr::NoCurrentRecord, QStringLiteral("无当前记录。"));
    settle();
    ++pos_;
    skipDeleted(1);
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (pos_ < 0)
        throw DbError(DbErr::NoCurrentRecord, QStringLiteral("无当前记录。"));
    settle();
    --pos_;
    skipDeleted(-1);
}

int Recordset::AbsolutePosition() const
{
    if (Eof() || pos_ < 0 || deleted_[pos_])
        return 0;
    return int(std::count(deleted_.begin(), deleted_.begin() + pos_, false)) + 1;
}

int Recordset::columnIndex(const QString& name) const
{
    return byName_.value(FoldKey(name), -1);
}

Recordset::Field Recordset::Fields(const QString& name)
{
    requireOpen();
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(DbErr::NoSuchField, QStringLiteral("在集合中找不到项目 '%1'。").arg(name));
    return Field(this, i);
}

Recordset::Field Recordset::Fields(int index)
{
    requireOpen();
    if (index < 0 || index >= FieldCount())
        throw DbError(DbErr::NoSuchField, QStringLiteral("在集合中找不到第 %1 项。").arg(index));
    return Field(this, index);
}

QVariant Recordset::value(const QString& name) const
{
    return const_cast<Recordset*>(this)->Fields(name).value();
}

QString Recordset::Field::name() const { return rs_->columns_[column_].name; }

QVariant Recordset::Field::value() const
{
    rs_->requireCurrent();
    if (rs_->mode_ != EditMode::None && rs_->dirty_[column_])
        return rs_->pending_[column_];
    if (rs_->mode_ == EditMode::Add)
        return rs_->pending_[column_];
    return rs_->rows_[rs_->pos_][column_];
}

Recordset::Field& Recordset::Field::operator=(const QVariant& v)
{
    rs_->setField(column_, v);
    return *this;
}

void Recordset::setField(int column, const QVariant& v)
{
    requireCurrent();
    if (columns_[column].table.isEmpty())
        throw DbError(DbErr::FieldNotUpdatable,
                      QStringLiteral("字段 '%1' 不能更新。").arg(columns_[column].name));
    if (mode_ == EditMode::None) {
        mode_ = EditMode::Edit;
        pending_ = rows_[pos_];
        dirty_.assign(columns_.size(), false);
    }
    pending_[column] = v;
    dirty_[column] = true;
}

void Recordset::AddNew()
{
    requireOpen();
    settle();
    mode_ = EditMode::Add;
    pending_.assign(columns_.size(), QVariant());
    dirty_.assign(columns_.size(), false);
}

void Recordset::CancelUpdate()
{
    mode_ = EditMode::None;
    pending_.clear();
    dirty_.clear();
}

QString Recordset::writeTable() const
{
    QString table;
    auto consider = [&](const Column& c) {
        if (c.table.isEmpty())
            return;
        if (!table.isEmpty() && !SameKey(table, c.table))
            throw DbError(DbErr::FieldNotUpdatable,
                          QStringLiteral("不能同时更新 '%1' 和 '%2' 两个表。").arg(table, c.table));
        table = c.table;
    };
    for (size_t i = 0; i < dirty_.size(); ++i)
        if (dirty_[i])
            consider(columns_[i]);
    if (table.isEmpty())   // nothing assigned: the recordset's only table
        for (const auto& c : columns_)
            consider(c);
    if (table.isEmpty())
        throw DbError(DbErr::FieldNotUpdatable, ProgramFaultText(QStringLiteral("记录集不能更新。")));
    return table;
}

// The columns read may not tell the row apart: several rows match the values read. When
// they are copies of one another writing any one is the same; when they differ, the
// write is refused rather than landing on the wrong row.
void Recordset::requireOneRow(const QString& table, const QString& where, const Params& params) const
{
    // Copies are told apart byte for byte: under a NOCASE column 'ab' and 'AB' differ.
    QStringList exact;
    Recordset info;
    info.Open(conn_, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    for (const auto& row : info.rows_)
        exact << QStringLiteral("\"%1\" COLLATE BINARY").arg(row[0].toString().replace('"', QStringLiteral("\"\"")));
    const QVariant distinct = conn_->Scalar(
        QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT %1 FROM \"%2\" WHERE %3)")
            .arg(exact.isEmpty() ? QStringLiteral("*") : exact.join(','), table, where),
        params);
    if (distinct.toLongLong() > 1)
        throw DbError(DbErr::FieldNotUpdatable,
                      QStringLiteral("不能确定要更新的记录：查询的字段不能区分表 '%1' 中的记录。").arg(table));
}

QString Recordset::guardClause(const QString& table, Params& params) const
{
    Params match;
    const QString condition = matchCondition(table, match);
    requireOneRow(table, condition, match);
    params << match;
    return QStringLiteral("rowid = (SELECT rowid FROM \"%1\" WHERE %2 LIMIT 1)").arg(table, condition);
}

QString Recordset::matchCondition(const QString& table, Params& params) const
{
    QStringList terms;
    QSet<QString> seen;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (!SameKey(c.table, table) || seen.contains(FoldKey(c.origin)))
            continue;
        seen.insert(FoldKey(c.origin));
        // Binary, not the column's collation: a change of letter case is a change.
        terms << QStringLiteral("\"%1\" IS ? COLLATE BINARY").arg(c.origin);
        params << rows_[pos_][i];
    }
    return terms.isEmpty() ? QStringLiteral("1") : terms.join(QStringLiteral(" AND "));
}

void Recordset::Update(const CodePlace& at)
{
    requireOpen();
    if (mode_ == EditMode::None)
        return;
    const QString table = writeTable();
    QStringList names;
    Params values;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!dirty_[i] || !SameKey(columns_[i].table, table))
            continue;
        names << QStringLiteral("\"%1\"").arg(columns_[i].origin);
        values << pending_[i];
    }
    if (mode_ == EditMode::Add) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                  .arg(table, names.join(','), marks.join(','));
        conn_->Execute(sql, values, at);
        reloadInsertedRow(table, conn_->LastInsertId());
    } else {
        if (!names.isEmpty()) {
            Params params = values;
            QStringList sets;
            for (const auto& n : names)
                sets << n + QStringLiteral("=?");
            const QString sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3")
                                    .arg(table, sets.join(','), guardClause(table, params));
            if (conn_->Execute(sql, params, at) == 0)
                throw RecordChangedError();
            for (size_t i = 0; i < columns_.size(); ++i)
                if (dirty_[i])
                    rows_[pos_][i] = pending_[i];
        }
    }
    CancelUpdate();
}

void Recordset::reloadInsertedRow(const QString& table, qint64 rowid)
{
    std::vector<QVariant> row = pending_;
    QStringList names;
    std::vector<int> targets;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (SameKey(columns_[i].table, table)) {
            names << QStringLiteral("\"%1\"").arg(columns_[i].origin);
            targets.push_back(int(i));
        }
    if (!names.isEmpty()) {
        Recordset fresh;
        fresh.Open(conn_, QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid=?").arg(names.join(','), table),
                   {rowid});
        if (!fresh.Eof())
            for (size_t k = 0; k < targets.size(); ++k)
                row[targets[k]] = fresh.rows_[0][k];
    }
    rows_.push_back(std::move(row));
    deleted_.push_back(false);
    ++liveRows_;
    pos_ = int(rows_.size()) - 1;
}

void Recordset::Delete(const CodePlace& at)
{
    requireOpen();
    if (mode_ == EditMode::Add) {
        CancelUpdate();
        return;
    }
    requireCurrent();
    CancelUpdate();
    const QString table = writeTable();
    Params params;
    const QString sql = QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(table, guardClause(table, params));
    if (conn_->Execute(sql, params, at) == 0)
        throw RecordChangedError();
    deleted_[pos_] = true;
    --liveRows_;
}

}  // namespace zcgl
