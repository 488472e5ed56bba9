#pragma once

#include "effects/time-pitch-colour/LfoModulator.h"
#include "effects/time-pitch-colour/LfoWave.h"

/** Moves the signal between the outputs with the mixer's pan law, driven by an LFO that runs free in Hz
    or on a note at the mixer tempo. Publishes the smoothed pan position (-1 left .. +1 right) in
    `gainReductionDb` after each block for its display. */
class AutoPan : public LfoModulator<AutoPan>, public LfoRows::RateIds
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::autoPan);

    enum Param
    {
        shape = firstOwnParam,
        depth,
        phase,
        smooth,
        centre,
        paramCount
    };

    // clang-format off
    static constexpr auto table = LfoRows::startingWithRate(
        {.group = "RATE", .syncDefault = 1, .minHz = 0.05f, .maxHz = 20, .defaultHz = 1, .noteDefault = 10},
        {
            LfoWave::shapeRow,
            {.name = "Depth", .max = 100, .defaultValue = 100, .unit = "%", .group = "LFO"},
            {.name = "Phase", .max = 360, .unit = "deg", .group = "LFO"},
            {.name = "Smooth", .max = 100, .defaultValue = 8, .unit = "ms", .centre = 10, .decimals = 1, .group = "LFO", .step = 0.1f},
            {.name = "Centre", .min = -100, .max = 100, .unit = "%", .group = "PAN"},
        });
    // clang-format on
    static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    friend LfoModulator<AutoPan>;
    void prepareOwn() noexcept {}
    /** Restarts the smoother; the gain tables stay. */
    void resetOwn() noexcept;

    void buildTables(float panLawDb) noexcept;

    static constexpr int tableSteps = 256;
    float pan = 0.0f;
    bool seeded = false;
    /** The law the tables hold; 1 is no real law, so the first block builds them. */
    float tableLawDb = 1.0f;
    float tableLeft[tableSteps + 1] = {}, tableRight[tableSteps + 1] = {};

    JUCE_LEAK_DETECTOR(AutoPan)
};
