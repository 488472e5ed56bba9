#pragma once

#include "effects/dynamics-eq/BusCompEffect.h"
#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** The stepped glue compressor for groups and the master ("Dezedu Rer-o"): a linked peak detector with
    an optional side-chain high-pass, a gain computer read from measured curve tables (three ratios,
    seven threshold rows), six attack and four release steps or a programme-dependent automatic
    release, make-up, a gentle "Analog" saturation, parallel mix, output trim and a timed fade of the
    whole output. No key input, no latency.
*/
class BusComp : public BuiltInEffect<BusComp, BusCompEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::busComp);

    /** Reports the fade as off before the first block, as it is. */
    BusComp() { liveMeters[1].store(fadePosition, std::memory_order_relaxed); }

    enum Param
    {
        threshold,
        ratio,
        attack,
        release,
        makeup,
        scFilter,
        mix,
        trim,
        fadeRate,
        compressorIn,
        analog,
        fade,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Threshold", .min = -15, .max = 15, .defaultValue = 15, .unit = "dB", .decimals = 1, .group = "COMPRESSOR", .step = 0.1f},
        {.name = "Ratio", .min = 0, .max = 2, .defaultValue = 1, .group = "COMPRESSOR", .step = 1, .choices = "2:1|4:1|10:1"},
        {.name = "Attack", .min = 0, .max = 5, .defaultValue = 3, .group = "COMPRESSOR", .step = 1, .choices = "0.1 ms|0.3 ms|1 ms|3 ms|10 ms|30 ms"},
        {.name = "Release", .min = 0, .max = 4, .defaultValue = 1, .group = "COMPRESSOR", .step = 1, .choices = "0.1 s|0.3 s|0.6 s|1.2 s|Auto"},
        {.name = "Make-Up", .min = -5, .max = 15, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "OUTPUT", .step = 0.1f},
        {.name = "SC Filter", .min = 0, .max = 500, .defaultValue = 0, .unit = "Hz", .centre = 100, .group = "SIDE CHAIN"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Trim", .min = -18, .max = 18, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "OUTPUT", .step = 0.1f},
        {.name = "Rate-S", .min = 1, .max = 60, .defaultValue = 10, .unit = "s", .group = "FADE"},
        {.name = "In", .max = 1, .defaultValue = 1, .group = "COMPRESSOR", .step = 1, .choices = "Off|On"},
        {.name = "Analog", .max = 1, .group = "OUTPUT", .step = 1, .choices = "Off|On"},
        {.name = "Fade", .max = 1, .group = "FADE", .step = 1, .choices = "Off|Out"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    /** Clears the detector, gains and filters; a faded-out bus stays faded out. */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    float meterRangeDb() const override { return 20.0f; }

    float gainReductionDb() const noexcept override;
    float meterValue() const noexcept override;

    /** The table's gain reduction in dB for a ratio index (0..2), a threshold row (0 .. 5.9999) and a
        detector level in dBFS. Thread: any. */
    static float curveReductionDb(int ratioIndex, float row, float levelDb) noexcept;

private:
    double rate = 48000.0;
    float fastReductionDb = 0.0f, slowReductionDb = 0.0f;
    float timeAbove = 0.0f;
    float fadePosition = 1.0f;
    float peakLevel = 0.0f;
    float makeupGain = -1.0f, trimGain = -1.0f, mixAmount = -1.0f;
    Biquad sideChainLeft, sideChainRight;

    JUCE_LEAK_DETECTOR(BusComp)
};

/** A new bus compressor with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeBusComp();
