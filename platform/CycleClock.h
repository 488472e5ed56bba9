#pragma once

#include <cstdint>

/** A monotonic tick count cheap enough to read around every insert of every channel in every block.

    The processor's time-stamp counter where it runs at one constant rate on every core (read without
    a system call or a fence), calibrated once against the system's monotonic clock; the monotonic clock
    itself elsewhere. The first call calibrates, for a few milliseconds: the engine makes it on the
    message thread before any block runs.
*/
namespace CycleClock
{
/** The current tick count. Thread: any (no locks, no allocation once calibrated). */
std::int64_t now() noexcept;
/** Ticks in one second. Thread: any. */
double ticksPerSecond() noexcept;
/** A tick difference in microseconds. Thread: any. */
double toMicroseconds(std::int64_t ticks) noexcept;
/** True when the ticks come from the time-stamp counter. Thread: any. */
bool countsCycles() noexcept;
} // namespace CycleClock
