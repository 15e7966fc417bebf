#pragma once

namespace zcgl {

// Keeps memory the program frees for its next allocations instead of handing it back to the
// system at once; the program's application object sets it as it starts.
void KeepFreedMemory();

// Hands back to the system the memory the program holds free, wherever it lies in the heap:
// what KeepFreedMemory keeps for a job's next allocations, once a big read or job has ended.
void GiveBackFreedMemory();
// Gives back what a job freed as the scope that holds it ends, however it ends: declared
// first in the job, it acts after everything else the job held is gone.
struct FreedMemoryGivenBack {
    FreedMemoryGivenBack() = default;
    FreedMemoryGivenBack(const FreedMemoryGivenBack&) = delete;
    FreedMemoryGivenBack& operator=(const FreedMemoryGivenBack&) = delete;
    ~FreedMemoryGivenBack() { GiveBackFreedMemory(); }
};

}  // namespace zcgl
