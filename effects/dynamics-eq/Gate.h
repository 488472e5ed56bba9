#pragma once

#include "effects/dynamics-eq/KeyedLookahead.h"

#include <array>
#include <memory>

/** What a block of the gate's kernels needs of its parameters. */
struct GateSettings
{
    float openLevel, closeLevel, floorGain;
    float attackCoef, releaseCoef, attackRest, releaseRest, detectorCoef;
    /** Levels that keep the detector at or above the closing level for the next 7 samples (a key level)
        and the next 8 (an envelope), with room for the rounding of each decay. */
    float holdingLevel, holdingEnvelope;
    int holdSamples, lookaheadSamples;
    bool listen;
    /** Whether `Gate::detectorGrowth` holds finite powers, so the wide kernel may take whole runs. */
    bool detectorRuns;
};

/** The gate's detector and gain, as a reset leaves them: closed, silent, no hold. */
struct GateState
{
    float envelope = 0.0f, gain = 0.0f;
    bool open = false;
    int holdCounter = 0;
};

/** The noise gate of an insert slot.

    Opens while its detector (own input or side-chain key, through optional key filters) is above the
    threshold and falls by the range after the hold once the detector drops below threshold less
    hysteresis. A short look-ahead delays the audio so the gate is already open when a transient
    arrives; the delay is reported as latency and follows the application's live mode unless the
    "Live Mode" parameter keeps it always on.
*/
class Gate : public KeyedLookahead<Gate, GateState>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::gate);

    enum Param
    {
        threshold,
        range,
        hysteresis,
        attack,
        hold,
        release,
        lookahead,
        keyHp,
        keyLp,
        keyListen,
        keySource,
        liveMode,
        paramCount
    };

    // clang-format off
    static constexpr auto table = SideChainRows::endingWithKeyRows({
        {.name = "Threshold", .min = -80, .max = 0, .defaultValue = -40, .unit = "dB", .centre = -40, .decimals = 1, .group = "GATE"},
        {.name = "Range", .min = -80, .max = 0, .defaultValue = -80, .unit = "dB", .centre = -30, .decimals = 1, .group = "GATE"},
        {.name = "Hyst", .min = 0, .max = 12, .defaultValue = 4, .unit = "dB", .decimals = 1, .group = "GATE"},
        {.name = "Attack", .min = 0.1f, .max = 50, .defaultValue = 0.5f, .unit = "ms", .centre = 2, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Hold", .min = 0, .max = 500, .defaultValue = 50, .unit = "ms", .centre = 80, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Release", .min = 5, .max = 2000, .defaultValue = 150, .unit = "ms", .centre = 200, .decimals = 1, .group = "TIMING", .step = 0.1f},
        SideChainRows::lookahead,
    });
    // clang-format on
    static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;

    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    bool hasMonoKernel() const override { return true; }
    /** Thread: audio (no locks, no allocation). */
    void processMono(float* data, int numSamples) override;
    float meterRangeDb() const override { return 60.0f; }
    /** Thread: audio (no locks, no allocation). */
    bool restsOnSilence() const noexcept override;

private:
    /** Both kernels; the mono one writes only the left channel. */
    template <bool mono>
    void kernel(float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples);

    /** The settings of the parameters and rate `settingsSeen` holds. */
    GateSettings settings{};
    ParamsSeen settingsSeen;
    /** The detector coefficient to the powers 0, -1, -2 ... over a run of the wide kernel: a level
        times its power, in one scale for the whole run, estimates what the level leaves of itself at
        the run's end. */
    std::array<float, 128> detectorGrowth{};
    /** The detector coefficient `detectorGrowth` holds the powers of; none yet. */
    float growthCoef = -1.0f;
    /** The block's least gain the meter last showed, and that gain in dB: a gate held open or shut
        gives the same least gain block after block, and its logarithm need not be taken again. */
    float shownMinGain = 1.0f, shownMinGainDb = 0.0f;

    JUCE_LEAK_DETECTOR(Gate)
};

/** A new Gate with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeGate();
