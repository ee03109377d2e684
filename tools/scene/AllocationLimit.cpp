#include "AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

// Every ordinary form of the global new and delete is replaced here, so that
// one allocator pairs with one release whichever form a library calls (the
// aligned forms stay the library's own, on both sides).

namespace {

#ifdef _WIN32
// The C run-time's own size of a block it handed out.
std::size_t BlockSize(void* p) { return _msize(p); }
#else
std::size_t BlockSize(void* p) { return malloc_usable_size(p); }
#endif

std::atomic<std::size_t> gBytesInUse{0};
std::atomic<std::size_t> gCeiling{0};  // 0: none
std::atomic<bool> gReached{false};

void* Allocate(std::size_t size, bool throwing)
{
    if (size == 0)
        size = 1;
    for (;;) {
        const std::size_t ceiling = gCeiling.load(std::memory_order_relaxed);
        const std::size_t inUse = gBytesInUse.load(std::memory_order_relaxed);
        const bool allowed = ceiling == 0 || (size <= ceiling && inUse <= ceiling - size);
        void* p = allowed ? std::malloc(size) : nullptr;
        if (p != nullptr) {
            gBytesInUse.fetch_add(BlockSize(p), std::memory_order_relaxed);
            return p;
        }
        if (!allowed)
            gReached.store(true, std::memory_order_relaxed);
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            if (throwing)
                throw std::bad_alloc();
            return nullptr;
        }
        handler();
    }
}

void Release(void* p) noexcept
{
    if (p == nullptr)
        return;
    gBytesInUse.fetch_sub(BlockSize(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void AllocationLimit::Set(std::size_t bytesMore)
{
    const std::size_t inUse = gBytesInUse.load(std::memory_order_relaxed);
    gReached.store(false, std::memory_order_relaxed);
    // A sum that would overflow becomes 0, no ceiling.
    gCeiling.store(bytesMore > ~std::size_t(0) - inUse ? 0 : inUse + bytesMore, std::memory_order_relaxed);
}

void AllocationLimit::Clear() { gCeiling.store(0, std::memory_order_relaxed); }

bool AllocationLimit::WasReached() { return gReached.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return Allocate(size, true); }
void* operator new[](std::size_t size) { return Allocate(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size, false);
    } catch (...) {
        return nullptr;  // a new-handler may still throw
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
