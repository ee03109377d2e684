/*
 * Checks how a count is split into ranges for parallel work, and the limit on workers. Each split
 * runs with its own limit, while the callback counts visits and notes its range. Afterwards the
 * sorted ranges must join end to end from 0 to the count.
 */
#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Split {
    int64_t count;
    int64_t grain;
    int limit;
};

class ParallelForTest : public ::testing::Test {
protected:
    // The limit outlives a test, so 0 hands the choice back to the machine.
    void TearDown() override { SetWorkerLimit(0); }
};

TEST_F(ParallelForTest, RangesCoverEveryElementOnceInNumberedOrder)
{
    const Split splits[] = {
        {0, 1, 8},                                             // nothing to do
        {1, 1, 8},                                             // one element
        {7, 4, 8},                                             // under two grains: the calling thread alone
        {8, 4, 8},                                             // exactly two grains
        {1000, 1, 3},                                          // ranges of uneven length
        {1000, 1, 100},                                        // more workers asked than ranges allowed
        {100000, 7, 8}, {100000, 100000, 8}, {100000, 10, 1},  // one worker
    };
    for (const Split& s : splits) {
        SetWorkerLimit(s.limit);
        // Atomic, so that an element wrongly given to two ranges is counted as 2 instead of being
        // a data race.
        std::vector<std::atomic<int>> visits(static_cast<size_t>(s.count));
        std::mutex lock;
        std::vector<std::pair<int, std::pair<int64_t, int64_t>>> ranges;
        ParallelForRanges(s.count, s.grain, [&](int range, int64_t begin, int64_t end) {
            for (int64_t i = begin; i < end; ++i)
                ++visits[static_cast<size_t>(i)];
            // Callbacks may run at the same time, and push_back can move the whole vector.
            std::lock_guard<std::mutex> hold(lock);
            ranges.push_back({range, {begin, end}});
        });
        for (int64_t i = 0; i < s.count; ++i)
            ASSERT_EQ(visits[static_cast<size_t>(i)].load(), 1) << s.count << " element " << i;
        // Ranges finish in no fixed order; sorting by number restores it for the checks below.
        std::sort(ranges.begin(), ranges.end());
        // The bound is the smallest of the limit, kMostRanges and the whole grains in the count,
        // but at least 1: 7 elements with grain 4 give 7 / 4 = 1 range.
        const size_t most = std::min<size_t>({static_cast<size_t>(s.limit), static_cast<size_t>(kMostRanges),
                                              static_cast<size_t>(std::max<int64_t>(1, s.count / s.grain))});
        EXPECT_LE(ranges.size(), most) << s.count;
        for (size_t r = 0; r < ranges.size(); ++r) {
            EXPECT_EQ(ranges[r].first, static_cast<int>(r));
            EXPECT_EQ(ranges[r].second.first, r == 0 ? 0 : ranges[r - 1].second.second);
            // A lone range may be shorter than a grain, as with a count of 0.
            if (ranges.size() > 1) {
                EXPECT_GE(ranges[r].second.second - ranges[r].second.first, s.grain);
            }
        }
        // With a count of 0 there may be no range at all, and back() needs one.
        if (s.count > 0) {
            EXPECT_EQ(ranges.back().second.second, s.count);
        }
    }
}

TEST_F(ParallelForTest, MachineLimitIsBetweenOneAndEight)
{
    SetWorkerLimit(0);
    EXPECT_GE(WorkerLimit(), 1);
    EXPECT_LE(WorkerLimit(), 8);
    SetWorkerLimit(3);
    EXPECT_EQ(WorkerLimit(), 3);
}

}  // namespace
