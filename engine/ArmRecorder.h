#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "engine/DelayedRelease.h"

/** The armed-channel recorder's half in the engine: one stereo ring per armed source. The media window
    starts it with the armed sources' recording-source ids when a take starts, the block writes each
    slot's source into its ring, and the window drains the rings into take files at each timer step.

    Rings are made before `count` publishes them and, when the take stops, taken out with an atomic
    exchange and freed 3000 ms later, long after the block has let go of them. Whatever is still
    installed when the recorder goes is deleted with it.
*/
class ArmRecorder
{
public:
    static constexpr int maxSlots = 64;
    static constexpr int releaseDelayMs = 3000;
    /** Device rates below this record nothing. */
    static constexpr double minSampleRate = 1000.0;

    /** One ring: two channels of C frames; frame n of the take lives at index n mod C. */
    struct Ring
    {
        juce::AudioBuffer<float> audio;
        /** Frames ever written. Written by the block only, after the frames it covers. */
        std::atomic<juce::int64> written{0};
    };

    struct Slot
    {
        std::atomic<Ring*> ring{nullptr};
        /** Recording-source id (`IoRouting::recordingChannelId`, `IoRouting::recordingBusId`); other
            values record silence. */
        std::atomic<int> source{0};
    };

    ArmRecorder() = default;
    /** Deletes the rings still installed; the block must no longer run. */
    ~ArmRecorder();

    /** Frames of a ring at this rate: 1 + the whole part of 6 x rate, a little over six seconds. */
    static int capacityFor(double rate) noexcept;

    /** Stops, then installs one cleared ring per id (at most 64) and publishes their count. False, and
        stopped, when the device rate is below 1000 Hz or the list is empty. Thread: message. */
    bool start(const std::vector<int>& ids);
    /** Empties every slot; the rings are freed 3000 ms later. Safe when stopped. Thread: message. */
    void stop();

    std::array<Slot, maxSlots> slots;
    /** Number of slots in use (from the first), 0 while stopped; stored after the slots it covers. */
    std::atomic<int> count{0};
    /** The device rate, set at every device start (0 before the first). */
    std::atomic<double> sampleRate{0.0};

private:
    DelayedRelease retired{releaseDelayMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ArmRecorder)
};
