#pragma once

#include "effects/framework/HarmonyListener.h"
#include "effects/framework/PitchShifter.h"
#include "effects/time-pitch-colour/HarmonizerEffect.h"
#include "effects/time-pitch-colour/HarmonyPlanner.h"

#include <atomic>
#include <memory>
#include <vector>

/** Adds up to four harmony voices to a monophonic line: pitch-shifted copies of the input that follow a
    key and scale (set or detected), the chord on the key input (or on the input itself), or fixed
    intervals. Each voice has its own level, pan, mute and solo, and a slow humanize drift in pitch and
    time. The dry signal is delayed by the shifter's latency so both stay aligned. */
class Harmonizer : public HarmonizerEffect
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::harmonizer);

    enum Param
    {
        range,
        gate,
        keyMode,
        key,
        scale,
        mode,
        chordResp,
        voices,
        v1Interval,
        v1Level,
        v1Pan,
        v2Interval,
        v2Level,
        v2Pan,
        v3Interval,
        v3Level,
        v3Pan,
        v4Interval,
        v4Level,
        v4Pan,
        pitchLock,
        glide,
        humanize,
        formant,
        consonants,
        dry,
        harmony,
        keySource,
        v1Mute,
        v2Mute,
        v3Mute,
        v4Mute,
        v1Solo,
        v2Solo,
        v3Solo,
        v4Solo,
        paramCount
    };

    /** Interval, level and pan of voice v are at firstVoiceParam + 3 v + 0, 1, 2. */
    static constexpr int firstVoiceParam = v1Interval;

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Range", .max = 2, .defaultValue = 1, .group = "INPUT", .step = 1, .choices = "Low|Mid|High"},
        {.name = "Gate", .min = -70, .max = -20, .defaultValue = -50, .unit = "dB", .group = "INPUT"},
        {.name = "Key Mode", .max = 1, .defaultValue = 1, .group = "HARMONY", .step = 1, .choices = "Manual|Auto"},
        {.name = "Key", .max = 11, .group = "HARMONY", .step = 1, .choices = "C|C#|D|D#|E|F|F#|G|G#|A|A#|B"},
        {.name = "Scale", .max = 9, .group = "HARMONY", .step = 1, .choices = scaleNames},
        {.name = "Mode", .max = 2, .group = "HARMONY", .step = 1, .choices = "Scale|Chord|Fixed"},
        {.name = "Chord Resp", .min = 80, .max = 800, .defaultValue = 250, .unit = "ms", .centre = 250, .decimals = 1, .group = "HARMONY", .step = 0.1f},
        {.name = "Voices", .min = 1, .max = 4, .defaultValue = 2, .group = "VOICES", .step = 1},
        {.name = "V1 Interval", .min = -24, .max = 24, .defaultValue = 2, .group = "VOICES", .step = 1},
        {.name = "V1 Level", .min = -60, .max = 6, .defaultValue = -4, .unit = "dB", .decimals = 1, .group = "VOICES"},
        {.name = "V1 Pan", .min = -100, .max = 100, .defaultValue = -35, .unit = "%", .group = "VOICES"},
        {.name = "V2 Interval", .min = -24, .max = 24, .defaultValue = 4, .group = "VOICES", .step = 1},
        {.name = "V2 Level", .min = -60, .max = 6, .defaultValue = -4, .unit = "dB", .decimals = 1, .group = "VOICES"},
        {.name = "V2 Pan", .min = -100, .max = 100, .defaultValue = 35, .unit = "%", .group = "VOICES"},
        {.name = "V3 Interval", .min = -24, .max = 24, .defaultValue = -3, .group = "VOICES", .step = 1},
        {.name = "V3 Level", .min = -60, .max = 6, .defaultValue = -6, .unit = "dB", .decimals = 1, .group = "VOICES"},
        {.name = "V3 Pan", .min = -100, .max = 100, .defaultValue = -70, .unit = "%", .group = "VOICES"},
        {.name = "V4 Interval", .min = -24, .max = 24, .defaultValue = 7, .group = "VOICES", .step = 1},
        {.name = "V4 Level", .min = -60, .max = 6, .defaultValue = -9, .unit = "dB", .decimals = 1, .group = "VOICES"},
        {.name = "V4 Pan", .min = -100, .max = 100, .defaultValue = 70, .unit = "%", .group = "VOICES"},
        {.name = "Pitch Lock", .max = 100, .defaultValue = 30, .unit = "%", .group = "TONE"},
        {.name = "Glide", .max = 200, .defaultValue = 30, .unit = "ms", .centre = 30, .decimals = 1, .group = "TONE", .step = 0.1f},
        {.name = "Humanize", .max = 100, .defaultValue = 35, .unit = "%", .group = "TONE"},
        {.name = "Formant", .min = -6, .max = 6, .unit = "st", .decimals = 1, .group = "TONE"},
        {.name = "Consonants", .max = 100, .defaultValue = 60, .unit = "%", .group = "TONE"},
        {.name = "Dry", .min = -60, .max = 6, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Harmony", .min = -60, .max = 6, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"},
        {.name = "V1 Mute", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Muted"},
        {.name = "V2 Mute", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Muted"},
        {.name = "V3 Mute", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Muted"},
        {.name = "V4 Mute", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Muted"},
        {.name = "V1 Solo", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Solo"},
        {.name = "V2 Solo", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Solo"},
        {.name = "V3 Solo", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Solo"},
        {.name = "V4 Solo", .max = 1, .group = "VOICES", .step = 1, .choices = "Off|Solo"},
    };
    // clang-format on

    static constexpr int chunkSize = 512;

    /** Sizes the shifter, the chroma analysis and every ring for the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    /** The shifter's delay for the current "Range". Thread: any. */
    int latencySamples() const override;
    bool hasGainReduction() const override { return false; }
    Snapshot snapshot() const override;

private:
    int rangeNow() const noexcept;
    void readSettings() noexcept;
    /** The planner on one tracker frame; publishes what it decided. */
    void assignVoiceNotes(PitchFrame& frame) noexcept;
    HarmonyPlanner::KeyInUse currentScale() const noexcept;
    /** Feeds one chunk of the analysis signal to the chroma analyser, the chord follower and the key. */
    void analyseChroma(const float* mono, int n, bool keyInUse) noexcept;
    void processChunk(float* left, float* right, const float* keyMono, int n) noexcept;
    void clearRings() noexcept;

    double rate = 48000.0;
    int rememberedRange = 1;
    PitchShifter shifter;
    HarmonyListener listener;
    HarmonyPlanner planner;
    HarmonyPlanner::Settings settings;
    int keyEvaluations = 0;
    int chordFrames = 6;

    // Settings of the current block.
    GrainSettings grain;
    float dryGain = 1.0f;
    float targetGain[4] = {}, panLeft[4] = {}, panRight[4] = {}, targetDelay[4] = {};
    float smoothedGain[4] = {}, smoothedDelay[4] = {};

    std::vector<float> monoChunk, keyChunk;
    std::vector<float> voiceChunk[4];
    std::vector<float> dryLeft, dryRight;
    std::vector<float> humanizeRing[4];
    int64_t dryMask = 0, humanizeMask = 0;
    int64_t dryWrite = 0, humanizeWrite = 0;

    std::atomic<bool> shownVoiced{false}, shownKeyMinor{false}, shownKeyAuto{false};
    std::atomic<float> shownDetected{0.0f}, shownConfidence{0.0f};
    std::atomic<int> shownHeld{-1}, shownKeyRoot{-1}, shownChordRoot{-1}, shownChordType{0};
    std::atomic<int> shownVoiceNote[4] = {-1, -1, -1, -1};
    std::atomic<float> shownChroma[12] = {};
    std::atomic<double> shownRate{48000.0};

    JUCE_LEAK_DETECTOR(Harmonizer)
};

/** A new Harmonizer with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeHarmonizer();
