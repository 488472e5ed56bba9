#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <cstdint>

/** A signal generator in the insert chain: sine, band-limited square, triangle and saw, white or pink
    noise, or a rising logarithmic sweep from 20 Hz to 20 kHz, at a set level on both or one side,
    replacing the channel's signal or added to it. Publishes the smoothed level in dB (at least -100) in
    `gainReductionDb` after each block for its display. */
class TestTone : public BuiltInEffect<TestTone>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::testTone);

    enum Param
    {
        wave,
        freq,
        level,
        channels,
        mode,
        sweep,
        paramCount
    };

    enum Wave
    {
        sineWave,
        squareWave,
        triangleWave,
        sawWave,
        whiteNoise,
        pinkNoise,
        sweepWave
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Wave", .max = 6, .group = "OSCILLATOR", .step = 1, .choices = "Sine|Square|Triangle|Saw|White|Pink|Sweep"},
        {.name = "Freq", .min = 20, .max = 20000, .defaultValue = 1000, .unit = "Hz", .centre = 1000, .group = "OSCILLATOR"},
        {.name = "Level", .min = -60, .max = 0, .defaultValue = -18, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Channels", .max = 2, .group = "OUTPUT", .step = 1, .choices = "Stereo|Left|Right"},
        {.name = "Mode", .max = 1, .group = "OUTPUT", .step = 1, .choices = "Replace|Add"},
        {.name = "Sweep", .min = 2, .max = 60, .defaultValue = 10, .unit = "s", .centre = 10, .group = "SWEEP"},
    };
    // clang-format on

    void prepare(double sampleRate, int maxBlock) override;
    /** Restarts the oscillator and the noise from their fixed start, at the set level (no fade-in). */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool makesSound() const override { return true; }
    bool hasGainReduction() const override { return false; }

private:
    float targetLevel() const noexcept;
    float whiteValue() noexcept;

    double rateHz = 48000.0;
    double phase = 0.0, sweepPhase = 0.0, triangle = 0.0;
    double pink[7] = {};
    uint32_t noiseState = 0x12345678u;
    float smoothedLevel = 0.1f;

    JUCE_LEAK_DETECTOR(TestTone)
};
