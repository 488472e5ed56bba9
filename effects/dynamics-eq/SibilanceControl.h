#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** A level-independent de-esser: when the share of the mono signal's energy that lies in the band
    0.8 to 1.25 times the frequency exceeds the threshold, the whole signal is turned down by the excess
    in dB, at most by the maximum. "Detector" plays the band of the left channel. No key, no latency.
*/
class SibilanceControl : public BuiltInEffect<SibilanceControl>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::sibilanceControl);

    enum Param
    {
        frequency,
        threshold,
        maxReduction,
        listen,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Frequency", .min = 3000, .max = 10000, .defaultValue = 6000, .unit = "Hz", .centre = 6000, .group = "SIBILANCE"},
        {.name = "Threshold", .min = -24, .max = 0, .defaultValue = -10, .unit = "dB", .decimals = 1, .group = "SIBILANCE"},
        {.name = "Max Reduction", .min = 0, .max = 20, .defaultValue = 10, .unit = "dB", .decimals = 1, .group = "SIBILANCE"},
        {.name = "Listen", .max = 1, .group = "SIBILANCE", .step = 1, .choices = "Off|Detector"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    double rate = 48000.0;
    Biquad detectHighPass, detectLowPass, listenHighPass, listenLowPass;
    float bandMeanSquare = 1.0e-9f, fullMeanSquare = 1.0e-9f;
    float reductionDb = 0.0f;

    JUCE_LEAK_DETECTOR(SibilanceControl)
};

/** A new Sibilance Control with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeSibilanceControl();
