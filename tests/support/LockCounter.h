#pragma once

/** Counts the blocking locks (mutexes and read-write locks of the thread library, which the
    framework's events, critical sections and the standard mutex all stand on, and the framework's spin
    lock, which the engine's code reaches through the linker's wrap of its one waiting entry) taken on the
    calling thread while it is alive, so a test can show that a piece of code never waits on a lock. The
    counting entry points live in the test binary only; sanitizer builds, which wrap the thread library
    themselves, leave them out (TESSARO_NO_ALLOCATION_COUNTER), and available() is then false. */
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();

    long count() const noexcept;

    /** False when this build leaves the thread library alone and so counts nothing. */
    static bool available() noexcept;

    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

private:
    long start = 0;
};
