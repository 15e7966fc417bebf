#pragma once

namespace zcgl {

// Keeps memory the program frees for its next allocations instead of handing it back to the
// system at once; the program's application object sets it as it starts.
void KeepFreedMemory();

}  // namespace zcgl
