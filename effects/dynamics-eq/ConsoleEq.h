#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** A console-strip equaliser: input gain, a third-order Butterworth high-pass (18 dB per octave) at four
    fixed frequencies, a low shelf and a mid bell at stepped frequencies, a high shelf fixed at 12 kHz, a
    soft-clipping drive and an output gain. "EQ In" Out bypasses the filters only; gains and drive stay. */
class ConsoleEq : public BuiltInEffect<ConsoleEq>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::consoleEq);

    enum Param
    {
        eqIn,
        inputGain,
        highPass,
        low,
        lowFreq,
        mid,
        midFreq,
        high,
        drive,
        output,
        paramCount
    };

    static constexpr double highPassHz[5] = {0, 50, 80, 160, 300};
    static constexpr double lowShelfHz[4] = {35, 60, 110, 220};
    static constexpr double midHz[6] = {360, 700, 1600, 3200, 4800, 7200};

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "EQ In", .max = 1, .defaultValue = 1, .group = "INPUT", .step = 1, .choices = "Out|In"},
        {.name = "Input Gain", .min = -20, .max = 20, .unit = "dB", .decimals = 1, .group = "INPUT"},
        {.name = "High Pass", .max = 4, .group = "FILTER", .step = 1, .choices = "Off|50 Hz|80 Hz|160 Hz|300 Hz"},
        {.name = "Low", .min = -16, .max = 16, .unit = "dB", .decimals = 1, .group = "LOW SHELF"},
        {.name = "Low Freq", .max = 3, .defaultValue = 1, .group = "LOW SHELF", .step = 1, .choices = "35 Hz|60 Hz|110 Hz|220 Hz"},
        {.name = "Mid", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "MID"},
        {.name = "Mid Freq", .max = 5, .defaultValue = 2, .group = "MID", .step = 1, .choices = "0.36 kHz|0.7 kHz|1.6 kHz|3.2 kHz|4.8 kHz|7.2 kHz"},
        {.name = "High", .min = -16, .max = 16, .unit = "dB", .decimals = 1, .group = "HIGH SHELF 12 kHz"},
        {.name = "Drive", .max = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Output", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    static constexpr int numStages = 5;
    void design(int highPassChoice, int lowChoice, int midChoice, float lowDb, float midDb,
                float highDb) noexcept;

    double rate = 48000.0;
    /** Per channel: high-pass first-order part, its second-order part, low shelf, mid bell, high shelf. */
    Biquad stages[2][numStages];
    bool designed = false;
    int lastChoices[3] = {};
    float lastGains[3] = {};

    JUCE_LEAK_DETECTOR(ConsoleEq)
};

/** A new Console EQ with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeConsoleEq();
