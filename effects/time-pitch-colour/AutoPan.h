#pragma once

#include "effects/framework/NoteValues.h"
#include "effects/time-pitch-colour/LfoModulator.h"
#include "effects/time-pitch-colour/LfoWave.h"

/** Moves the signal between the outputs with the mixer's pan law, driven by an LFO that runs free in Hz
    or on a note at the mixer tempo. Publishes the smoothed pan position (-1 left .. +1 right) in
    `gainReductionDb` after each block for its display. */
class AutoPan : public LfoModulator<AutoPan>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::autoPan);

    enum Param
    {
        sync,
        rate,
        note,
        shape,
        depth,
        phase,
        smooth,
        centre,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Sync", .max = 1, .defaultValue = 1, .group = "RATE", .step = 1, .choices = "Free|Tempo"},
        {.name = "Rate", .min = 0.05f, .max = 20, .defaultValue = 1, .unit = "Hz", .centre = 1, .decimals = 2, .group = "RATE", .enableParam = sync, .enableValue = 0},
        {.name = "Note", .max = 21, .defaultValue = 10, .group = "RATE", .step = 1, .choices = NoteValues::choices, .enableParam = sync, .enableValue = 1},
        {.name = "Shape", .max = 5, .group = "LFO", .step = 1, .choices = LfoWave::choices},
        {.name = "Depth", .max = 100, .defaultValue = 100, .unit = "%", .group = "LFO"},
        {.name = "Phase", .max = 360, .unit = "deg", .group = "LFO"},
        {.name = "Smooth", .max = 100, .defaultValue = 8, .unit = "ms", .centre = 10, .decimals = 1, .group = "LFO", .step = 0.1f},
        {.name = "Centre", .min = -100, .max = 100, .unit = "%", .group = "PAN"},
    };
    // clang-format on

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
