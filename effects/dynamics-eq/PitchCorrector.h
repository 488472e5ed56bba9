#pragma once

#include "effects/dynamics-eq/PitchCorrectorEffect.h"
#include "effects/framework/HarmonyListener.h"
#include "effects/framework/ShifterVoice.h"

#include <array>
#include <memory>

/** Pulls a sung voice toward the nearest allowed note: the notes of a key and scale, of the chord the
    accompaniment on the key input plays, or both. The correction glides ("Retune", "Amount"), snaps
    ("Hard Tune") or flattens the melody onto the key's root ("Robot"); the key is set by hand or found
    from the sung notes and the accompaniment. Reports the pitch shifter's latency; "Latency" trades
    tracking of low voices for a shorter delay.

    Live values: `gainReductionDb` the sung note (MIDI), `liveMeters[1]` the target note, `liveMeters[2]` the
    deviation in cents (positive sharp), `liveMeters[3]` 1 while voiced.
*/
class PitchCorrector : public PitchCorrectorEffect
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::pitchCorrector);

    enum Param
    {
        key,
        scale,
        style,
        retune,
        amount,
        formant,
        range,
        mix,
        latency,
        snapTo,
        keyMode,
        chordResp,
        keySource,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Key", .max = 11, .group = "KEY", .step = 1, .choices = "C|C#|D|D#|E|F|F#|G|G#|A|A#|B"},
        {.name = "Scale", .max = 2, .group = "KEY", .step = 1, .choices = "Major|Minor|Chromatic"},
        {.name = "Style", .max = 2, .group = "CORRECTION", .step = 1, .choices = "Natural|Hard Tune|Robot"},
        {.name = "Retune", .max = 200, .defaultValue = 25, .unit = "ms", .group = "CORRECTION"},
        {.name = "Amount", .max = 100, .defaultValue = 100, .unit = "%", .group = "CORRECTION"},
        {.name = "Formant", .min = -6, .max = 6, .unit = "st", .decimals = 1, .group = "CORRECTION"},
        {.name = "Range", .max = 2, .defaultValue = 1, .group = "QUALITY", .step = 1, .choices = "Low (65 Hz)|Mid (90 Hz)|High (140 Hz)"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Latency", .max = 2, .group = "QUALITY", .step = 1, .choices = "Quality|Low|Ultra Low"},
        {.name = "Snap to", .max = 2, .defaultValue = 2, .group = "KEY", .step = 1, .choices = "Scale|Chord|Both"},
        {.name = "Key Mode", .max = 1, .group = "KEY", .step = 1, .choices = "Manual|Auto"},
        {.name = "Chord Resp", .min = 80, .max = 800, .defaultValue = 250, .unit = "ms", .centre = 250, .decimals = 1, .group = "KEY", .step = 0.1f},
        {.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"},
    };
    // clang-format on

    /** The whole note nearest to x whose pitch class the mask allows, within three notes either side;
        notes of the bonus mask count 0.7 nearer. Ties keep the lower note; with none allowed, x rounded. */
    static int nearestAllowedNote(float x, const std::array<bool, 12>& mask,
                                  const std::array<bool, 12>* bonus);

    /** Sizes the shifter and the chroma analysis for the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    /** The shifter's delay for the current "Range" and "Latency". Thread: any. */
    int latencySamples() const override;
    bool hasGainReduction() const override { return false; }
    Snapshot snapshot() const override;

private:
    int voiceRangeNow() const noexcept;
    void correctFrame(PitchFrame& frame) noexcept;
    void followKeySignal(const float* keyLeft, const float* keyRight, int numSamples) noexcept;

    ShifterVoice voice;
    HarmonyListener listener;
    double rate = 48000.0;
    float correction = 0.0f;
    float mixSmoothed = -1.0f;
    int chromaUpdates = 0;

    // Settings of the current block.
    int keyRoot = 0, scaleIndex = 0, styleIndex = 0, snapMode = 2, chordSteps = 6;
    bool autoKey = false;
    float amountNow = 1.0f, retuneFactor = 1.0f;

    std::atomic<int> shownChordRoot{-1}, shownChordType{0}, shownKeyRoot{-1};
    std::atomic<bool> shownKeyMinor{false}, shownKeyAuto{false}, shownKeyInput{false};

    JUCE_LEAK_DETECTOR(PitchCorrector)
};

/** A new Pitch Corrector with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makePitchCorrector();
