/*
 * Reaches through the program's Connection to the SQLite handle beneath it. DefineFunction lets
 * statements call a C++ function, which sees its arguments and sets its result through a
 * FunctionCall; the others trace rows, count scan steps and swap the watch on refused writes.
 */
#include "support/ConnectionDoors.h"

#include <sqlite3.h>

#include <map>

namespace zcgl::test {

double FunctionCall::real(int argument) const { return sqlite3_value_double(arguments_[argument]); }

QVariant FunctionCall::value(int argument) const { return VariantOf(arguments_[argument]); }

void FunctionCall::result(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        sqlite3_result_null(context_);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(context_, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(context_, value.toDouble());
        return;
    default: {
        const QByteArray u = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the array is
        // destroyed at the end of this block.
        sqlite3_result_text(context_, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

void ConnectionDoors::DefineFunction(Connection& conn, const QString& name, int arguments, void (*function)(FunctionCall&))
{
    using Defined = void (*)(FunctionCall&);
    // SQLite takes a plain function pointer, so this lambda captures nothing and gets the C++
    // function back from the user data.
    const auto call = [](sqlite3_context* context, int, sqlite3_value** values) {
        FunctionCall called(context, values);
        try {
            reinterpret_cast<Defined>(sqlite3_user_data(context))(called);
        } catch (...) {   // no exception may pass through SQLite
            sqlite3_result_error(context, "fault", -1);
        }
    };
    if (sqlite3_create_function_v2(conn.db_, name.toUtf8().constData(), arguments, SQLITE_UTF8,
                                   reinterpret_cast<void*>(function), call, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(DbErr::StatementFault, QString::fromUtf8(sqlite3_errmsg(conn.db_)));
}

namespace {
// The trace callback is handed one plain pointer, so the handle serves as that pointer and as the
// key to its std::function here.
std::map<sqlite3*, std::function<void(QByteArrayView)>> tracers;
}

void ConnectionDoors::TraceRows(Connection& conn, std::function<void(QByteArrayView sql)> onRow)
{
    if (!onRow) {
        // Tracing is switched off before the entry is erased; a row traced without an entry would
        // make at() throw inside SQLite's callback.
        sqlite3_trace_v2(conn.db_, 0, nullptr, nullptr);
        tracers.erase(conn.db_);
        return;
    }
    tracers[conn.db_] = std::move(onRow);
    sqlite3_trace_v2(
        conn.db_, SQLITE_TRACE_ROW,
        [](unsigned, void* db, void* stmt, void*) {
            // The view points at text the statement owns, so a callback that keeps it past the
            // statement's life must copy it.
            tracers.at(static_cast<sqlite3*>(db))(QByteArrayView(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
            return 0;
        },
        conn.db_);
}

int ConnectionDoors::TakeFullScanSteps(Connection& conn)
{
    int steps = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(conn.db_, nullptr); s; s = sqlite3_next_stmt(conn.db_, s))
        steps += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    return steps;
}

ConnectionDoors::RefusalWatch ConnectionDoors::WatchRefusals(RefusalWatch watch)
{
    // The watch is static and so shared by all connections; the caller puts the returned one back
    // when done.
    return std::exchange(Connection::onWriteRefused_, watch);
}

}  // namespace zcgl::test
