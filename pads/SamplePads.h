#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

/** A loaded pad sample: both channels, its rate and length, and the normalisation gain. */
struct PadSample
{
    std::vector<float> left, right;
    double sampleRate = 48000.0;
    int length = 0;
    float normGain = 1.0f;
};

/** The sample-pad player and kit model that lives inside the engine: 64 pads in four banks.

    The message thread loads samples and sets the pads' settings; the audio thread renders the voices.
*/
class SamplePads
{
public:
    static constexpr int numPads = 64;
    static constexpr int firstMidiNote = 36;

    struct Pad
    {
        std::shared_ptr<const PadSample> sample;
        std::atomic<float> gain{1.0f};
        std::atomic<int> trimStart{0};
        std::atomic<int> trimEnd{0};
        /** Velocity of a trigger that the audio thread has not taken yet; 0 = none. */
        std::atomic<float> pendingVelocity{0.0f};
        std::atomic<int> chokeGroup{0};
        std::atomic<bool> playing{false};
        std::atomic<float> peak{0.0f};
        int midiNote = 0;
        juce::String key;
    };

    SamplePads();

    /** Thread: message. */
    void setSampleRate(double newRate) noexcept { sampleRate.store(newRate); }
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** Thread: any. */
    void trigger(int padIndex, float velocity) noexcept;

    std::array<Pad, numPads> pads;
    std::atomic<bool> normalise{false};
    std::atomic<bool> stopAllRequested{false};
    std::atomic<float> masterGainTarget{1.0f};

private:
    std::atomic<double> sampleRate{48000.0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SamplePads)
};
