/*
 * Declares the parameters of a reverb whose processing lives mostly in its base. The base reads
 * the common rows through this class's enum names, while process supplies diffusion, modulation
 * and the mix itself. Both hooks are empty because the effect keeps no state beside the engine.
 */
#pragma once

#include "effects/time-pitch-colour/ReverbWrapper.h"

/** The general room, hall or plate reverb on the shared engine, with an equal-power wet/dry mix. */
class ReverbEffect : public ReverbWrapper<ReverbEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::reverb);

    // Each value is the index of its row in paramTable, so the two must keep the same order.
    enum Param
    {
        // The base looks this name up as Effect::mode and clamps the rounded value to 0..2, so
        // renaming it breaks spaceSettings.
        mode,
        preDelay,
        size,
        decay,
        damping,
        // This and modulation are not read by the base; process converts them to fractions, so 70
        // % reaches the engine as 0.7.
        diffusion,
        modulation,
        width,
        loCut,
        hiCut,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 2, .defaultValue = 1, .group = "SPACE", .step = 1, .choices = "Room|Hall|Plate"},
        {.name = "Pre-Delay", .max = 200, .defaultValue = 20, .unit = "ms", .centre = 40, .decimals = 1, .group = "SPACE", .step = 0.1f},
        {.name = "Size", .max = 100, .defaultValue = 50, .unit = "%", .group = "SPACE"},
        {.name = "Decay", .min = 0.1f, .max = 20, .defaultValue = 2.2f, .unit = "s", .centre = 2, .decimals = 2, .group = "SPACE"},
        {.name = "Damping", .max = 100, .defaultValue = 40, .unit = "%", .group = "TEXTURE"},
        {.name = "Diffusion", .max = 100, .defaultValue = 70, .unit = "%", .group = "TEXTURE"},
        {.name = "Modulation", .max = 100, .defaultValue = 30, .unit = "%", .group = "TEXTURE"},
        {.name = "Width", .max = 100, .defaultValue = 100, .unit = "%", .group = "TONE"},
        {.name = "Lo Cut", .min = 20, .max = 1000, .defaultValue = 100, .unit = "Hz", .centre = 200, .group = "TONE"},
        {.name = "Hi Cut", .min = 1000, .max = 20000, .defaultValue = 12000, .unit = "Hz", .centre = 6000, .group = "TONE"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    // Lets the base call the two private hooks below from its prepare and reset.
    friend ReverbWrapper<ReverbEffect>;
    void prepareOwn() noexcept {}
    void resetOwn() noexcept {}

    JUCE_LEAK_DETECTOR(ReverbEffect)
};
