#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "engine/AudioEngine.h"

/** One block of memory for the block buffers of every channel in the processing order, each kind of
    buffer (work, fader and post pairs) in a run of its own with the channels one after the other in
    the order their jobs run. A job then writes right behind the last job's buffer instead of into a
    heap block of its own somewhere: the memory's own look-ahead has the next one coming, and a page's
    translation serves several channels. The records keep storage of their own, which they move back
    to when they leave the engine or the arena is laid out again. The engine owns one.
*/
class ChannelBlockArena
{
    using Channel = AudioEngine::Channel;

public:
    ChannelBlockArena() = default;

    /** Whether the arena holds the block buffers of these channels in this order. Thread: message. */
    bool holds(const std::vector<Channel*>& order) const noexcept;

    /** Storage for the channels' buffers, made without the engine lock. Thread: message. */
    struct Storage
    {
        std::vector<float> samples;
        std::vector<Channel*> order;
        int blockLength = 0;
    };
    static Storage makeStorage(const std::vector<Channel*>& order, int blockLength);

    /** Moves the channels' block buffers into storage, which becomes the arena's, and hands back the
        storage the arena had, to be freed after the lock. A channel whose buffers changed length since
        the storage was made stays in its own. Thread: message (under the engine lock). */
    void moveInto(Storage& storage) noexcept;

    /** Whether the channel's buffers lie in the arena, where a record that leaves the engine must not
        keep them. Thread: message. */
    bool contains(const Channel& channel) const noexcept;

private:
    /** The place of the k-th buffer of the channel at index `at` of the storage's order. */
    static float* placeOf(Storage& storage, int at, int k) noexcept;

    Storage current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelBlockArena)
};
