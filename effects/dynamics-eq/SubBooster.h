#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/DriveFrame.h"

#include <memory>

/** Adds sub bass or lifts the bass that is there. "Octave" isolates the bass below a source frequency,
    follows its level and halves its frequency with a zero-crossing flip-flop, filtering the square into
    a sub tone; "Boost" raises a narrow band and adds its upper harmonics, so small speakers still
    suggest it. Both pass an infrasonic high-pass, an output trim and an optional safety soft clip;
    bass mono can fold the lows to mono first. 2x oversampled while best-quality processing is on. */
class SubBooster : public BuiltInEffect<SubBooster>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::subBooster);

    enum Param
    {
        mode,
        sourceFreq,
        subFreq,
        boostFreq,
        boostQ,
        amount,
        tight,
        monoSub,
        harmonics,
        infrasonicCut,
        output,
        safe,
        monoBelow,
        monoFreq,
        paramCount
    };
    enum Mode
    {
        octave,
        boost
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 1, .group = "SUB", .step = 1, .choices = "Octave|Boost"},
        {.name = "Source Freq", .min = 60, .max = 250, .defaultValue = 120, .unit = "Hz", .centre = 120, .group = "SUB", .enableParam = mode, .enableValue = octave},
        {.name = "Sub Freq", .min = 30, .max = 80, .defaultValue = 50, .unit = "Hz", .centre = 50, .group = "SUB", .enableParam = mode, .enableValue = octave},
        {.name = "Boost Freq", .min = 30, .max = 90, .defaultValue = 55, .unit = "Hz", .centre = 55, .group = "SUB", .enableParam = mode, .enableValue = boost},
        {.name = "Boost Q", .min = 0.5f, .max = 3, .defaultValue = 1, .centre = 1, .decimals = 1, .group = "SUB", .enableParam = mode, .enableValue = boost},
        {.name = "Amount", .max = 100, .defaultValue = 50, .unit = "%", .group = "SUB"},
        {.name = "Tight", .min = 5, .max = 200, .defaultValue = 60, .unit = "ms", .centre = 60, .group = "SUB", .enableParam = mode, .enableValue = octave},
        {.name = "Mono Sub", .max = 1, .defaultValue = 1, .group = "SUB", .step = 1, .choices = "Off|On", .enableParam = mode, .enableValue = octave},
        {.name = "Harmonics", .max = 100, .defaultValue = 25, .unit = "%", .group = "PHONE SPEAKERS"},
        {.name = "Infrasonic Cut", .min = 20, .max = 40, .defaultValue = 28, .unit = "Hz", .centre = 28, .group = "SAFETY"},
        {.name = "Output", .min = -12, .max = 6, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Safe", .max = 1, .defaultValue = 1, .group = "OUTPUT", .step = 1, .choices = "Off|On"},
        {.name = "Mono Below", .max = 1, .group = "BASS MONO", .step = 1, .choices = "Off|On"},
        {.name = "Mono Freq", .min = 40, .max = 250, .defaultValue = 120, .unit = "Hz", .centre = 120, .group = "BASS MONO", .enableParam = monoBelow, .enableValue = 1},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    int latencySamples() const override { return frame.latencySamples(switchedProcessing64()); }
    bool hasGainReduction() const override { return false; }

    /** The safety curve: unchanged up to 0.89, then bending smoothly towards (never past) 1. */
    static float softClip(float x) noexcept;

private:
    struct ChannelState
    {
        /** 0, 1 source low-pass; 2, 3 sub low-pass; 4 harmonics low-pass; 5, 6 shaper low-pass; 7 boost
            peak; 8 shaper high-pass. */
        Biquad stages[9];
        AdaaTanh shaper;
        float envelope = 0.0f;
        bool polarity = false, armed = false;
    };

    struct DesignKey
    {
        int mode = -1;
        float values[7] = {-1, -1, -1, -1, 1.0e9f, -1, -1};
        bool operator==(const DesignKey&) const = default;
    };

    void design(const DesignKey& key) noexcept;
    float octaveVoice(ChannelState& c, float x) noexcept;
    void kernel(float* left, float* right, int numSamples) noexcept;

    DriveFrame frame;
    ChannelState channels[2];
    /** 0, 1 infrasonic high-pass left and right; 2, 3 and 4, 5 bass-mono low-pass; 6, 7 and 8, 9 its
        high-pass. */
    Biquad shared[10];
    DesignKey designed;
    float attack = 0.0f, release = 0.0f, harmonicsAmount = 0.0f;

    JUCE_LEAK_DETECTOR(SubBooster)
};

/** A new Sub Booster with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeSubBooster();
