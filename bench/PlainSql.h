#pragma once
// The plain side of the benches: SQLite stepped directly on a connection of its own, nothing
// of the program.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/Database.h"
#include "shell/DataAccess.h"

namespace zcgl::bench {

// The plain side's own connection to the file a connection of the program has open: bare
// sqlite3 with what the program's connections open with (the rollback journal, the wait for
// a lock, defensive mode, the data file's SQL functions such as money_units) but none of
// their hooks, so the plain side never pays for the books' guard. Opened anew whenever the
// program's connection is (a bench that puts a file back reopens it).
class BareConnection {
public:
    BareConnection() = default;
    ~BareConnection() { close(); }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    sqlite3* on(const std::shared_ptr<Connection>& conn)
    {
        if (!db_ || followed_.lock() != conn) {
            close();
            const QByteArray path = conn->path().toUtf8();
            if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "plain: cannot open %s\n", path.constData());
                std::_Exit(1);
            }
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            sqlite3_busy_timeout(db_, 15000);
            sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            RegisterDialectFunctions(db_);
            followed_ = conn;
        }
        return db_;
    }

    void close()
    {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    std::weak_ptr<Connection> followed_;
};

// The plain side's connection to the data file DataConn has open, and to the system database.
inline BareConnection& PlainData()
{
    static BareConnection data;
    return data;
}
inline sqlite3* PlainDb() { return PlainData().on(DataConn); }

inline sqlite3* PlainSysDb()
{
    static BareConnection sys;
    return sys.on(SysConn);
}

// Closes both sides' connections to the data file. A removed file is freed by its last close,
// which must fall in neither side's time (on 100 000 cards, a third of a closing).
inline void CloseDataConnections()
{
    DataConn.reset();
    PlainData().close();
}

// A statement prepared once and run again with new values, as a bare caller keeps it.
class PlainStatement {
public:
    explicit PlainStatement(const char* sql) { sqlite3_prepare_v2(PlainDb(), sql, -1, &stmt_, nullptr); }
    ~PlainStatement() { sqlite3_finalize(stmt_); }
    PlainStatement(const PlainStatement&) = delete;
    PlainStatement& operator=(const PlainStatement&) = delete;

    // Binds the values to the parameters in order.
    template <typename... Values>
    PlainStatement& bind(const Values&... values)
    {
        int at = 0;
        (bindOne(++at, values), ...);
        return *this;
    }
    // Steps through the rows, handing each to `row`, and resets for the next run; the number
    // of rows.
    int run(const std::function<void(sqlite3_stmt*)>& row = {})
    {
        int rows = 0;
        while (sqlite3_step(stmt_) == SQLITE_ROW) {
            ++rows;
            if (row)
                row(stmt_);
        }
        sqlite3_reset(stmt_);
        return rows;
    }

private:
    void bindOne(int at, double v) { sqlite3_bind_double(stmt_, at, v); }
    void bindOne(int at, int v) { sqlite3_bind_int(stmt_, at, v); }
    void bindOne(int at, const char* v) { sqlite3_bind_text(stmt_, at, v, -1, SQLITE_TRANSIENT); }
    void bindOne(int at, const QString& v)
    {
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(stmt_, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    sqlite3_stmt* stmt_ = nullptr;
};

// An amount (a string literal) in whole ten-thousandths, so SQLite's sum() adds integers
// exactly: read by the data file's one rule for a stored amount, the SQL function every
// connection has, as any statement on the file must read it to give the same figures.
#define PLAIN_UNITS(x) "money_units(" x ")"

// Each CR LF line of a package's text in turn, as a view into the text.
template <typename Line>
void PlainLines(const QByteArray& text, Line line)
{
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf("\r\n", at);
        if (end < 0)
            end = text.size();
        line(QByteArrayView(text.constData() + at, end - at));
        at = end + 2;
    }
}

// Binds comma-separated values to `insert` from 1 where they stand in the text, which must
// outlive the step; the text `null` binds no value.
inline void PlainBindValues(sqlite3_stmt* insert, QByteArrayView values, QByteArrayView null)
{
    int c = 0;
    for (qsizetype from = 0, to = 0; to <= values.size(); ++to) {
        if (to < values.size() && values[to] != ',')
            continue;
        const QByteArrayView value = values.sliced(from, to - from);
        if (value == null)
            sqlite3_bind_null(insert, ++c);
        else
            sqlite3_bind_text(insert, ++c, value.data(), int(value.size()), SQLITE_STATIC);
        from = to + 1;
    }
}

// Runs statements without values: BEGIN, COMMIT and the like.
inline void PlainExec(const char* sql) { sqlite3_exec(PlainDb(), sql, nullptr, nullptr, nullptr); }

// Steps through a statement's rows, handing each to `row`.
inline void PlainRows(const char* sql, const std::function<void(sqlite3_stmt*)>& row)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(PlainDb(), sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
}

// Steps through a statement's rows, adding up the given columns.
inline double PlainSum(const char* sql, std::initializer_list<int> columns)
{
    double sum = 0;
    PlainRows(sql, [&](sqlite3_stmt* stmt) {
        for (int c : columns) sum += sqlite3_column_double(stmt, c);
    });
    return sum;
}

// A column's stored text (or blob) as it is.
inline QString PlainText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
}

// A life in months as the lists show it: "5年0月".
inline QString PlainLifeText(int months)
{
    return QString::number(months / 12) + u'年' + QString::number(months % 12) + u'月';
}

// A row's values, each as text: numbers converted from their stored values by the fast
// shortest form, as SQLite's own text of a real goes through its slow printf.
inline QStringList PlainRowTexts(sqlite3_stmt* stmt)
{
    const int columns = sqlite3_column_count(stmt);
    QStringList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL: row << QString(); break;
        case SQLITE_INTEGER: row << QString::number(sqlite3_column_int64(stmt, i)); break;
        case SQLITE_FLOAT: row << QString::number(sqlite3_column_double(stmt, i), 'g', QLocale::FloatingPointShortest); break;
        default: row << PlainText(stmt, i);
        }
    return row;
}

// Steps through a statement's rows, reading every column into texts kept as rows; the
// number of rows.
inline size_t PlainTexts(const QString& sql)
{
    static std::vector<QStringList> rows;
    std::vector<QStringList> fresh;
    const QByteArray utf8 = sql.toUtf8();
    PlainRows(utf8.constData(), [&fresh](sqlite3_stmt* stmt) { fresh.push_back(PlainRowTexts(stmt)); });
    rows.swap(fresh);   // the rows of the run before let go
    return rows.size();
}

// A file's bytes on the disk before going on, as a save that must outlive a crash needs.
inline void SyncFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    ::fdatasync(fd);
    ::close(fd);
}

// Written whole under a temporary name, synced, then renamed into place.
inline void WriteDurably(const QByteArray& path, const QByteArray& bytes)
{
    const QByteArray temporary = path + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
    ::fdatasync(fd);
    ::close(fd);
    ::rename(temporary.constData(), path.constData());
}

}  // namespace zcgl::bench
