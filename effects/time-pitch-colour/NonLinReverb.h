#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/DelayLine.h"

#include <cstdint>

/** The non-linear reverb: a sparse FIR per channel of 16 to 96 taps over "Length", weighted flat
    (Gated), falling (Decaying) or rising (Reverse), with pseudo-random signs from fixed seeds, then three
    allpasses, a high and a low cut, width and an equal-power mix. A change of Shape, Length, Pre-Delay
    or Density builds new taps and crossfades to them over 40 ms. */
class NonLinReverb : public BuiltInEffect<NonLinReverb>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::nonLinReverb);

    enum Param
    {
        shape,
        length,
        preDelay,
        density,
        width,
        loCut,
        hiCut,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Shape", .max = 2, .group = "SHAPE", .step = 1, .choices = "Gated|Decaying|Reverse"},
        {.name = "Length", .min = 50, .max = 1000, .defaultValue = 250, .unit = "ms", .centre = 250, .decimals = 1, .group = "SHAPE", .step = 0.1f},
        {.name = "Pre-Delay", .max = 100, .unit = "ms", .centre = 20, .decimals = 1, .group = "SHAPE", .step = 0.1f},
        {.name = "Density", .max = 100, .defaultValue = 80, .unit = "%", .group = "SHAPE"},
        {.name = "Width", .max = 100, .defaultValue = 100, .unit = "%", .group = "TONE"},
        {.name = "Lo Cut", .min = 20, .max = 1000, .defaultValue = 120, .unit = "Hz", .centre = 200, .group = "TONE"},
        {.name = "Hi Cut", .min = 1000, .max = 20000, .defaultValue = 8000, .unit = "Hz", .centre = 6000, .group = "TONE"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

    static constexpr int maxTaps = 96;

    struct TapSet
    {
        int delays[maxTaps] = {};
        float gains[maxTaps] = {};
        int count = 0;
    };

    /** The taps of one channel for the count, length and pre-delay in samples and the shape; the same
        inputs always give the same taps. Thread: any. */
    static void buildTaps(TapSet& out, uint32_t seed, int count, float lengthSamples, float preDelaySamples,
                          int shapeIndex, int longestDelay) noexcept;

    /** Sizes the input lines for 1.1 s and the allpasses for the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    /** Forgets the lines' content without clearing them. Thread: any. */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

    /** The taps of channel 0 (left) or 1 (right) now in use. */
    const TapSet& currentTaps(int channel) const noexcept { return current[channel]; }

private:
    static constexpr int numAllpasses = 3;

    struct Allpass
    {
        DelayLine line;
        int delay = 8;
    };

    double rate = 48000.0;
    bool prepared = false;
    DelayLine input[2];
    TapSet current[2], previous[2];
    int crossfadeLeft = 0;
    Allpass allpasses[2][numAllpasses];
    float lowPass[2] = {}, lowCut[2] = {};
    int cachedShape = -1;
    float cachedLength = -1.0f, cachedPreDelay = -1.0f, cachedDensity = -1.0f;
    bool haveTaps = false;

    JUCE_LEAK_DETECTOR(NonLinReverb)
};
