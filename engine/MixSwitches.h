#pragma once

#include <atomic>

/** The process-wide mixer switches: latency compensation, double-precision summing, live mode and the
    pan law.

    The main window writes them at start and from the Setup menu; the engine, the strips and the effects
    read them wherever they need them, and a change takes effect at the reader's next use. They are
    atomics so that those unsynchronised reads on other threads stay well defined.
*/
namespace MixSwitches
{
static constexpr float panLawMinDb = -6.0f;
static constexpr float panLawMaxDb = -3.0f;

/** Latency compensation on; false at load. Thread: any. */
std::atomic<bool>& pdcEnabled() noexcept;
/** Masters, groups and internal buses summed in double precision; true at load. Thread: any. */
std::atomic<bool>& processing64() noexcept;
/** Look-ahead dynamics report no latency unless their own look-ahead is on; false at load. Thread: any. */
std::atomic<bool>& liveMode() noexcept;
/** The pan law in dB, -6 at load; writers keep it within panLawMinDb..panLawMaxDb. Thread: any. */
std::atomic<float>& panLawDb() noexcept;
} // namespace MixSwitches
