#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/ParamRows.h"
#include "effects/framework/NoteValues.h"
#include "effects/framework/TempoSync.h"

#include <cstddef>

/** What the "Sync", "Rate" and "Note" rows of one LFO effect hold beside what they all share. */
struct LfoRateRows
{
    const char* group;
    /** 1 when the effect starts on the tempo. */
    float syncDefault = 0.0f;
    float minHz, maxHz, defaultHz;
    /** The note it starts on, an index into `NoteValues::choices`. */
    float noteDefault;
};

namespace LfoRows
{
/** The ids of the rate rows, which start the table of an effect whose LFO its base runs: the effect
    derives from this beside its base and numbers its own rows on from `firstOwnParam`. */
struct RateIds
{
    enum RateId
    {
        sync,
        rate,
        note,
        firstOwnParam
    };
};

/** The rate rows: "Sync" between "Free" and "Tempo", "Rate" in Hz while free, "Note" while on the tempo. */
constexpr ParamRows<RateIds::firstOwnParam> rateRows(const LfoRateRows& r)
{
    constexpr int syncId = RateIds::sync;
    // clang-format off
    return {{
        {.name = "Sync", .max = 1, .defaultValue = r.syncDefault, .group = r.group, .step = 1, .choices = "Free|Tempo"},
        {.name = "Rate", .min = r.minHz, .max = r.maxHz, .defaultValue = r.defaultHz, .unit = "Hz", .centre = 1, .decimals = 2, .group = r.group, .enableParam = syncId, .enableValue = 0},
        {.name = "Note", .max = 21, .defaultValue = r.noteDefault, .group = r.group, .step = 1, .choices = NoteValues::choices, .enableParam = syncId, .enableValue = 1},
    }};
    // clang-format on
}

/** The rate rows followed by the effect's own. */
template <std::size_t own>
constexpr ParamRows<RateIds::firstOwnParam + own> startingWithRate(const LfoRateRows& r,
                                                                   const ParamInfo (&ownRows)[own])
{
    return joinRows(rateRows(r).rows, ownRows);
}
} // namespace LfoRows

/** The part the modulation effects (Auto Pan, Tremolo, Chorus, Flanger, Phaser, Auto Wah) have in
    common: the rate, the LFO that runs free in Hz or on a note at the mixer tempo, and no gain reduction
    to show.

    `prepare` takes the rate, lets the effect size what it keeps through its `prepareOwn` and resets;
    `reset` restarts the LFO and then the effect's own state through its `resetOwn` (both private to the
    effect, which makes this base a friend). An effect whose table starts with the "Sync", "Rate" and
    "Note" rows (ids from `LfoRows::RateIds`) takes each block's sweep from `beginSweep` and moves the
    LFO on by the block with `endSweep`; one that keeps a phase of its own (Chorus) or follows its input
    instead (Auto Wah) leaves the LFO alone.
*/
template <typename Effect> class LfoModulator : public BuiltInEffect<Effect>
{
public:
    /** Thread: message. */
    void prepare(double newRate, int) override
    {
        rateHz = newRate;
        this->sampleRate.store(newRate);
        self().prepareOwn();
        reset();
    }

    void reset() override
    {
        lfo.reset();
        self().resetOwn();
    }

    bool hasGainReduction() const override { return false; }

protected:
    LfoModulator()
    {
        if constexpr (requires { Effect::sync; })
            static_assert(idsNameTheirRows(), "an LFO effect's sync, rate and note ids are its rate rows");
    }

    /** The ids the sweep reads are the rows "Sync", "Rate" and "Note", wherever the effect keeps them. */
    static constexpr bool idsNameTheirRows()
    {
        return ParamTable::sameText(Effect::paramTable[Effect::sync].name, "Sync") &&
               ParamTable::sameText(Effect::paramTable[Effect::rate].name, "Rate") &&
               ParamTable::sameText(Effect::paramTable[Effect::note].name, "Note");
    }

    /** True while "Sync" follows the tempo. Thread: audio. */
    bool synced() const noexcept { return this->getParam(Effect::sync) > 0.5f; }

    /** Where the LFO stands at the start of the block and its step per sample, in cycles: free at
        "Rate" or on "Note" at the tempo. Thread: audio. */
    TempoSync::LfoStep beginSweep(bool isSynced) const noexcept
    {
        return lfo.begin(isSynced, this->getParam(Effect::rate), this->getParam(Effect::note), rateHz);
    }

    /** Moves the free LFO on by the block. Thread: audio. */
    void endSweep(bool isSynced, const TempoSync::LfoStep& step, int numSamples) noexcept
    {
        lfo.end(isSynced, step, numSamples);
    }

    double rateHz = 48000.0;

private:
    Effect& self() noexcept { return *static_cast<Effect*>(this); }

    TempoSync::Lfo lfo;
};
