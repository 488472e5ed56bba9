/*
 * Replaces the C allocator's entry points with ones that add each request to per-thread totals,
 * then pass it to the C library's own allocator. A counter notes the totals when it is made and
 * reports the growth since, so counters can nest on one thread. With TESSARO_NO_ALLOCATION_COUNTER
 * defined, nothing is replaced and the methods return fixed values.
 */
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>

#ifndef TESSARO_NO_ALLOCATION_COUNTER

// The C library's own allocator, under the names it exports for allocators that wrap it.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* p, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace
{
// A depth, not a flag: when an inner counter ends, 2 drops to 1 and the outer one goes on
// counting.
thread_local int armedDepth = 0;
thread_local long allocations = 0;
thread_local unsigned long long requestedBytes = 0;
thread_local std::size_t largestRequest = 0;

// Runs inside malloc, so it must not allocate itself. It counts requests before their outcome is
// known, failed ones included.
inline void note(std::size_t size) noexcept
{
    if (armedDepth > 0)
    {
        ++allocations;
        requestedBytes += size;
        if (size > largestRequest)
            largestRequest = size;
    }
}
} // namespace

AllocationCounter::AllocationCounter()
    : start(allocations), startBytes(requestedBytes), outerLargest(largestRequest)
{
    // A maximum cannot be had by subtraction, so it starts afresh here: with 100 seen outside and
    // 40 inside, largest() gives 40, and the destructor restores 100.
    largestRequest = 0;
    ++armedDepth;
}

AllocationCounter::~AllocationCounter()
{
    --armedDepth;
    // An enclosing counter keeps the largest request made in its whole time.
    if (outerLargest > largestRequest)
        largestRequest = outerLargest;
}

long AllocationCounter::count() const noexcept
{
    return allocations - start;
}

size_t AllocationCounter::largest() const noexcept
{
    return largestRequest;
}

unsigned long long AllocationCounter::bytes() const noexcept
{
    return requestedBytes - startBytes;
}

bool AllocationCounter::available() noexcept
{
    return true;
}

// Every operator new of the standard library ends up in these.
extern "C"
{
    void* malloc(std::size_t size)
    {
        note(size);
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        note(count * size);
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, std::size_t size)
    {
        // Counts the whole new size, not the growth: going from 100 to 150 bytes adds 150.
        note(size);
        return __libc_realloc(p, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        note(size);
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        note(size);
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        note(size);
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *out = p;
        return 0;
    }
}

#else

AllocationCounter::AllocationCounter() {}

AllocationCounter::~AllocationCounter() {}

long AllocationCounter::count() const noexcept
{
    // Zero here means that nothing was measured, so check available() first.
    return 0;
}

size_t AllocationCounter::largest() const noexcept
{
    return 0;
}

unsigned long long AllocationCounter::bytes() const noexcept
{
    return 0;
}

bool AllocationCounter::available() noexcept
{
    return false;
}

#endif
