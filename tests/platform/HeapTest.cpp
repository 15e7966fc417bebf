#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "support/ChildTask.h"

#if defined(__GLIBC__)
namespace {

// A process of its own, fresh from the program's application object as the program starts:
// after other tests the heap holds enough free memory to serve any block and would hide how
// the library treats a new one. 1: a block mapped apart from the heap, 2: the heap's top
// given back at its free.
const zcgl::test::ChildTask freshHeap("fresh-heap", [](const QString&) {
    for (const size_t size : {size_t(64) << 10, size_t(1) << 20, size_t(8) << 20, size_t(24) << 20}) {
        char* const block = static_cast<char*>(std::malloc(size));
        if (!block)
            return 3;
        std::memset(block, 1, size);
        const void* const top = sbrk(0);
        if (static_cast<const void*>(block) >= top)
            return 1;
        std::free(block);
        if (sbrk(0) != top)
            return 2;
    }
    return 0;
});

}  // namespace

// A block of any size a job takes and frees over and over (a statement journal of 64 KiB, a
// workbook's text, a list's rows) comes from the heap and stays there once freed: handed back
// to the system at each free, its pages are faulted in again at the next allocation.
TEST(ProgramHeap, FreedBlocksStayForTheNextAllocation)
{
    const auto child = zcgl::test::ChildTask::Start(QStringLiteral("fresh-heap"), QString());
    ASSERT_TRUE(child->waitForFinished(-1));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0) << "1: mapped apart from the heap, 2: the heap's top given back";
}
#endif
