#include "platform/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zcgl {

// The C library starts by giving back the heap's top once 128 KiB of it are free, and by
// mapping every block of 128 KiB or more on its own; it raises both only after a mapped block
// is freed, if ever. SQLite takes and frees a 64 KiB statement journal in every statement
// that writes rows a transaction already touched (an addition row of each copied card, say):
// whenever that block lay at the heap's top, each statement gave its pages back and faulted
// them in again, and a card copy took twice its time from one run of the program to the next.
// These are the limits the library's own adjusting ends at, from the start.
void KeepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace zcgl
