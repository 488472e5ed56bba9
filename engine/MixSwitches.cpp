/*
 * Keeps the four switches in one file-local object and hands out references to its atomics, so
 * callers load and store them directly.
 */
#include "engine/MixSwitches.h"

namespace MixSwitches
{
namespace
{
struct State
{
    std::atomic<bool> pdcEnabled{false};
    std::atomic<bool> processing64{true};
    std::atomic<bool> liveMode{false};
    std::atomic<float> panLawDb{-6.0f};
};

// Constant-initialised, so initialisers of other static objects can already use it.
constinit State state;
} // namespace

std::atomic<bool>& pdcEnabled() noexcept
{
    return state.pdcEnabled;
}
std::atomic<bool>& processing64() noexcept
{
    return state.processing64;
}
std::atomic<bool>& liveMode() noexcept
{
    return state.liveMode;
}
std::atomic<float>& panLawDb() noexcept
{
    return state.panLawDb;
}
} // namespace MixSwitches
