#pragma once

#include "effects/time-pitch-colour/LfoModulator.h"
#include "effects/time-pitch-colour/LfoWave.h"

/** Level modulation of each side by an LFO, free in Hz or on a note at the mixer tempo, with an
    adjustable phase offset between the sides. */
class Tremolo : public LfoModulator<Tremolo>, public LfoRows::RateIds
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::tremolo);

    enum Param
    {
        shape = firstOwnParam,
        depth,
        stereo,
        phase,
        smooth,
        paramCount
    };

    // clang-format off
    static constexpr auto table = LfoRows::startingWithRate(
        {.group = "RATE", .syncDefault = 1, .minHz = 0.05f, .maxHz = 30, .defaultHz = 5, .noteDefault = 7},
        {
            LfoWave::shapeRow,
            {.name = "Depth", .max = 100, .defaultValue = 60, .unit = "%", .group = "LFO"},
            {.name = "Stereo", .max = 180, .unit = "deg", .group = "LFO"},
            {.name = "Phase", .max = 360, .unit = "deg", .group = "LFO"},
            {.name = "Smooth", .max = 100, .defaultValue = 2, .unit = "ms", .centre = 10, .decimals = 1, .group = "LFO", .step = 0.1f},
        });
    // clang-format on
    static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    friend LfoModulator<Tremolo>;
    void prepareOwn() noexcept {}
    void resetOwn() noexcept;

    float gainLeft = 1.0f, gainRight = 1.0f;

    JUCE_LEAK_DETECTOR(Tremolo)
};
