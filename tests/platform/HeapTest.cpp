#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The test program runs under the program's application object, as the program does.
#if defined(__GLIBC__)
// A block of any size a job takes and frees over and over (a statement journal of 64 KiB, a
// workbook's text, a list's rows) comes from the heap and stays there once freed: handed back
// to the system at each free, its pages are faulted in again at the next allocation.
TEST(ProgramHeap, FreedBlocksStayForTheNextAllocation)
{
    for (const size_t size : {size_t(64) << 10, size_t(1) << 20, size_t(8) << 20}) {
        SCOPED_TRACE(size);
        char* const block = static_cast<char*>(std::malloc(size));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, size);
        const void* const top = sbrk(0);
        EXPECT_LT(static_cast<const void*>(block), top) << "mapped apart from the heap";
        std::free(block);
        EXPECT_EQ(sbrk(0), top) << "the heap's top given back";
    }
}
#endif
