#pragma once

#include "effects/time-pitch-colour/DriveStage.h"

#include <memory>

/** Five distortion characters (tube-like soft clip, hard clip, asymmetric fuzz, sine wavefolder, bit
    crusher with rate reduction), each with drive, bias, a tone low-pass, a DC blocker, output gain and
    mix; 2x oversampled while best-quality processing is on. */
class Distortion : public DriveStage<Distortion>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::distortion);

    enum Param
    {
        mode,
        drive,
        bias,
        tone,
        bits,
        down,
        output,
        mix,
        paramCount
    };
    enum Mode
    {
        tube,
        hard,
        fuzz,
        fold,
        crush
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 4, .group = "DIST", .step = 1, .choices = "Tube|Hard|Fuzz|Fold|Crush"},
        {.name = "Drive", .max = 48, .defaultValue = 14, .unit = "dB", .decimals = 1, .group = "DIST"},
        {.name = "Bias", .min = -50, .max = 50, .unit = "%", .group = "DIST"},
        {.name = "Tone", .max = 100, .defaultValue = 65, .unit = "%", .group = "DIST"},
        {.name = "Bits", .min = 2, .max = 16, .defaultValue = 8, .group = "CRUSH", .step = 1, .enableParam = mode, .enableValue = crush},
        {.name = "Down", .min = 1, .max = 32, .defaultValue = 4, .unit = "x", .group = "CRUSH", .step = 1, .enableParam = mode, .enableValue = crush},
        {.name = "Output", .min = -24, .max = 12, .defaultValue = -10, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

private:
    friend DriveStage<Distortion>;
    struct Channel
    {
        AdaaTanh tanhPair;
        AdaaHardClip hardPair;
        DriveDcBlocker dc;
        ToneLowpass tone;
        /** Samples since the last held value, kept below the hold length so it never overflows. */
        int crushCounter = 0;
        float held = 0.0f;
    };

    void resetOwn() noexcept;
    void kernel(float* left, float* right, int numSamples) noexcept;

    Channel channels[2];

    JUCE_LEAK_DETECTOR(Distortion)
};

/** A new Distortion with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeDistortion();
