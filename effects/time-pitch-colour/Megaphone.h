#pragma once

#include "effects/framework/Biquad.h"
#include "effects/time-pitch-colour/DriveStage.h"

#include <cstdint>
#include <memory>

/** A horn loudspeaker: a steep band-pass, a resonant horn peak, a driven and anti-aliased tanh, band-
    limited hiss, optional mono and an output trim; 2x oversampled while best-quality processing is on.

    After every reset it starts from the state that silence settles it to (filters quiet, the saturator
    resting at its bias), so no thump of the bias passes; the state is set directly instead of running
    a quarter second of silence inside one audio block.
*/
class Megaphone : public DriveStage<Megaphone>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::megaphone);

    enum Param
    {
        lowCut,
        highCut,
        hornFreq,
        resonance,
        drive,
        hiss,
        mono,
        mix,
        output,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Low Cut", .min = 200, .max = 800, .defaultValue = 450, .unit = "Hz", .centre = 400, .group = "BAND"},
        {.name = "High Cut", .min = 2000, .max = 6000, .defaultValue = 3200, .unit = "Hz", .centre = 3000, .group = "BAND"},
        {.name = "Horn Freq", .min = 800, .max = 2500, .defaultValue = 1400, .unit = "Hz", .centre = 1400, .group = "HORN"},
        {.name = "Resonance", .max = 12, .defaultValue = 6, .unit = "dB", .centre = 6, .decimals = 1, .group = "HORN"},
        {.name = "Drive", .max = 100, .defaultValue = 55, .unit = "%", .group = "DRIVER"},
        {.name = "Hiss", .max = 100, .unit = "%", .group = "DRIVER"},
        {.name = "Mono", .max = 1, .defaultValue = 1, .group = "OUTPUT", .step = 1, .choices = "Off|On"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Output", .min = -12, .max = 6, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
    };
    // clang-format on

private:
    friend DriveStage<Megaphone>;
    static constexpr double bias = 0.1;

    /** Five filters before the saturator, two after it, two for the hiss (left chain only). */
    struct Chain
    {
        Biquad stages[9];
        AdaaTanh saturator;
    };

    void design() noexcept;
    void resetOwn() noexcept;
    void kernel(float* left, float* right, int numSamples) noexcept;

    Chain chains[2];
    /** True while both chains have had the same input since the last reset (Mono on all along): the
        right one then equals the left one and is not run. */
    bool chainsInStep = true;
    uint32_t hissSeed = 12345;
    bool settlePending = true;
    float lastLowCutHz = -1.0f, lastHighCutHz = -1.0f, lastHornHz = -1.0f, lastResonanceDb = -1.0f;

    JUCE_LEAK_DETECTOR(Megaphone)
};

/** A new Megaphone with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeMegaphone();
