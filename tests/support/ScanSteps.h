#pragma once
// Counts the steps a piece of work takes through whole tables and indexes on the data
// connection: a statement that reaches its rows through an index steps through none.
#include <sqlite3.h>

#include <functional>

#include "shell/DataAccess.h"

namespace zcgl::test {

inline int FullScanSteps(const std::function<void()>& work)
{
    sqlite3* db = DataConn->handle();
    const auto total = [db] {
        int steps = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
            steps += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        return steps;
    };
    total();
    work();
    return total();
}

}  // namespace zcgl::test
