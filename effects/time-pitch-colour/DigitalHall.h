#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/DelayLine.h"

/** The digital hall: a tapped early-reflection line and an eight-line feedback network mixed by a
    Hadamard matrix, with two reverb times split at a crossover (the lows last "Bass Time" times longer),
    treble damping in the loop, pre-delay and a linear wet/dry mix. "Depth" moves the wet signal from the
    early reflections to the late tail. A Program change starts the network empty. */
class DigitalHall : public BuiltInEffect<DigitalHall>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::digitalHall);

    enum Param
    {
        program,
        reverbTime,
        bassTime,
        crossover,
        trebleDecay,
        depth,
        preDelay,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Program", .max = 2, .group = "REVERB", .step = 1, .choices = "Hall|Room|Plate"},
        {.name = "Reverb Time", .min = 0.2f, .max = 12, .defaultValue = 2.4f, .unit = "s", .centre = 2, .decimals = 1, .group = "REVERB"},
        {.name = "Bass Time", .min = 0.3f, .max = 3, .defaultValue = 1, .unit = "x", .centre = 1, .decimals = 2, .group = "REVERB"},
        {.name = "Crossover", .min = 100, .max = 2000, .defaultValue = 500, .unit = "Hz", .centre = 500, .group = "REVERB"},
        {.name = "Treble Decay", .min = 1000, .max = 16000, .defaultValue = 6000, .unit = "Hz", .centre = 5000, .group = "REVERB"},
        {.name = "Depth", .max = 100, .defaultValue = 60, .unit = "%", .group = "MIX"},
        {.name = "Pre-Delay", .max = 255, .unit = "ms", .group = "MIX"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "MIX"},
    };
    // clang-format on

    static constexpr int numLines = 8;

    /** Sizes the lines for the Hall program at the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    /** Forgets the lines' content without clearing them. Thread: any. */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

    /** Length of network line i in samples for the program last applied. */
    int lineLength(int i) const noexcept { return lengths[i]; }
    /** Longest pre-delay in samples the lines hold. */
    int maxPreDelay() const noexcept { return preDelaySize - 2; }

private:
    double rate = 48000.0;
    DelayLine lines[numLines];
    DelayLine preDelayLeft, preDelayRight, tapLine;
    int lineSizes[numLines] = {};
    int lengths[numLines] = {1087, 1423, 1783, 2111, 2503, 2917, 3331, 3779};
    int preDelaySize = 0;
    float crossoverState[numLines] = {};
    float trebleState[numLines] = {};
    int currentProgram = -1;

    JUCE_LEAK_DETECTOR(DigitalHall)
};
