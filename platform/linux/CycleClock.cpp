/*
 * Gives timestamps in ticks, taken from the processor's time-stamp counter where the kernel lists
 * it as steady, and from the monotonic clock in nanoseconds otherwise. The choice and the tick
 * length are settled together on first use and then shared, so now() and the conversions agree on
 * the unit. That first use can busy-wait for about 20 ms, so it belongs where a stall does no
 * harm.
 */
#include "platform/CycleClock.h"

#include <fstream>
#include <string>

#include <time.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define TESSARO_HAS_TSC 1
#else
#define TESSARO_HAS_TSC 0
#endif

namespace
{
constexpr double calibrationSeconds = 0.02;

std::int64_t monotonicNs() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    return (std::int64_t) t.tv_sec * 1000000000LL + t.tv_nsec;
}

/** The kernel's word on the counter: it must tick at one rate whatever the core's clock or sleep
    state, or a reading on one core means nothing against one on another. */
bool invariantCounter()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.rfind("flags", 0) == 0)
        {
            // The added space lets the last flag on the line match too, while the space before
            // each name keeps a longer name from matching by its ending.
            const std::string flags = line + " ";
            return flags.find(" constant_tsc ") != std::string::npos &&
                   flags.find(" nonstop_tsc ") != std::string::npos;
        }
    return false;
}

// The defaults describe the nanosecond clock, so a calibration that gives up early is still a
// valid one.
struct Calibration
{
    bool cycles = false;
    double perSecond = 1.0e9;
    double microsecondsPerTick = 1.0e-3;
};

Calibration calibrate()
{
    Calibration c;
#if TESSARO_HAS_TSC
    if (invariantCounter())
    {
        const std::int64_t t0 = monotonicNs();
        const auto c0 = (std::int64_t) __rdtsc();
        std::int64_t t1 = t0;
        while (t1 - t0 < (std::int64_t)(calibrationSeconds * 1.0e9))
            t1 = monotonicNs();
        const auto c1 = (std::int64_t) __rdtsc();
        // Ticks per nanosecond scaled to a second: 60,000,000 ticks over 20,000,000 ns give 3.0e9.
        // A counter that stood still or ran backwards fails the test below and leaves the
        // nanosecond clock in use.
        const double perSecond = (double) (c1 - c0) * 1.0e9 / (double) (t1 - t0);
        if (perSecond > 1.0e6)
        {
            c.cycles = true;
            c.perSecond = perSecond;
        }
    }
#endif
    c.microsecondsPerTick = 1.0e6 / c.perSecond;
    return c;
}

const Calibration& calibration()
{
    static const Calibration c = calibrate();
    return c;
}
} // namespace

namespace CycleClock
{
std::int64_t now() noexcept
{
#if TESSARO_HAS_TSC
    if (calibration().cycles)
        return (std::int64_t) __rdtsc();
#endif
    return monotonicNs();
}

double ticksPerSecond() noexcept
{
    return calibration().perSecond;
}

double toMicroseconds(std::int64_t ticks) noexcept
{
    return (double) ticks * calibration().microsecondsPerTick;
}

bool countsCycles() noexcept
{
    return calibration().cycles;
}
} // namespace CycleClock
