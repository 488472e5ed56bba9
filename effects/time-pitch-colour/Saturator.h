#pragma once

#include "effects/time-pitch-colour/DriveStage.h"

#include <memory>

/** Gentle saturation with three characters (tape, tube, transformer), a softening low-pass, automatic
    gain compensation, output gain and mix; 2x oversampled while best-quality processing is on.

    After every reset it starts from the state that silence settles it to (saturators resting at their
    bias, the DC blockers holding the bias offset, the filters quiet), so the first real block passes
    without the thump of a biased curve starting up. That state is set directly: the effect does not run
    a pre-roll of silence, which would cost a quarter second of processing inside one audio block per
    instance reset.
*/
class Saturator : public DriveStage<Saturator>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::saturator);

    enum Param
    {
        mode,
        drive,
        soften,
        autoGain,
        output,
        mix,
        paramCount
    };
    enum Mode
    {
        tape,
        tube,
        transformer
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 2, .group = "SATURATION", .step = 1, .choices = "Tape|Tube|Transformer"},
        {.name = "Drive", .max = 24, .defaultValue = 8, .unit = "dB", .decimals = 1, .group = "SATURATION"},
        {.name = "Soften", .max = 100, .defaultValue = 35, .unit = "%", .group = "SATURATION"},
        {.name = "Auto Gain", .max = 1, .defaultValue = 1, .group = "OUTPUT", .step = 1, .choices = "Off|On"},
        {.name = "Output", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

private:
    friend DriveStage<Saturator>;
    struct Channel
    {
        AdaaTanh main, lowBand;
        DriveDcBlocker dc;
        ToneLowpass tone;
        double low = 0.0;
    };

    /** Puts every channel into the state that silence settles it to in the current mode. */
    void settle() noexcept;
    void resetOwn() noexcept;
    void kernel(float* left, float* right, int numSamples) noexcept;
    static double biasOf(long mode) noexcept;

    Channel channels[2];
    bool settlePending = true;

    JUCE_LEAK_DETECTOR(Saturator)
};

/** A new Saturator with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeSaturator();
