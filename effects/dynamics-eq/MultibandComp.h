#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** The four-band compressor. Each channel is split at three crossovers (fourth-order Linkwitz-Riley
    slopes from cascaded Butterworth sections) into Low, Low-Mid, Mid and High; every band of every
    channel has its own detector and gain (the channels are not linked). The compressed bands are scaled
    by their gains, summed (or only the soloed ones), scaled by the output gain and mixed with the dry
    input. No key input, no latency.
*/
class MultibandComp : public BuiltInEffect<MultibandComp>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::multibandCompressor);

    static constexpr int numBands = 4;
    static constexpr int numCrossovers = 3;
    /** Index of a band's first parameter; Thresh, Ratio, Attack, Release, Gain and Solo follow in order. */
    static constexpr int bandParam(int band) noexcept { return 3 + 6 * band; }

    enum BandParam
    {
        bandThreshold,
        bandRatio,
        bandAttack,
        bandRelease,
        bandGain,
        bandSolo,
        paramsPerBand
    };

    enum Param
    {
        crossover1,
        crossover2,
        crossover3,
        mix = 27, // after the four bands
        output,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Low / Low-Mid", .min = 40, .max = 500, .defaultValue = 120, .unit = "Hz", .centre = 120, .group = "CROSSOVER"},
        {.name = "Low-Mid / Mid", .min = 120, .max = 2000, .defaultValue = 500, .unit = "Hz", .centre = 500, .group = "CROSSOVER"},
        {.name = "Mid / High", .min = 500, .max = 10000, .defaultValue = 3000, .unit = "Hz", .centre = 3000, .group = "CROSSOVER"},
        {.name = "Low Thresh", .min = -48, .max = 0, .defaultValue = -24, .unit = "dB", .centre = -24, .decimals = 1, .group = "LOW"},
        {.name = "Low Ratio", .min = 1, .max = 10, .defaultValue = 2.5f, .unit = ":1", .centre = 2.5f, .decimals = 1, .group = "LOW"},
        {.name = "Low Attack", .min = 0.5f, .max = 100, .defaultValue = 15, .unit = "ms", .centre = 15, .decimals = 1, .group = "LOW", .step = 0.1f},
        {.name = "Low Release", .min = 10, .max = 1000, .defaultValue = 180, .unit = "ms", .centre = 180, .decimals = 1, .group = "LOW", .step = 0.1f},
        {.name = "Low Gain", .min = -24, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "LOW"},
        {.name = "Low Solo", .max = 1, .group = "LOW", .step = 1, .choices = "Off|On"},
        {.name = "LowMid Thresh", .min = -48, .max = 0, .defaultValue = -22, .unit = "dB", .centre = -22, .decimals = 1, .group = "LOW-MID"},
        {.name = "LowMid Ratio", .min = 1, .max = 10, .defaultValue = 2.3f, .unit = ":1", .centre = 2.3f, .decimals = 1, .group = "LOW-MID"},
        {.name = "LowMid Attack", .min = 0.4f, .max = 100, .defaultValue = 10, .unit = "ms", .centre = 10, .decimals = 1, .group = "LOW-MID", .step = 0.1f},
        {.name = "LowMid Release", .min = 10, .max = 1000, .defaultValue = 150, .unit = "ms", .centre = 150, .decimals = 1, .group = "LOW-MID", .step = 0.1f},
        {.name = "LowMid Gain", .min = -24, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "LOW-MID"},
        {.name = "LowMid Solo", .max = 1, .group = "LOW-MID", .step = 1, .choices = "Off|On"},
        {.name = "Mid Thresh", .min = -48, .max = 0, .defaultValue = -20, .unit = "dB", .centre = -20, .decimals = 1, .group = "MID"},
        {.name = "Mid Ratio", .min = 1, .max = 10, .defaultValue = 2, .unit = ":1", .centre = 2, .decimals = 1, .group = "MID"},
        {.name = "Mid Attack", .min = 0.3f, .max = 100, .defaultValue = 6, .unit = "ms", .centre = 6, .decimals = 1, .group = "MID", .step = 0.1f},
        {.name = "Mid Release", .min = 10, .max = 1000, .defaultValue = 110, .unit = "ms", .centre = 110, .decimals = 1, .group = "MID", .step = 0.1f},
        {.name = "Mid Gain", .min = -24, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "MID"},
        {.name = "Mid Solo", .max = 1, .group = "MID", .step = 1, .choices = "Off|On"},
        {.name = "High Thresh", .min = -48, .max = 0, .defaultValue = -18, .unit = "dB", .centre = -18, .decimals = 1, .group = "HIGH"},
        {.name = "High Ratio", .min = 1, .max = 10, .defaultValue = 1.8f, .unit = ":1", .centre = 1.8f, .decimals = 1, .group = "HIGH"},
        {.name = "High Attack", .min = 0.1f, .max = 100, .defaultValue = 3, .unit = "ms", .centre = 3, .decimals = 1, .group = "HIGH", .step = 0.1f},
        {.name = "High Release", .min = 10, .max = 1000, .defaultValue = 80, .unit = "ms", .centre = 80, .decimals = 1, .group = "HIGH", .step = 0.1f},
        {.name = "High Gain", .min = -24, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "HIGH"},
        {.name = "High Solo", .max = 1, .group = "HIGH", .step = 1, .choices = "Off|On"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Output", .min = -24, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    /** One channel's twelve sections: low-pass pair then high-pass pair at each crossover in turn. */
    struct CrossoverBank
    {
        Biquad sections[12];
    };

    double rate = 48000.0;
    CrossoverBank crossoverLeft, crossoverRight;
    /** Smoothed gain change in dB by band and channel: Low-left, Low-right, Low-Mid-left ... */
    float bandGainDb[2 * numBands] = {};
    float lastCrossoverHz[numCrossovers] = {-1.0f, -1.0f, -1.0f};

    JUCE_LEAK_DETECTOR(MultibandComp)
};

/** A new Multiband Compressor with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeMultibandComp();
