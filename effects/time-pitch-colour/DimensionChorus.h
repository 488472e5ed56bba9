#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <vector>

/** The fixed-preset stereo widener shown as "Wide Chorus": up to four slow sine voices (chosen by
    "Mode"), each sweeping the left and right reads in opposite directions, summed, low-passed at 9 kHz
    and soft-clipped. */
class DimensionChorus : public BuiltInEffect<DimensionChorus>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::dimensionChorus);

    enum Param
    {
        mode,
        width,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 7, .defaultValue = 2, .group = "DIMENSION", .step = 1, .choices = "Off|1|2|3|4|1+4|2+4|3+4"},
        {.name = "Width", .max = 100, .defaultValue = 100, .unit = "%", .group = "DIMENSION"},
        {.name = "Mix", .max = 100, .defaultValue = 50, .unit = "%", .group = "DIMENSION"},
    };
    // clang-format on

    static constexpr int voiceCount = 4;

    /** The fixed voices: LFO rate, sweep depth and centre delay. */
    struct Voice
    {
        double rateHz, depthMs, delayMs;
    };
    static constexpr Voice voiceTable[voiceCount] = {
        {0.25, 0.3, 6.0}, {0.4, 0.55, 7.0}, {0.6, 0.85, 8.0}, {0.9, 1.3, 9.0}};

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    float read(const std::vector<float>& line, double position) const noexcept;

    double rateHz = 48000.0;
    std::vector<float> lineLeft, lineRight;
    Biquad lowPassLeft, lowPassRight;
    double voicePhase[voiceCount] = {};
    int writeIndex = 0;

    JUCE_LEAK_DETECTOR(DimensionChorus)
};
