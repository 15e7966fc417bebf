/*
 * Gives tests a plain sqlite3 connection, apart from the program's own database class. exec() runs
 * statements and row() returns the first result row as text. An SQLite error is reported as a
 * non-fatal test failure, so the test runs on.
 */
#include "support/BareConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/Database.h"

namespace zcgl::test {

BareConnection::BareConnection(const QString& path)
{
    // Only ":memory:" may be created; a file must already exist, so a wrong path fails.
    const int flags = path == u":memory:" ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(db_);
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 15 seconds for another connection's lock.
    sqlite3_busy_timeout(db_, 15000);
    // SQLite functions belong to one connection, so they are registered here again.
    RegisterDialectFunctions(db_);
}

BareConnection::~BareConnection() { sqlite3_close_v2(db_); }

void BareConnection::exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << (error ? error : "");
    sqlite3_free(error);
}

QStringList BareConnection::row(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    QStringList columns;
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db_);
        return columns;
    }
    // Later rows are ignored. NULL becomes a null QString, distinct from empty text.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            columns << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                            ? QString()
                            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
    else if (rc != SQLITE_DONE)
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return columns;
}

}  // namespace zcgl::test
