#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** Parallel compression of the low end: the band below "Tune" (after an optional drive) is compressed
    4:1 above a fixed -24 dB threshold or one traced 6 dB below its own 2-second average, and mixed back
    under the dry signal, optionally inverted or soloed. Both sides share one detector so the band keeps
    its balance; the band's reduction is the gain-reduction meter. */
class BassContour : public BuiltInEffect<BassContour>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::bassContour);

    enum Param
    {
        level,
        drive,
        tune,
        mix,
        autoTrace,
        phase,
        solo,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Level", .min = -24, .max = 0, .unit = "dB", .decimals = 1, .group = "INPUT"},
        {.name = "Drive", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "SIDE-CHAIN"},
        {.name = "Tune", .min = 40, .max = 400, .defaultValue = 120, .unit = "Hz", .centre = 120, .group = "SIDE-CHAIN"},
        {.name = "Mix", .min = -24, .max = 12, .defaultValue = -6, .unit = "dB", .decimals = 1, .group = "SIDE-CHAIN"},
        {.name = "AutoTrace", .max = 1, .group = "SIDE-CHAIN", .step = 1, .choices = "Off|On"},
        {.name = "Phase", .max = 1, .group = "SIDE-CHAIN", .step = 1, .choices = "Off|Invert"},
        {.name = "Solo", .max = 1, .group = "SIDE-CHAIN", .step = 1, .choices = "Off|On"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    double rate = 48000.0;
    /** Two low-pass sections per side: left 0, 1, right 2, 3. */
    Biquad stages[4];
    float bandPowerLeft = 0.0f, bandPowerRight = 0.0f;
    float reductionDb = 0.0f;
    float tracedPower = 0.0001f;
    float designedTune = -1.0f;

    JUCE_LEAK_DETECTOR(BassContour)
};

/** A new Bass Contour with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeBassContour();
