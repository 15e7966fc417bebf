#pragma once

namespace zcgl {

// The program's entry: the start-up sequence. Returns the exit code.
int Main();

}  // namespace zcgl
