#pragma once
#include <QByteArrayView>
#include <QHash>
#include <QLoggingCategory>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/CodePlace.h"
#include "platform/DbError.h"
#include "platform/WriteKey.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace zcgl {

using Params = QVariantList;

// The place in the code whose statement runs now (Execute, ExecuteScript, Scalar, a
// prepared statement's run, a recordset's write), for a watch on a connection's writes;
// null between those statements.
const CodePlace* RunningStatementPlace();

// Each write of the books a connection refuses is told here too, as a critical message whose
// place is the statement's (file, line, function): whoever catches the refusal may show it in
// words of its own, and it is a fault of the program all the same.
Q_DECLARE_LOGGING_CATEGORY(RefusedBooksWrites)

class Recordset;

// The current row of a statement being stepped (Connection::ForEachRow), read in place.
class RowReader {
public:
    QString text(int column) const;   // Null as a null text, numbers as the recordsets show them
    double real(int column) const;    // Null as 0
    qint64 integer(int column) const; // Null as 0
    bool isNull(int column) const;
    QVariant value(int column) const;  // as a recordset holds it
    // A stored text's UTF-8 bytes, valid until the next row; Null as no bytes. False for
    // numbers and blobs, which read as text().
    bool utf8(int column, QByteArrayView* bytes) const;
    // A stored number as both kinds, unformatted; false for texts, blobs and Null.
    bool number(int column, qint64* integer, double* real) const;
    // The value as stored, fetched once for reading it every way (sqlite3_value_*); valid
    // until the next row.
    sqlite3_value* stored(int column) const;

private:
    friend class Connection;
    explicit RowReader(sqlite3_stmt* stmt) : stmt_(stmt) {}
    sqlite3_stmt* stmt_;
};

// A statement prepared once and run many times, for batch jobs.
class PreparedStatement {
public:
    PreparedStatement(PreparedStatement&&) noexcept;
    PreparedStatement& operator=(PreparedStatement&&) noexcept;
    PreparedStatement(const PreparedStatement&) = delete;
    ~PreparedStatement();

    int execute(const Params& params = {});   // rows affected, as run from where it was prepared

    // For batch loops that bind values as they hold them (places from 1), without a
    // QVariant a value: a text's bytes must stay in place until the statement has run.
    void bindNull(int place);
    void bindInteger(int place, qint64 value);
    void bindReal(int place, double value);
    void bindText(int place, QByteArrayView utf8);
    int run();        // runs it as bound: rows affected
    bool hasRow();    // whether it gives a row as bound

private:
    friend class Connection;
    PreparedStatement(sqlite3* db, sqlite3_stmt* stmt, QString sql, const CodePlace& preparedAt);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    CodePlace preparedAt_;
};

