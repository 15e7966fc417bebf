#pragma once
#include <functional>

namespace zcgl {

// Ends the program from wherever a fatal condition is met (the account set cannot be
// opened, the usage log cannot reach the system database): the connections are closed
// and the process ends. Tests install a handler that throws instead.
[[noreturn]] void EndProgram(int exitCode = 1);

struct ProgramEnded {
    int exitCode;
};
void SetEndProgramHandler(std::function<void(int)> handler);   // must not return

}  // namespace zcgl
