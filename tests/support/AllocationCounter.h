#pragma once

#include <cstddef>

/** Counts the heap allocations made on the calling thread while it is alive (operator new and the C
    allocator behind it and behind the framework's buffers), so a test can show that a piece of code
    allocates nothing. The counting allocator entry points live in the test binary only; in builds that
    define TESSARO_NO_ALLOCATION_COUNTER (sanitizer builds, whose allocator must not be replaced) they are
    left out, available() is false and a test that counts skips itself. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    long count() const noexcept;
    /** The largest single request (in bytes) made on this thread since this counter began. */
    size_t largest() const noexcept;
    /** The bytes of all requests made on this thread since this counter began. */
    unsigned long long bytes() const noexcept;

    /** False when this build leaves the allocator alone and so counts nothing. */
    static bool available() noexcept;

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

private:
    long start = 0;
    unsigned long long startBytes = 0;
    size_t outerLargest = 0;
};