// One open database file. Connections are always made anew (Connection::open); code that
// keeps a connection holds a shared_ptr, recordsets hold one too so they can write back.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // ReadOnly: an existing file, opened for reading only, so that a user who may not write
    // the file or its folder can read it; every write fails (error 3051).
    enum class Mode { OpenExisting, CreateIfMissing, ReadOnly };

    static std::shared_ptr<Connection> open(const QString& path, Mode mode = Mode::OpenExisting);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    void Close();

    // Rows affected.
    int Execute(const QString& sql, const Params& params = {}, const CodePlace& at = CodePlace::current());
    // Several statements. None may begin, end or mark a transaction: the connection's own calls
    // (BeginTrans, ReadLock) do that, so that it always knows what it holds.
    void ExecuteScript(const QString& sql, const CodePlace& at = CodePlace::current());
    // The first column of the first row.
    QVariant Scalar(const QString& sql, const Params& params = {}, const CodePlace& at = CodePlace::current());
    PreparedStatement Prepare(const QString& sql, const CodePlace& at = CodePlace::current());
    // The texts of a few columns of every row, for long lists that only show them: each
    // column is given by its name (any case) or by its place (an int from 0); Null reads
    // as an empty text. A column the result lacks is error 3265.
    std::vector<QStringList> ColumnTexts(const QString& sql, const QVariantList& columns,
                                         const Params& params = {});
    // The names and declared types of a query's columns, as a recordset of it has them (the
    // query runs to its first row).
    std::vector<std::pair<QString, QString>> QueryColumns(const QString& sql);
    // Steps through a query's rows without keeping them, for reports that fold long results.
    void ForEachRow(const QString& sql, const Params& params, const std::function<void(const RowReader&)>& onRow);
    qint64 LastInsertId() const;
    // A column as its table declares it: the collation its comparisons take and whether it
    // refuses Null; nullopt when the table has no such column.
    struct ColumnDecl {
        QString collation;
        bool notNull = false;
    };
    std::optional<ColumnDecl> DeclaredColumn(const QString& table, const QString& column) const;

    // Nested calls use savepoints; the outermost takes the write lock at once, so two
    // programs writing the same file queue up instead of failing halfway.
    // A refused write of the books inside a savepoint is undone with it: the write around it
    // commits. Kept (released into the write), it refuses the write's commit whole.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransLevel() const { return transLevel_; }
    // Whether any connection of this process holds an open write transaction: no box may
    // wait then, since every other workstation's write would wait on it.
    static bool AnyWriteOpen();

    // One read lock held across several reads outside a write, so they see one state of the
    // file and take the lock once; inside a transaction it adds nothing.
    class ReadLock {
    public:
        explicit ReadLock(Connection& conn);
        ~ReadLock();
        ReadLock(const ReadLock&) = delete;
        ReadLock& operator=(const ReadLock&) = delete;

    private:
        Connection& conn_;
        bool own_;
    };

    void setBusyTimeout(int milliseconds);
    // Whether SQLite holds a transaction open on this connection, whatever TransLevel counts.
    bool InTransaction() const;

    // Adds a column to a table, its definition ("name TYPE ..."): the one change of a table's
    // shape the connection makes without the schema's key, of a books table only inside a write
    // of the books.
    void AddColumn(const QString& table, const QString& definition, const CodePlace& at = CodePlace::current());
    // The books' guard (platform/WriteKey.h), under the names its callers use.
    using WriteKey = zcgl::WriteKey;
    using GuardedWrite = zcgl::GuardedWrite;
    bool InGuardedWrite() const { return guardedWrites_ > 0; }

private:
    friend class Recordset;
    friend class PreparedStatement;
    friend GuardedWrite;
    explicit Connection(QString path) : path_(std::move(path)) {}
    sqlite3_stmt* prepareOne(const QString& sql) const;
    [[noreturn]] void fail(int rc, const QString& sql = {}) const;
    void setTransLevel(int level);   // keeps the process's count of open writes
    void transaction(const QString& sql);   // the connection's own transaction statements

    QString path_;
    sqlite3* db_ = nullptr;
    int transLevel_ = 0;
    int guardedWrites_ = 0;
    int schemaWrites_ = 0;
    // The lowest transaction level a refused write was made at (-1: none): undone with its
    // savepoint, else its transaction's commit is refused, naming it.
    int refusedLevel_ = -1;
    QString refusedWhat_;
    bool ownTransaction_ = false;         // the connection's own transaction statement runs
    bool addingColumn_ = false;           // AddColumn's statement is being prepared or run
    // The text of the statement being prepared (or run, for SQLite may prepare it again), to
    // the end of its script: the authorizer judges a trigger by what it names.
    mutable QByteArrayView statementText_;

    // SQLite's hooks: the authorizer as a statement is prepared, the others as it runs.
    static int authorize(void* conn, int action, const char* a, const char* b, const char* database, const char*);
    int judgeShape(bool reachesBooks, const char* name);
    static void rowChanging(void* conn, sqlite3*, int op, const char* database, const char* table, long long,
                            long long);
    static int committing(void* conn);
    static void rolledBack(void* conn);
    void refuse(const QString& what, const QString& words);
};

