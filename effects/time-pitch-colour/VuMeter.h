#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/time-pitch-colour/VuMeterEffect.h"

#include <memory>

/** Two needle meters with peak lamps; the sound passes untouched.

    Each channel's rectified signal is followed with VU ballistics (65 ms both ways, scaled by 1.11 so a
    sine reads its RMS) or PPM ballistics (5 ms rise, 650 ms fall) and expressed relative to the
    calibration level that reads 0. A lamp lights for "Peak Hold" seconds after a block with a sample at
    or above -0.3 dBFS. Published as `gainReductionDb` (left level), `liveMeters[1]` (right level),
    `liveMeters[2]` and `liveMeters[3]` (the lamps, 1 lit).
*/
class VuMeter : public BuiltInEffect<VuMeter, VuMeterEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::vuMeter);

    enum Param
    {
        calibration,
        mode,
        backlight,
        peakHold,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Calibration", .max = 3, .defaultValue = 1, .group = "METER", .step = 1, .choices = "-20 dBFS|-18 dBFS|-14 dBFS|-12 dBFS"},
        {.name = "Mode", .group = "METER", .step = 1, .choices = "VU|PPM"},
        {.name = "Backlight", .defaultValue = 1, .group = "METER", .step = 1, .choices = "Off|On"},
        {.name = "Peak Hold", .min = 0.5f, .max = 10, .defaultValue = 2, .unit = "s", .centre = 2, .decimals = 1, .group = "METER", .step = 0.1f},
    };
    // clang-format on

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }
    float vuLevel(int channel) const override;
    bool peakLit(int channel) const override;

private:
    double rate = 48000.0;
    float envelope[2] = {};
    // The ballistics' coefficients for the mode they were worked out for (-1: none yet).
    int ballisticsMode = -1;
    float attackCoeff = 0.0f, releaseCoeff = 0.0f;
    int holdSamples[2] = {};

    JUCE_LEAK_DETECTOR(VuMeter)
};

/** A new VU Meter with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeVuMeter();
