#pragma once
// Splitting the loader's big per-element passes over the machine's cores, so
// that a scene of millions of triangles loads in moments. Every range is
// worked exactly as the single-threaded loop would work it; callers only
// split passes whose elements do not depend on each other.

#include <cstdint>
#include <type_traits>

// Ranges are numbered from 0 in order of where they begin, and there are
// never more than this many; a pass that keeps one result per range holds
// this many slots and joins them in order.
constexpr int kMostRanges = 32;

typedef void (*RangeWork)(void* context, int range, int64_t begin, int64_t end);

// Runs work over disjoint ranges of at least grain elements that together
// cover [0, count), and returns when every range is done. Fewer than two
// grains' worth of elements, a limit of one worker, or a worker that cannot
// be started leave (that part of) the work to the calling thread.
void RunInRanges(int64_t count, int64_t grain, RangeWork work, void* context);

// The same for a callable taking (begin, end)...
template <typename Work>
void ParallelFor(int64_t count, int64_t grain, Work&& work)
{
    auto withoutNumber = [&work](int, int64_t begin, int64_t end) { work(begin, end); };
    RunInRanges(
        count, grain,
        [](void* context, int, int64_t begin, int64_t end) {
            (*static_cast<decltype(withoutNumber)*>(context))(0, begin, end);
        },
        &withoutNumber);
}

// ...or (range, begin, end).
template <typename Work>
void ParallelForRanges(int64_t count, int64_t grain, Work&& work)
{
    RunInRanges(
        count, grain,
        [](void* context, int range, int64_t begin, int64_t end) {
            (*static_cast<std::remove_reference_t<Work>*>(context))(range, begin, end);
        },
        const_cast<void*>(static_cast<const void*>(&work)));
}

// How many workers RunInRanges uses at most: the cores this process may run
// on, at most eight.
int WorkerLimit();

// Tests set the limit (1: everything on the calling thread); 0 returns to
// the machine's own.
void SetWorkerLimit(int limit);
