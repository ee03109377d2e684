/*
 * Cuts a count of elements into contiguous ranges, runs one on the calling thread and the others
 * on threads made for this call, and joins them before returning.
 */
#include "platform/ParallelFor.h"

#include <pthread.h>

#include <algorithm>

#include "platform/SystemServices.h"

namespace {

// Past eight, the passes are bound by memory, not by the cores.
constexpr int kMostWorkers = 8;

int gLimitForTests = 0;

struct Range {
    RangeWork work;
    void* context;
    int number;
    int64_t begin;
    int64_t end;
};

void* RunRange(void* argument)
{
    const Range* range = static_cast<const Range*>(argument);
    range->work(range->context, range->number, range->begin, range->end);
    return nullptr;
}

}  // namespace

int WorkerLimit()
{
    if (gLimitForTests > 0)
        return gLimitForTests;
    static const int cores = std::min(kMostWorkers, SystemCoreCount());
    return cores;
}

void SetWorkerLimit(int limit) { gLimitForTests = std::max(0, limit); }

void RunInRanges(int64_t count, int64_t grain, RangeWork work, void* context)
{
    if (count <= 0)
        return;
    grain = std::max<int64_t>(1, grain);
    // Rounding down keeps every range at grain elements or more: 2500 elements with a grain of
    // 1000 give at most 2 workers.
    const int64_t workers = std::min<int64_t>(WorkerLimit(), count / grain);
    if (workers < 2) {
        work(context, 0, 0, count);
        return;
    }

    Range ranges[kMostRanges];
    pthread_t threads[kMostRanges];
    bool started[kMostRanges] = {};
    const int n = static_cast<int>(std::min<int64_t>(workers, kMostRanges));
    // Each end is the next begin, so nothing is skipped or done twice: 10 elements over 3 ranges
    // give 0-3, 3-6 and 6-10.
    for (int i = 0; i < n; ++i)
        ranges[i] = Range{work, context, i, count * i / n, count * (i + 1) / n};
    // The calling thread takes the first range itself.
    for (int i = 1; i < n; ++i)
        started[i] = pthread_create(&threads[i], nullptr, RunRange, &ranges[i]) == 0;
    RunRange(&ranges[0]);
    // The threads point into the local ranges array, so all must be joined before it goes away.
    for (int i = 1; i < n; ++i) {
        if (started[i])
            pthread_join(threads[i], nullptr);
        else
            RunRange(&ranges[i]);
    }
}
