#pragma once

#include "effects/framework/Biquad.h"
#include "effects/time-pitch-colour/DriveStage.h"

#include <memory>

/** A fixed analog-channel chain per side: a 120 Hz low shelf (Warmth), a small even-order term, tanh
    saturation with gain compensation, a DC blocker, a 7 kHz high shelf (Tone), a softening low-pass and
    a very slow level drift that differs between the sides; no mix. 2x oversampled while best-quality
    processing is on. */
class AnalogWarmer : public DriveStage<AnalogWarmer>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::analogWarmer);

    enum Param
    {
        warmth,
        saturation,
        tone,
        soften,
        drift,
        output,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Warmth", .max = 100, .defaultValue = 50, .unit = "%", .group = "CHARACTER"},
        {.name = "Saturation", .max = 100, .defaultValue = 30, .unit = "%", .group = "CHARACTER"},
        {.name = "Tone", .min = -100, .max = 100, .unit = "%", .group = "CHARACTER"},
        {.name = "Soften", .max = 100, .defaultValue = 20, .unit = "%", .group = "CHARACTER"},
        {.name = "Drift", .max = 100, .defaultValue = 25, .unit = "%", .group = "ANALOG"},
        {.name = "Output", .min = -6, .max = 6, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
    };
    // clang-format on

private:
    friend DriveStage<AnalogWarmer>;
    struct Channel
    {
        Biquad lowShelf, highShelf;
        AdaaTanh saturator;
        DriveDcBlocker dc;
        ToneLowpass soften;
        double driftPhase = 0.0;
        float driftValue = 0.0f;
    };

    void resetOwn() noexcept;
    void kernel(float* left, float* right, int numSamples) noexcept;

    Channel channels[2];
    float builtWarmth = -999.0f, builtTone = -999.0f, builtSoften = -999.0f;

    JUCE_LEAK_DETECTOR(AnalogWarmer)
};

/** A new Analog Warmer with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeAnalogWarmer();
