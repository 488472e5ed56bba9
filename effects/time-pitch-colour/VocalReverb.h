#pragma once

#include "effects/time-pitch-colour/ReverbWrapper.h"

/** The reverb voiced for singing: the shared engine fed through a de-esser (the part of the input above
    a 5 kHz two-pole low-pass is lowered while the highs dominate the level), whose wet signal ducks by up
    to "Duck" while the singer is loud (full depth from -36 dBFS, none below -48 dBFS) and swells back
    over "Duck Release"; an equal-power mix.

    Meters: `gainReductionDb` the lowest duck gain of the block in dB, `liveMeters[1]` the largest de-ess
    reduction of the block in dB (both 0 or below). */
class VocalReverb : public ReverbWrapper<VocalReverb>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::vocalReverb);

    enum Param
    {
        mode,
        preDelay,
        size,
        decay,
        damping,
        deEss,
        duck,
        duckRelease,
        width,
        loCut,
        hiCut,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 2, .defaultValue = 2, .group = "SPACE", .step = 1, .choices = "Room|Hall|Plate"},
        {.name = "Pre-Delay", .max = 200, .defaultValue = 60, .unit = "ms", .centre = 60, .decimals = 1, .group = "SPACE", .step = 0.1f},
        {.name = "Size", .max = 100, .defaultValue = 55, .unit = "%", .group = "SPACE"},
        {.name = "Decay", .min = 0.3f, .max = 8, .defaultValue = 1.8f, .unit = "s", .centre = 2, .decimals = 2, .group = "SPACE"},
        {.name = "Damping", .max = 100, .defaultValue = 45, .unit = "%", .group = "SPACE"},
        {.name = "De-Ess", .max = 100, .defaultValue = 50, .unit = "%", .group = "VOCAL"},
        {.name = "Duck", .max = 24, .defaultValue = 6, .unit = "dB", .decimals = 1, .group = "VOCAL"},
        {.name = "Duck Release", .min = 50, .max = 2000, .defaultValue = 400, .unit = "ms", .centre = 400, .decimals = 1, .group = "VOCAL", .step = 0.1f},
        {.name = "Width", .max = 100, .defaultValue = 100, .unit = "%", .group = "TONE"},
        {.name = "Lo Cut", .min = 20, .max = 1000, .defaultValue = 250, .unit = "Hz", .centre = 200, .group = "TONE"},
        {.name = "Hi Cut", .min = 1000, .max = 20000, .defaultValue = 9000, .unit = "Hz", .centre = 6000, .group = "TONE"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    float meterRangeDb() const override { return 24.0f; }

private:
    friend ReverbWrapper<VocalReverb>;
    /** Sets the detector times for the rate. */
    void prepareOwn() noexcept;
    /** Silences the detectors. */
    void resetOwn() noexcept;
    /** Its percentages have always been taken as hundredths. */
    static float percent(float value) noexcept { return value * 0.01f; }

    float sibilanceCoefficient = 0.5f, attackPole = 0.9f, releasePole = 0.99f, duckAttackPole = 0.99f;
    float l1 = 0.0f, l2 = 0.0f, r1 = 0.0f, r2 = 0.0f;
    float level = 0.0f, highBand = 0.0f, duckEnvelope = 0.0f, duckGain = 1.0f;

    JUCE_LEAK_DETECTOR(VocalReverb)
};
