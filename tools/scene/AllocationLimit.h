#pragma once
// A ceiling on the memory the program's own `new` hands out, for reading
// files that may claim absurd counts: the model library reserves what a
// header promises before it finds the data missing. While a ceiling is set,
// a request that would pass it fails the way an exhausted heap fails (the
// new-handler, else std::bad_alloc), which the model library reports as a
// failed read. Counting goes on at all times, so a ceiling set later still
// sees what was taken before.

#include <cstddef>

class AllocationLimit {
public:
    // Requests that would bring the bytes in use above the ceiling fail
    // until Clear(). The ceiling is counted from the bytes in use now.
    static void Set(std::size_t bytesMore);
    static void Clear();
    // True once a request has failed since the last Set().
    static bool WasReached();
};