// A static snapshot of a query: the whole result is read at open, so RecordCount is exact
// at once. Writes through the fields go back to the one table the changed columns come
// from, guarded by the values read (optimistic locking: a row changed meanwhile is error
// 3197 and nothing is written).
class Recordset {
public:
    class Field {
    public:
        QVariant value() const;
        operator QVariant() const { return value(); }
        Field& operator=(const QVariant& v);
        bool isNull() const { return value().isNull(); }
        QString toString() const { return value().toString(); }
        int toInt() const { return value().toInt(); }
        qint64 toLongLong() const { return value().toLongLong(); }
        double toDouble() const { return value().toDouble(); }
        bool toBool() const { return value().toLongLong() != 0 || value().toDouble() != 0; }
        QString name() const;

    private:
        friend class Recordset;
        Field(Recordset* rs, int column) : rs_(rs), column_(column) {}
        Recordset* rs_;
        int column_;
    };

    Recordset() = default;
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;

    void Open(const std::shared_ptr<Connection>& conn, const QString& sql, const Params& params = {});
    void Close();
    bool isOpen() const { return open_; }

    int RecordCount() const { return liveRows_; }
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    int AbsolutePosition() const;       // 1-based among live rows, 0 at BOF/EOF

    // Search from the current row on for "column op value" (op: = <> < > <= >= like;
    // value 'text', #date# or a number); texts compare without regard to case. Not found
    // leaves the recordset at EOF.
    bool Find(const QString& criteria);

    int FieldCount() const { return int(columns_.size()); }
    QString FieldName(int i) const { return columns_.at(i).name; }
    QString FieldDeclType(int i) const { return columns_.at(i).declType; }
    bool HasField(const QString& name) const { return columnIndex(name) >= 0; }
    Field Fields(const QString& name);
    Field Fields(int index);
    Field operator[](const QString& name) { return Fields(name); }
    QVariant value(const QString& name) const;
    // A digest of the current row's values as read, kind and content: a row read again is
    // unchanged exactly when its digest is the same.
    QByteArray RowDigest() const;

    void AddNew();
    void Update(const CodePlace& at = CodePlace::current());
    void CancelUpdate();
    void Delete(const CodePlace& at = CodePlace::current());
    bool EditPending() const { return mode_ != EditMode::None; }

private:
    struct Column {
        QString name;
        QString table;    // base table, empty for an expression
        QString origin;   // column name in that table
        QString declType;
    };
    enum class EditMode { None, Edit, Add };

    // The columns of the statement as it runs, after its first step.
    void readShape(sqlite3_stmt* stmt);
    int columnIndex(const QString& name) const;
    void requireOpen() const;
    void requireCurrent() const;
    void setField(int column, const QVariant& v);
    QString writeTable() const;
    QString guardClause(const QString& table, Params& params) const;
    QString matchCondition(const QString& table, Params& params) const;
    void requireOneRow(const QString& table, const QString& where, const Params& params) const;
    void reloadInsertedRow(const QString& table, qint64 rowid);
    void settle();   // pending edits are written before the cursor moves
    void skipDeleted(int step);

    std::shared_ptr<Connection> conn_;
    bool open_ = false;
    std::vector<Column> columns_;
    QHash<QString, int> byName_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<bool> deleted_;
    int liveRows_ = 0;
    int pos_ = 0;   // -1 before first, rows_.size() after last
    EditMode mode_ = EditMode::None;
    std::vector<QVariant> pending_;
    std::vector<bool> dirty_;
};

// Binds one value the way the program stores it: dates as "yyyy-mm-dd" text, True as -1,
// money as REAL.
void BindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
QVariant VariantOf(sqlite3_value* value);   // Null as an invalid QVariant
void RegisterDialectFunctions(sqlite3* db);

}  // namespace zcgl
