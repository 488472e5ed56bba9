#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** A tone equaliser in the manner of a passive program equaliser: low boost and attenuation at one
    chosen frequency (the attenuation shelf 2.2 times higher, which gives the classic dip above the
    boost), a high peak with bandwidth, a high attenuation shelf, a slight even-order saturation of the
    equalised signal, an "EQ In" cross-fade and an output gain. Amounts run 0..10 and are scaled into dB
    with fixed factors; the sections are redesigned only when a control moves by a tenth. */
class PassiveEq : public BuiltInEffect<PassiveEq>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::passiveEq);

    enum Param
    {
        lowFreq,
        lowBoost,
        lowAtten,
        highFreq,
        highBoost,
        bandwidth,
        attenFreq,
        highAtten,
        output,
        eqIn,
        paramCount
    };

    static constexpr double lowHz[4] = {20, 30, 60, 100};
    static constexpr double highHz[7] = {3000, 4000, 5000, 8000, 10000, 12000, 16000};
    static constexpr double attenHz[3] = {5000, 10000, 20000};

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Low Freq", .max = 3, .defaultValue = 2, .group = "LOW", .step = 1, .choices = "20 Hz|30 Hz|60 Hz|100 Hz"},
        {.name = "Low Boost", .max = 10, .decimals = 1, .group = "LOW"},
        {.name = "Low Atten", .max = 10, .decimals = 1, .group = "LOW"},
        {.name = "High Freq", .max = 6, .defaultValue = 3, .group = "HIGH BOOST", .step = 1, .choices = "3 kHz|4 kHz|5 kHz|8 kHz|10 kHz|12 kHz|16 kHz"},
        {.name = "High Boost", .max = 10, .decimals = 1, .group = "HIGH BOOST"},
        {.name = "Bandwidth", .max = 10, .defaultValue = 4, .decimals = 1, .group = "HIGH BOOST"},
        {.name = "Atten Freq", .max = 2, .defaultValue = 1, .group = "HIGH ATTEN", .step = 1, .choices = "5 kHz|10 kHz|20 kHz"},
        {.name = "High Atten", .max = 10, .decimals = 1, .group = "HIGH ATTEN"},
        {.name = "Output", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "EQ In", .max = 1, .defaultValue = 1, .group = "OUTPUT", .step = 1, .choices = "Out|In"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    /** The quantised controls a design was made for: three table indices and five amounts in tenths. */
    struct DesignKey
    {
        int values[8] = {};
        bool operator==(const DesignKey&) const = default;
    };

    void design() noexcept;

    double rate = 48000.0;
    /** lowBoost, lowAtten, highBoost, highAtten; one section per channel, the same coefficients. */
    Biquad sections[4][2];
    DesignKey lastDesign;
    bool designed = false;
    float smoothedGain = -1.0f, smoothedMix = -1.0f;

    JUCE_LEAK_DETECTOR(PassiveEq)
};

/** A new Passive EQ with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makePassiveEq();
