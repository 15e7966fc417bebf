/*
 * Keeps a process-wide map of the open SQLite connections and lets tests observe their statements.
 * SQLite calls seeOpened for each new connection, which enters it in the map, and the close event
 * takes it out again. TraceRows and TakeFullScanSteps find their connections by comparing database
 * file paths, so they also reach other connections of this process open on the same file.
 */
#include "support/StatementWatch.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <map>

#include "platform/Database.h"

namespace zcgl::test {

namespace {

// Each open connection, with what it is told of the rows its statements give. Never destroyed:
// connections held by globals close after the statics go, and tell their close here.
std::map<sqlite3*, std::function<void(QByteArrayView)>>& opened()
{
    static auto* all = new std::map<sqlite3*, std::function<void(QByteArrayView)>>;
    return *all;
}

int traced(unsigned type, void*, void* subject, void*)
{
    // The subject depends on the event: the connection itself for a close, the statement for a
    // row.
    if (type == SQLITE_TRACE_CLOSE) {
        opened().erase(static_cast<sqlite3*>(subject));
        return 0;
    }
    auto* stmt = static_cast<sqlite3_stmt*>(subject);
    const auto it = opened().find(sqlite3_db_handle(stmt));
    if (it != opened().end() && it->second)
        it->second(QByteArrayView(sqlite3_sql(stmt)));
    return 0;
}

int seeOpened(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    opened()[db] = {};
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, traced, nullptr);
    return SQLITE_OK;
}

template <class Each>
void onFileOf(const Connection& conn, Each each)
{
    const QString file = QFileInfo(conn.path()).canonicalFilePath();
    for (auto& [db, onRow] : opened())
        if (const char* name = sqlite3_db_filename(db, "main"); name && QFileInfo(QString::fromUtf8(name)).canonicalFilePath() == file)
            each(db, onRow);
}

}  // namespace

void WatchConnections() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(seeOpened)); }

void TraceRows(const Connection& conn, std::function<void(QByteArrayView sql)> onRow)
{
    onFileOf(conn, [&](sqlite3* db, std::function<void(QByteArrayView)>& told) {
        told = onRow;
        // A new sqlite3_trace_v2 call replaces the earlier mask, so the close event must be asked
        // for again or a dead handle would stay in the map.
        sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE | (onRow ? SQLITE_TRACE_ROW : 0), traced, nullptr);
    });
}

int TakeFullScanSteps(const Connection& conn)
{
    int steps = 0;
    onFileOf(conn, [&](sqlite3* db, auto&) {
        // The final 1 resets each counter as it is read. Statements already finalized are no
        // longer listed and add nothing.
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
            steps += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
    });
    return steps;
}

}  // namespace zcgl::test
