#pragma once
// Counts the steps a piece of work takes through whole tables and indexes on the data
// connection: a statement that reaches its rows through an index steps through none.
#include <functional>

#include "shell/DataAccess.h"
#include "support/StatementWatch.h"

namespace zcgl::test {

inline int FullScanSteps(const std::function<void()>& work)
{
    TakeFullScanSteps(*DataConn);
    work();
    return TakeFullScanSteps(*DataConn);
}

}  // namespace zcgl::test
