#include "platform/RealtimeWake.h"

#include <cerrno>
#include <ctime>

#include <semaphore.h>

// A POSIX semaphore: posting is an atomic increment that enters the kernel only to wake a sleeper,
// and it is safe even from a signal handler, so it never blocks the audio thread.
struct RealtimeWake::Native
{
    sem_t semaphore;
};

RealtimeWake::RealtimeWake() : native(std::make_unique<Native>())
{
    sem_init(&native->semaphore, 0, 0);
}

RealtimeWake::~RealtimeWake()
{
    sem_destroy(&native->semaphore);
}

void RealtimeWake::wake() noexcept
{
    int pending = 0;
    // One pending wake is enough: the sleeper looks at what changed once it is up.
    if (sem_getvalue(&native->semaphore, &pending) == 0 && pending > 0)
        return;
    sem_post(&native->semaphore);
}

bool RealtimeWake::sleepFor(double microseconds) noexcept
{
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const auto nanoseconds = (long long) (microseconds > 0.0 ? microseconds * 1000.0 : 0.0);
    until.tv_sec += (time_t) (nanoseconds / 1000000000LL);
    until.tv_nsec += (long) (nanoseconds % 1000000000LL);
    if (until.tv_nsec >= 1000000000L)
    {
        until.tv_nsec -= 1000000000L;
        ++until.tv_sec;
    }

    for (;;)
    {
        if (sem_clockwait(&native->semaphore, CLOCK_MONOTONIC, &until) == 0)
        {
            // Wakes given while this thread was busy end this sleep only.
            while (sem_trywait(&native->semaphore) == 0)
            {
            }
            return true;
        }
        if (errno != EINTR)
            return false;
    }
}
