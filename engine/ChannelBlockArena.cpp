/*
 * Lays the block buffers of several channels out in one float vector, aligned to a cache line, and
 * tells whether they still lie there. makeStorage allocates and zeroes the vector; moveInto then
 * only hands out places and swaps, so no samples are allocated there. Both moveInto and holds take
 * their addresses from placeOf, which alone defines the layout.
 */
#include "engine/ChannelBlockArena.h"

#include "engine/AudioEngineChannel.h"

#include <cstdint>

namespace
{
/** Floats in a cache line: each run starts on one. */
constexpr int lineFloats = 16;
} // namespace

float* ChannelBlockArena::placeOf(Storage& storage, int at, int k) noexcept
{
    auto* base = storage.samples.data();
    const auto misalignment = (reinterpret_cast<std::uintptr_t>(base) / sizeof(float)) % lineFloats;
    // A base 4 floats past a line skips 12; the lineFloats spare floats in makeStorage leave room
    // for this.
    base += misalignment == 0 ? 0 : lineFloats - misalignment;
    const auto count = storage.order.size();
    // With 3 channels of 128 samples, k = 1 and at = 2 give (1 * 3 + 2) * 128 = 640 floats.
    return base + ((std::size_t) k * count + (std::size_t) at) * (std::size_t) storage.blockLength;
}

bool ChannelBlockArena::holds(const std::vector<Channel*>& order) const noexcept
{
    if (order != current.order)
        return false;
    auto& storage = const_cast<Storage&>(current);
    for (int at = 0; at < (int) order.size(); ++at)
        if (order[(size_t) at]->firstBlockBuffer() != placeOf(storage, at, 0) ||
            order[(size_t) at]->blockBufferLength() != current.blockLength)
            return false;
    return true;
}

ChannelBlockArena::Storage ChannelBlockArena::makeStorage(const std::vector<Channel*>& order, int blockLength)
{
    Storage storage;
    storage.order = order;
    storage.blockLength = juce::jmax(0, blockLength);
    storage.samples.assign(order.size() * (std::size_t) Channel::numBlockBuffers *
                                   (std::size_t) storage.blockLength +
                               lineFloats,
                           0.0f);
    return storage;
}

void ChannelBlockArena::moveInto(Storage& storage) noexcept
{
    for (int at = 0; at < (int) storage.order.size(); ++at)
    {
        auto& channel = *storage.order[(size_t) at];
        // Sized again since (a device start): it stays where its new buffers are.
        if (channel.blockBufferLength() != storage.blockLength)
            continue;
        float* places[Channel::numBlockBuffers];
        for (int k = 0; k < Channel::numBlockBuffers; ++k)
            places[k] = placeOf(storage, at, k);
        channel.placeBlockBuffers(places);
    }
    // Swapping vectors keeps their elements' addresses, so the places just handed out stay valid.
    std::swap(current, storage);
}

bool ChannelBlockArena::contains(const Channel& channel) const noexcept
{
    const float* at = channel.firstBlockBuffer();
    const float* begin = current.samples.data();
    // Only the first buffer is looked at; an arena without samples gives false.
    return at != nullptr && at >= begin && at < begin + current.samples.size();
}
