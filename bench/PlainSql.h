#pragma once
// The plain side of the ledger benches: SQLite stepped directly, nothing of the program.
#include <sqlite3.h>

#include <functional>
#include <initializer_list>

#include "shell/DataAccess.h"

namespace zcgl::bench {

// Steps through a statement's rows, handing each to `row`.
inline void PlainRows(const char* sql, const std::function<void(sqlite3_stmt*)>& row)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(DataConn->handle(), sql, -1, &stmt, nullptr);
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

}  // namespace zcgl::bench
