#pragma once

#include <array>
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** The engine's table of multitrack ring slots: the media window's multitrack recorder installs one
    stereo ring per armed source when a take starts, the block writes each slot's source into its ring,
    and the recorder drains the rings on its own thread.

    The recorder owns the rings it installs and takes them out again (each with an atomic exchange)
    when the take ends; whatever is still installed when the table goes is deleted with it.
*/
struct MultitrackRings
{
    static constexpr int maxSlots = 64;

    /** One ring: two channels of L frames; sample i of a block goes to (writeCount + i) mod L. */
    struct Ring
    {
        juce::AudioBuffer<float> audio;
        /** Frames ever written. Written by the block only. */
        std::atomic<juce::int64> writeCount{0};
    };

    struct Slot
    {
        std::atomic<Ring*> ring{nullptr};
        /** Recording-source id: 1..4999 a channel key, 5001..5384 a bus; other values record silence. */
        std::atomic<int> source{0};
    };

    MultitrackRings() = default;
    /** Deletes the rings still installed; the block must no longer run. */
    ~MultitrackRings()
    {
        for (auto& slot : slots)
            delete slot.ring.exchange(nullptr);
    }

    std::array<Slot, maxSlots> slots;
    /** Number of slots in use (from the first). */
    std::atomic<int> count{0};
    /** The device rate, set at every device start. */
    std::atomic<double> rate{0.0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultitrackRings)
};
