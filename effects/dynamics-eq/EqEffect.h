#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/dynamics-eq/EqSectionKernels.h"
#include "effects/framework/EqSectionDesign.h"

#include <memory>

/** The built-in parametric equaliser: high-pass, six bands (bell or shelf) and low-pass in series,
    then an output gain, on both channels; feeds the capture ring for the editor's analyser. Its
    parameters have the EQ layout (`EqLayout`).

    A parameter change lands whole at the next block: the filters are designed from the parameters as
    they stand (again only when a parameter was written or the rate changed), with no smoothing. A band
    that is switched off or whose gain is within 0.005 dB of unity is an identity, so its state is
    cleared and it starts from rest when raised again. The filter states carry over between blocks in
    double precision.
*/
class EqEffect : public BuiltInEffect<EqEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::eq);

    /** An EQ only shapes: it has no gain reduction to show. */
    bool hasGainReduction() const override { return false; }
    /** Thread: audio (no locks, no allocation). */
    bool restsOnSilence() const noexcept override;

    static constexpr const char* slopeChoices = "12 dB/oct|24 dB/oct|36 dB/oct|48 dB/oct";

    // clang-format off
    static constexpr ParamInfo paramTable[EqLayout::numParams] = {
        {.name = "HP On", .group = "HPF", .step = 1},
        {.name = "HP Freq", .min = 20, .max = 20000, .defaultValue = 30, .unit = "Hz", .centre = 632, .group = "HPF"},
        {.name = "HP Slope", .max = 3, .group = "HPF", .step = 1, .choices = slopeChoices},
        {.name = "LP On", .group = "LPF", .step = 1},
        {.name = "LP Freq", .min = 20, .max = 20000, .defaultValue = 16000, .unit = "Hz", .centre = 632, .group = "LPF"},
        {.name = "LP Slope", .max = 3, .group = "LPF", .step = 1, .choices = slopeChoices},
        {.name = "B1 On", .defaultValue = 1, .group = "BAND 1", .step = 1},
        {.name = "B1 Freq", .min = 20, .max = 20000, .defaultValue = 80, .unit = "Hz", .centre = 1000, .group = "BAND 1"},
        {.name = "B1 Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BAND 1"},
        {.name = "B1 Q", .min = 0.1f, .max = 10, .defaultValue = 0.71f, .centre = 1, .decimals = 2, .group = "BAND 1"},
        {.name = "B2 On", .defaultValue = 1, .group = "BAND 2", .step = 1},
        {.name = "B2 Freq", .min = 20, .max = 20000, .defaultValue = 250, .unit = "Hz", .centre = 1000, .group = "BAND 2"},
        {.name = "B2 Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BAND 2"},
        {.name = "B2 Q", .min = 0.1f, .max = 10, .defaultValue = 1, .centre = 1, .decimals = 2, .group = "BAND 2"},
        {.name = "B3 On", .defaultValue = 1, .group = "BAND 3", .step = 1},
        {.name = "B3 Freq", .min = 20, .max = 20000, .defaultValue = 800, .unit = "Hz", .centre = 1000, .group = "BAND 3"},
        {.name = "B3 Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BAND 3"},
        {.name = "B3 Q", .min = 0.1f, .max = 10, .defaultValue = 1, .centre = 1, .decimals = 2, .group = "BAND 3"},
        {.name = "B4 On", .defaultValue = 1, .group = "BAND 4", .step = 1},
        {.name = "B4 Freq", .min = 20, .max = 20000, .defaultValue = 2500, .unit = "Hz", .centre = 1000, .group = "BAND 4"},
        {.name = "B4 Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BAND 4"},
        {.name = "B4 Q", .min = 0.1f, .max = 10, .defaultValue = 1, .centre = 1, .decimals = 2, .group = "BAND 4"},
        {.name = "Out Gain", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "B1 Shape", .max = 2, .defaultValue = 1, .group = "BAND 1", .step = 1},
        {.name = "B2 Shape", .max = 2, .group = "BAND 2", .step = 1},
        {.name = "B3 Shape", .max = 2, .group = "BAND 3", .step = 1},
        {.name = "B4 Shape", .max = 2, .group = "BAND 4", .step = 1},
        {.name = "B5 On", .defaultValue = 1, .group = "BAND 5", .step = 1},
        {.name = "B5 Freq", .min = 20, .max = 20000, .defaultValue = 6000, .unit = "Hz", .centre = 1000, .group = "BAND 5"},
        {.name = "B5 Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BAND 5"},
        {.name = "B5 Q", .min = 0.1f, .max = 10, .defaultValue = 1, .centre = 1, .decimals = 2, .group = "BAND 5"},
        {.name = "B6 On", .defaultValue = 1, .group = "BAND 6", .step = 1},
        {.name = "B6 Freq", .min = 20, .max = 20000, .defaultValue = 12000, .unit = "Hz", .centre = 1000, .group = "BAND 6"},
        {.name = "B6 Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BAND 6"},
        {.name = "B6 Q", .min = 0.1f, .max = 10, .defaultValue = 0.71f, .centre = 1, .decimals = 2, .group = "BAND 6"},
        {.name = "B5 Shape", .max = 2, .group = "BAND 5", .step = 1},
        {.name = "B6 Shape", .max = 2, .defaultValue = 2, .group = "BAND 6", .step = 1},
        {.name = "RTA", .defaultValue = 1, .group = "OUTPUT", .step = 1},
    };
    // clang-format on

    /** Allocates the capture ring. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasMonoKernel() const override { return true; }
    /** Thread: audio (no locks, no allocation). */
    void processMono(float* data, int numSamples) override;

private:
    /** Designs the filters and the output gain when a parameter or the rate changed. Thread: audio. */
    void designIfChanged() noexcept;

    double rate = 48000.0;
    /** Per section: s1 of the left and right channel, then s2 of both (the order the kernel keeps them in
        its registers). */
    double sectionState[EqLayout::numSections][4] = {};
    /** The sections of the last design as the kernels run them. */
    EqSectionPlan plan;
    /** The parameters and rate of the last design. */
    ParamsSeen designed;
    /** The output gain as a factor, worked out with the sections. */
    float outGain = 1.0f;

    JUCE_LEAK_DETECTOR(EqEffect)
};

/** A new EQ with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeEqEffect();
