#pragma once
#include "cardgen/SeccompProgram.h"

namespace zcgl::census {

// What the census reader refuses itself from its start: making a process other than a thread of
// its own, and running a program, root or not.
SeccompProgram ProcessesShut();

// What it refuses itself once it holds the census file and all it needs: opening any file, so
// that a reader taken over by its file reads nothing else, whatever room it was given.
SeccompProgram OpensShut();

// Applies `shut` to the calling process, which must have no thread yet but the calling one; false
// when it could not.
bool Shut(const SeccompProgram& shut);

}  // namespace zcgl::census
