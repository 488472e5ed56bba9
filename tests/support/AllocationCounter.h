#pragma once

/** Counts the heap allocations made on the calling thread while it is alive (operator new and the C
    allocator behind it and behind the framework's buffers), so a test can show that a piece of code
    allocates nothing. The counting allocator entry points live in the test binary only. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    long count() const noexcept;

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

private:
    long start = 0;
};
