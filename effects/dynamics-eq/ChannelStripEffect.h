#pragma once

#include "effects/dynamics-eq/FxChainCore.h"
#include "effects/dynamics-eq/StripGEffect.h"
#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <array>

/** The Channel Strip effect: a fixed console channel strip in one insert slot.

    Input trim and polarity, a high-pass and a low-pass filter, then noise reduction, Gate or Expander,
    EQ, De-esser, Compressor (the EQ after the Compressor on request), Limiter and an output trim. The
    sections are built-in effects held by an `FxChainCore` in its six-slot mode and run by the FX Chain's
    per-slot processing, so their switches cross-fade and a switched-off section still lines up with its
    latency. Once per block the strip writes its own 50 parameters into the sections' parameters and
    feeds the dynamics a side-chain taken from its own signal (before or after the filters, peak or RMS).

    Named after what it is: `ChannelStrip` is the mixer's strip view.
*/
class ChannelStripEffect : public BuiltInEffect<ChannelStripEffect, StripGEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::channelStrip);

    enum Param
    {
        trim,
        invert,
        hpf,
        lpf,
        expMode,
        expThresh,
        expRange,
        expRelease,
        compRatio,
        compThresh,
        compAttack,
        compRelease,
        compMakeup,
        lfGain,
        lfFreq,
        lfShape,
        lmfGain,
        lmfFreq,
        lmfQ,
        hmfGain,
        hmfFreq,
        hmfQ,
        hfGain,
        hfFreq,
        hfShape,
        eqPosition,
        limCeiling,
        limRelease,
        outTrim,
        expanderIn,
        compressorIn,
        eqIn,
        limiterIn,
        compAutoRel,
        compPeak,
        filtersToDyn,
        denoiseIn,
        deEsserIn,
        dnsAmount,
        dnsRange,
        dnsAttack,
        dnsRelease,
        dnsLatency,
        dnsLearn,
        desFreq,
        desThresh,
        desRange,
        desMode,
        desListen,
        expAttack,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Trim", .min = -24, .max = 24, .unit = "dB", .decimals = 1, .group = "INPUT", .step = 0.1f},
        {.name = "Invert", .group = "INPUT", .step = 1, .choices = "Off|On"},
        {.name = "HPF", .min = 20, .max = 20000, .defaultValue = 20, .unit = "Hz", .centre = 632, .group = "INPUT"},
        {.name = "LPF", .min = 20, .max = 20000, .defaultValue = 20000, .unit = "Hz", .centre = 632, .group = "INPUT"},
        {.name = "Exp Mode", .group = "EXPANDER", .step = 1, .choices = "Expander|Gate"},
        {.name = "Exp Thresh", .min = -80, .max = 0, .defaultValue = -80, .unit = "dB", .centre = -30, .decimals = 1, .group = "EXPANDER"},
        {.name = "Exp Range", .max = 60, .defaultValue = 24, .unit = "dB", .decimals = 1, .group = "EXPANDER"},
        {.name = "Exp Release", .min = 10, .max = 2000, .defaultValue = 150, .unit = "ms", .centre = 300, .group = "EXPANDER"},
        {.name = "Comp Ratio", .max = 2, .defaultValue = 1, .group = "COMPRESSOR", .step = 1, .choices = "2:1|4:1|10:1"},
        {.name = "Comp Thresh", .min = -60, .max = 0, .unit = "dB", .centre = -24, .decimals = 1, .group = "COMPRESSOR"},
        {.name = "Comp Attack", .min = 0.1f, .max = 200, .defaultValue = 10, .unit = "ms", .centre = 10, .decimals = 1, .group = "COMPRESSOR", .step = 0.1f},
        {.name = "Comp Release", .min = 5, .max = 2000, .defaultValue = 400, .unit = "ms", .centre = 300, .group = "COMPRESSOR", .enableParam = compAutoRel},
        {.name = "Comp Makeup", .max = 24, .unit = "dB", .decimals = 1, .group = "COMPRESSOR"},
        {.name = "LF Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "EQ"},
        {.name = "LF Freq", .min = 20, .max = 400, .defaultValue = 90, .unit = "Hz", .centre = 100, .group = "EQ"},
        {.name = "LF Shape", .group = "EQ", .step = 1, .choices = "Bell|Shelf"},
        {.name = "LMF Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "EQ"},
        {.name = "LMF Freq", .min = 200, .max = 2500, .defaultValue = 800, .unit = "Hz", .centre = 1000, .group = "EQ"},
        {.name = "LMF Q", .min = 0.3f, .max = 8, .defaultValue = 0.9f, .centre = 1, .decimals = 1, .group = "EQ"},
        {.name = "HMF Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "EQ"},
        {.name = "HMF Freq", .min = 600, .max = 8000, .defaultValue = 3200, .unit = "Hz", .centre = 3000, .group = "EQ"},
        {.name = "HMF Q", .min = 0.3f, .max = 8, .defaultValue = 1.2f, .centre = 1, .decimals = 1, .group = "EQ"},
        {.name = "HF Gain", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "EQ"},
        {.name = "HF Freq", .min = 2000, .max = 20000, .defaultValue = 8000, .unit = "Hz", .centre = 6000, .group = "EQ"},
        {.name = "HF Shape", .group = "EQ", .step = 1, .choices = "Bell|Shelf"},
        {.name = "EQ Position", .group = "EQ", .step = 1, .choices = "Pre Comp|Post Comp"},
        {.name = "Lim Ceiling", .min = -12, .max = 0, .unit = "dB", .decimals = 1, .group = "LIMITER", .step = 0.1f},
        {.name = "Lim Release", .min = 10, .max = 500, .defaultValue = 100, .unit = "ms", .centre = 100, .group = "LIMITER"},
        {.name = "Out Trim", .min = -24, .max = 24, .unit = "dB", .decimals = 1, .group = "OUTPUT", .step = 0.1f},
        {.name = "Expander In", .defaultValue = 1, .group = "IN", .step = 1, .choices = "Off|On"},
        {.name = "Compressor In", .defaultValue = 1, .group = "IN", .step = 1, .choices = "Off|On"},
        {.name = "EQ In", .defaultValue = 1, .group = "IN", .step = 1, .choices = "Off|On"},
        {.name = "Limiter In", .defaultValue = 1, .group = "IN", .step = 1, .choices = "Off|On"},
        {.name = "Comp Auto Rel", .group = "COMPRESSOR", .step = 1, .choices = "Off|On"},
        {.name = "Comp Peak", .defaultValue = 1, .group = "COMPRESSOR", .step = 1, .choices = "RMS|Peak"},
        {.name = "Filters To Dyn", .defaultValue = 1, .group = "INPUT", .step = 1, .choices = "Off|On"},
        {.name = "Denoise In", .group = "IN", .step = 1, .choices = "Off|On"},
        {.name = "De-esser In", .group = "IN", .step = 1, .choices = "Off|On"},
        {.name = "Dns Amount", .max = 100, .defaultValue = 70, .unit = "%", .centre = 50, .group = "DENOISE"},
        {.name = "Dns Range", .max = 40, .defaultValue = 24, .unit = "dB", .centre = 24, .decimals = 1, .group = "DENOISE"},
        {.name = "Dns Attack", .min = 1, .max = 200, .defaultValue = 10, .unit = "ms", .centre = 20, .decimals = 1, .group = "DENOISE", .step = 0.1f},
        {.name = "Dns Release", .min = 20, .max = 2000, .defaultValue = 250, .unit = "ms", .centre = 250, .decimals = 1, .group = "DENOISE", .step = 0.1f},
        {.name = "Dns Latency", .max = 3, .defaultValue = 3, .group = "DENOISE", .step = 1, .choices = "Quality|Low|Ultra Low|Zero"},
        {.name = "Dns Learn", .group = "DENOISE", .step = 1, .choices = "Off|On"},
        {.name = "Des Freq", .min = 2000, .max = 12000, .defaultValue = 6500, .unit = "Hz", .centre = 6000, .group = "DE-ESSER"},
        {.name = "Des Thresh", .min = -60, .max = 0, .defaultValue = -30, .unit = "dB", .centre = -30, .decimals = 1, .group = "DE-ESSER"},
        {.name = "Des Range", .max = 24, .defaultValue = 12, .unit = "dB", .centre = 12, .decimals = 1, .group = "DE-ESSER"},
        {.name = "Des Mode", .group = "DE-ESSER", .step = 1, .choices = "Split|Wide"},
        {.name = "Des Listen", .group = "DE-ESSER", .step = 1, .choices = "Off|On"},
        {.name = "Exp Attack", .min = 0.1f, .max = 100, .defaultValue = 1, .unit = "ms", .centre = 1, .decimals = 1, .group = "EXPANDER", .step = 0.1f},
    };
    // clang-format on

    /** Section kinds of the effect catalogue. */
    static constexpr int denoiseKind = 0, gateKind = 1, expanderKind = 2, deEsserKind = 3, compressorKind = 4,
                         eqKind = FxChainCore::eqKind, limiterKind = 8;
    static constexpr int maxChunk = 4096;

    /** Creates the seven sections. Thread: message. */
    ChannelStripEffect();

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    int latencySamples() const override { return core.totalLatency(); }
    bool hasGainReduction() const override { return false; }
    /** Its sections follow the switches too. Thread: message. */
    void followSwitches(const EffectSwitches* switches) override
    {
        InsertEffect::followSwitches(switches);
        core.handOnSwitches();
    }
    /** Its inner effects tell the same hub. Thread: message. */
    void useEditHub(EffectEdit::Hub* hub) override
    {
        InsertEffect::useEditHub(hub);
        core.handOnEditHub();
    }
    /** The noise-reduction section's learned profile. Thread: message. */
    int extraStateSize() const override;
    double getExtraState(int index) const override;
    void setExtraState(int index, double value) override;

    float denoiseGainReduction() const noexcept override { return reductionOf(denoiseKind); }
    float deEsserGainReduction() const noexcept override { return reductionOf(deEsserKind); }
    float expanderGainReduction() const noexcept override;
    float compressorGainReduction() const noexcept override { return reductionOf(compressorKind); }
    float levelValue() const noexcept override;
    float eqParam(int index) const noexcept override;

    FxChainCore core;

private:
    /** Writes the strip's parameters into the sections and sets their order and switches.
        Thread: audio (no locks, no allocation). */
    void syncSections() noexcept;
    void learnHandshake() noexcept;
    float reductionOf(int kind) const noexcept;
    /** Index of the section's parameter of that name, or -1. */
    int sectionParam(int kind, const char* name) const;

    /** Parameters of the Gate and Expander sections that the strip drives. */
    struct DynamicsIndices
    {
        int threshold = -1, range = -1, release = -1, attack = -1;
    };
    enum DenoiseParam
    {
        dnsAmountParam,
        dnsRangeParam,
        dnsAttackParam,
        dnsReleaseParam,
        dnsLearnParam,
        dnsLatencyParam,
        denoiseParamCount
    };
    enum DeEsserParam
    {
        desFreqParam,
        desThreshParam,
        desRangeParam,
        desModeParam,
        desListenParam,
        deEsserParamCount
    };
    enum CompressorParam
    {
        ratioParam,
        thresholdParam,
        attackParam,
        releaseParam,
        makeupParam,
        compressorParamCount
    };
    static constexpr int eqWrites = 24;

    double rate = 48000.0;
    Biquad highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    alignas(32) std::array<float, maxChunk> keyLeft{};
    alignas(32) std::array<float, maxChunk> keyRight{};
    float rmsLeft = 0.0f, rmsRight = 0.0f;
    bool keyWanted = false;
    std::array<int, FxChainCore::maxSlots> orderCache;
    DynamicsIndices gateParams, expanderParams;
    std::array<int, denoiseParamCount> denoiseParams;
    std::array<int, deEsserParamCount> deEsserParams;
    int deEsserKeyParam = -1;
    std::array<int, compressorParamCount> compressorParams;
    int limiterCeiling = -1, limiterRelease = -1;
    std::array<int, eqWrites> eqParams;
    bool learning = false;

    JUCE_LEAK_DETECTOR(ChannelStripEffect)
};
