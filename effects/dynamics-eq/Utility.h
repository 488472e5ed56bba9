#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** The channel's level-and-image tool: gain, pan, width, polarity per side, swap, mono, mutes, a 10 Hz
    DC filter and the monitoring modes (mid, side, left or right alone). Gain, width and pan glide with a
    one-pole step per sample so that moves do not click; after a reset they start at their targets. */
class Utility : public BuiltInEffect<Utility>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::utility);

    enum Param
    {
        gain,
        pan,
        width,
        phaseLeft,
        phaseRight,
        swap,
        mono,
        muteLeft,
        muteRight,
        dcFilter,
        mode,
        paramCount
    };
    enum Mode
    {
        stereo,
        midSolo,
        sideSolo,
        leftOnly,
        rightOnly
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Gain", .min = -24, .max = 24, .unit = "dB", .decimals = 1, .group = "LEVEL"},
        {.name = "Pan", .min = -100, .max = 100, .group = "LEVEL"},
        {.name = "Width", .max = 200, .defaultValue = 100, .unit = "%", .group = "STEREO"},
        {.name = "Phase L", .max = 1, .group = "PHASE", .step = 1, .choices = "Normal|Inverted"},
        {.name = "Phase R", .max = 1, .group = "PHASE", .step = 1, .choices = "Normal|Inverted"},
        {.name = "Swap L / R", .max = 1, .group = "CHANNELS", .step = 1, .choices = "Off|On"},
        {.name = "Mono", .max = 1, .group = "CHANNELS", .step = 1, .choices = "Off|On"},
        {.name = "Mute L", .max = 1, .group = "CHANNELS", .step = 1, .choices = "Off|On"},
        {.name = "Mute R", .max = 1, .group = "CHANNELS", .step = 1, .choices = "Off|On"},
        {.name = "DC Filter", .max = 1, .group = "CHANNELS", .step = 1, .choices = "Off|On"},
        {.name = "Mode", .max = 4, .group = "STEREO", .step = 1, .choices = "Stereo|Mid solo|Side solo|Left only|Right only"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    float dcCoeff = 0.001f;
    float dcStateLeft = 0.0f, dcStateRight = 0.0f;
    float smoothGain = -1.0f, smoothWidth = -1.0f, smoothPan = 0.0f;

    JUCE_LEAK_DETECTOR(Utility)
};

/** A new Utility with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeUtility();
