#include "HeapWork.h"

#include <cstdlib>

// The program's own allocator calls are counted by standing in front of the C library's, as
// an executable's symbols stand in front of every shared library's; the counts are per thread.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {
thread_local bool counting = false;
thread_local size_t blocks = 0;
thread_local size_t bytes = 0;

void count(size_t size)
{
    if (counting) {
        ++blocks;
        bytes += size;
    }
}
}  // namespace

extern "C" {
void* malloc(size_t size)
{
    count(size);
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size)
{
    count(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size)
{
    count(size);
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}

namespace zcgl::test {

HeapWork HeapWorkOf(const std::function<void()>& work)
{
    const size_t blocksBefore = blocks, bytesBefore = bytes;
    const bool outer = counting;
    counting = true;
    work();
    counting = outer;
    return {blocks - blocksBefore, bytes - bytesBefore};
}

}  // namespace zcgl::test
