#pragma once

/** The sample rate the engine works at while no device has given one: before the first device start, and
    when a driver reports a rate of 0. Every part of the engine falls back to the same rate, so filters,
    fades and clocks designed for it agree with each other. */
namespace EngineRate
{
inline constexpr double fallback = 48000.0;

/** The rate itself when it is above 0, else the fallback (also for a rate that is not a number). */
constexpr double orFallback(double rate) noexcept
{
    return rate > 0.0 ? rate : fallback;
}
} // namespace EngineRate
