/*
 * Counts the calls for each index in atomics, since pieces may run at once, and expects exactly
 * one when ParallelFor returns, also for a count of zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/Parallel.h"

using namespace zcgl;

TEST(Parallel, EveryPieceRunsOnceWhateverTheCount)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(Cores()), qsizetype(1000)}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        ParallelFor(count, [&](qsizetype i) { ++runs[size_t(i)]; });
        for (qsizetype i = 0; i < count; ++i)
            ASSERT_EQ(runs[size_t(i)].load(), 1) << i << " of " << count;
    }
}
