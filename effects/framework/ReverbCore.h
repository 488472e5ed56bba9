#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/DelayLine.h"

#include <juce_core/juce_core.h>

/** The reverb engine of the studio reverbs (Reverb, Gate Reverb, Vocal Reverb).

    Pre-delay, early reflections, two input diffusers and an eight-line feedback delay network mixed by a
    normalised Hadamard matrix. Each line's loop gain comes from its length in seconds and the decay in
    seconds, so the energy of the tail falls 60 dB in "Decay" below the damping frequency; the in-loop
    damping makes higher frequencies die sooner. Slowly swept line lengths keep long tails from ringing.
    The engine returns the wet signal only.
*/
class ReverbCore
{
public:
    struct Settings
    {
        int mode = 1; // 0 room, 1 hall, 2 plate
        float preDelayMs = 20.0f;
        float size = 0.5f;
        float decaySeconds = 2.2f;
        float damping = 0.4f;
        float diffusion = 0.7f;
        float modulation = 0.3f;
        float width = 1.0f;
        float loCutHz = 100.0f;
        float hiCutHz = 12000.0f;

        bool operator==(const Settings&) const = default;
    };

    static constexpr int numLines = 8;

    /** Ready to run at 48 kHz with the default settings. Thread: message. */
    ReverbCore();

    /** Sizes the lines for the rate and clears everything. Thread: message. */
    void prepare(double sampleRate);
    /** Silences the engine; costs no clearing of lines. Thread: any. */
    void reset() noexcept;
    /** Recomputes the coefficients when any field differs from the stored settings.
        Thread: audio (no locks, no allocation). */
    void setParameters(const Settings& settings) noexcept;
    const Settings& settings() const noexcept { return current; }

    /** One stereo frame in, the wet pair out. Thread: audio (no locks, no allocation). */
    void processSample(float inLeft, float inRight, float& outLeft, float& outRight) noexcept;

    /** Length of feedback line i in samples for the current settings (without its sweep). */
    float lineLength(int i) const noexcept { return lines[i].length; }

private:
    void recompute() noexcept;

    struct Allpass
    {
        DelayLine line;
        int delay = 1;
    };

    struct FeedbackLine
    {
        DelayLine line;
        float length = 100.0f, sweep = 0.0f, gain = 0.0f;
        float damp = 0.0f;
        // Quadrature oscillator of the length sweep.
        float sinValue = 0.0f, cosValue = 1.0f, rotSin = 0.0f, rotCos = 1.0f;
    };

    static constexpr int numDiffusers = 4;
    static constexpr int numTaps = 6;

    double rate = 48000.0;
    Settings current;
    DelayLine preDelayLeft, preDelayRight, earlyLeft, earlyRight;
    Allpass diffuserLeft[numDiffusers], diffuserRight[numDiffusers];
    FeedbackLine lines[numLines];
    Biquad loCutLeft, loCutRight, hiCutLeft, hiCutRight;
    int preDelaySamples = 0;
    int earlyTapLeft[numTaps] = {}, earlyTapRight[numTaps] = {};
    float earlyLevel = 0.0f, diffusionGain = 0.5f, dampCoefficient = 0.0f, width = 1.0f;
    int sweepCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReverbCore)
};
