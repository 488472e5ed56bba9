/*
 * Puts definitions of the thread library's lock calls into the test binary, each of which notes
 * the call and then passes it on to the function nextSymbol gives. The notes go to a per-thread
 * total that moves only while a LockCounter is alive on that thread, and a counter reads its own
 * share as a difference.
 */
#include "support/LockCounter.h"
#include "support/NextSymbol.h"

#include <atomic>

#include <pthread.h>

#ifndef TESSARO_NO_ALLOCATION_COUNTER

namespace
{
thread_local int armedDepth = 0;
thread_local long locks = 0;

using MutexLock = int (*)(pthread_mutex_t*);
using RwLock = int (*)(pthread_rwlock_t*);
std::atomic<MutexLock> realMutexLock{nullptr};
std::atomic<RwLock> realReadLock{nullptr}, realWriteLock{nullptr};

// Runs before the real call, so a lock counts whether or not it had to wait.
inline void note() noexcept
{
    if (armedDepth > 0)
        ++locks;
}
} // namespace

// The total is never reset, so counters can nest: one made at 7 reads 2 once the total is 9,
// whatever an inner one saw.
LockCounter::LockCounter() : start(locks)
{
    ++armedDepth;
}

LockCounter::~LockCounter()
{
    --armedDepth;
}

long LockCounter::count() const noexcept
{
    return locks - start;
}

bool LockCounter::available() noexcept
{
    return true;
}

extern "C"
{
    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        note();
        return nextSymbol(realMutexLock, "pthread_mutex_lock")(mutex);
    }

    int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
    {
        note();
        return nextSymbol(realReadLock, "pthread_rwlock_rdlock")(lock);
    }

    int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
    {
        note();
        return nextSymbol(realWriteLock, "pthread_rwlock_wrlock")(lock);
    }

    // juce::SpinLock::enter, the spin lock's acquisition that waits while another thread holds it (its
    // try form is inline and never waits). The test binary links with --wrap for it.
    void __real__ZNK4juce8SpinLock5enterEv(const void* spinLock);
    void __wrap__ZNK4juce8SpinLock5enterEv(const void* spinLock)
    {
        note();
        __real__ZNK4juce8SpinLock5enterEv(spinLock);
    }
}

#else

LockCounter::LockCounter() {}

LockCounter::~LockCounter() {}

long LockCounter::count() const noexcept
{
    return 0;
}

bool LockCounter::available() noexcept
{
    return false;
}

#endif
