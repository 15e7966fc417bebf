/*
 * Ends the process, or hands over to an installed handler, after releasing the shared recordsets
 * and then the connections.
 */
#include "shell/Program.h"

#include <cstdlib>

#include "shell/DataAccess.h"

namespace zcgl {

namespace {
std::function<void(int)>& handler()
{
    static std::function<void(int)> h;
    return h;
}
}  // namespace

void SetEndProgramHandler(std::function<void(int)> h) { handler() = std::move(h); }

void EndProgram(int exitCode)
{
    SharedRs.reset();
    SharedRs2.reset();
    DataConn.reset();
    SysConn.reset();
    if (handler())
        handler()(exitCode);
    // Reached without a handler, or when one returns.
    std::exit(exitCode);
}

}  // namespace zcgl
