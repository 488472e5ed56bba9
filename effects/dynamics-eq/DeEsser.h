#pragma once

#include "effects/framework/Biquad.h"
#include "effects/dynamics-eq/SideChainRows.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** The de-esser: a band-pass detector around the sibilance frequency (on the input, or on a side-chain
    key when both key channels come) holds the band at the threshold, by at most the range; "Split"
    turns down only the input's own band, "Wide" the whole signal. No look-ahead, no latency.
*/
class DeEsser : public BuiltInEffect<DeEsser>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::deEsser);

    enum Param
    {
        frequency,
        q,
        threshold,
        range,
        attack,
        release,
        mode,
        listen,
        keySource,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Frequency", .min = 2000, .max = 12000, .defaultValue = 6500, .unit = "Hz", .centre = 6000, .group = "DETECTION"},
        {.name = "Q", .min = 0.5f, .max = 4, .defaultValue = 1.5f, .centre = 1.5f, .decimals = 2, .group = "DETECTION"},
        {.name = "Threshold", .min = -60, .max = 0, .defaultValue = -30, .unit = "dB", .centre = -30, .decimals = 1, .group = "DETECTION"},
        {.name = "Range", .min = 0, .max = 24, .defaultValue = 12, .unit = "dB", .centre = 12, .decimals = 1, .group = "REDUCTION"},
        {.name = "Attack", .min = 0.1f, .max = 10, .defaultValue = 0.5f, .unit = "ms", .centre = 1, .decimals = 1, .group = "REDUCTION", .step = 0.1f},
        {.name = "Release", .min = 5, .max = 200, .defaultValue = 40, .unit = "ms", .centre = 40, .decimals = 1, .group = "REDUCTION", .step = 0.1f},
        {.name = "Mode", .max = 1, .group = "MODE", .step = 1, .choices = "Split|Wide"},
        {.name = "Listen", .max = 1, .group = "MODE", .step = 1, .choices = "Off|On"},
        SideChainRows::keySource,
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;

private:
    double rate = 48000.0;
    Biquad inputLeft, inputRight, keyBandLeft, keyBandRight;
    float envelope = 0.0f;
    float reductionDb = 0.0f;

    JUCE_LEAK_DETECTOR(DeEsser)
};

/** A new De-esser with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeDeEsser();
