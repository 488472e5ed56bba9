#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/DelayLine.h"

/** The self-contained plate: pre-delay, four allpass diffusers on the mono sum and an eight-line
    feedback network mixed by a Hadamard matrix, whose per-line damping makes the highs die in a shorter
    time than "Decay"; the stereo output comes from two sign patterns of the lines, with width, a low cut
    and a linear wet/dry mix. */
class PlateReverb : public BuiltInEffect<PlateReverb>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::plateReverb);

    enum Param
    {
        decay,
        damping,
        preDelay,
        lowCut,
        mix,
        width,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Decay", .min = 0.4f, .max = 5, .defaultValue = 2, .unit = "s", .centre = 1.5f, .decimals = 1, .group = "PLATE"},
        {.name = "Damping", .max = 100, .defaultValue = 50, .unit = "%", .group = "PLATE"},
        {.name = "Pre-Delay", .max = 100, .defaultValue = 0, .unit = "ms", .group = "PLATE"},
        {.name = "Low Cut", .min = 20, .max = 400, .defaultValue = 80, .unit = "Hz", .centre = 100, .group = "OUTPUT"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Width", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;

    /** Sizes every line for the rate (the lengths keep their times in seconds). Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

    /** Length of network line i in samples; 0 before prepare. */
    int lineLength(int i) const noexcept { return lineLengths[i]; }

private:
    double rate = 48000.0;
    DelayLine tankLines[numLines];
    DelayLine preDelayLeft, preDelayRight;
    DelayLine diffusers[numDiffusers];
    int lineLengths[numLines] = {};
    int diffuserLengths[numDiffusers] = {};
    int preDelayLength = 0;
    float dampState[numLines] = {};
    Biquad lowCutLeft, lowCutRight;
    float lastLowCutHz = -1.0f;

    JUCE_LEAK_DETECTOR(PlateReverb)
};
