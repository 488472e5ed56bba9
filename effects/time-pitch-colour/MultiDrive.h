#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/FourTimesOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

/** The memoryless transfer curve of a Multi Drive style (0..11) at x; what Auto Gain measures and the
    style screen draws. Thread: any. */
float driveCurve(int style, float x) noexcept;

/** The Auto Gain factor of a style at a drive in dB: the gain that gives a -12 dBFS sine its input RMS
    back at the band's output, within 0.01..8; 1 for Bit Crush. Thread: any. */
float autoGainFor(int style, float driveDb) noexcept;

/** The four-band drive: a fourth-order Linkwitz-Riley crossover that sums flat, each band driven,
    oversampled four times, shaped by one of twelve styles, cleaned of DC, tilted and levelled.

    The dry sum of the bands rides through the same oversampler channels as the bands, so Mix blends
    two signals of the same latency and phase. Longer blocks are cut into pieces of the prepared size;
    gains ramp linearly over each piece.
*/
class MultiDrive : public BuiltInEffect<MultiDrive>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::multiDrive);

    static constexpr int numBands = 4;
    static constexpr int bandParamBase = 3;
    static constexpr int paramsPerBand = 6;
    enum BandParam
    {
        style,
        drive,
        tone,
        level,
        mute,
        solo
    };
    enum Param
    {
        lowLoMid,
        loMidMid,
        midHigh,
        autoGain = bandParamBase + numBands * paramsPerBand,
        mix,
        output,
        paramCount
    };
    enum Style
    {
        cleanTube,
        warmTube,
        tape,
        transformer,
        softClip,
        hardClip,
        fuzz,
        foldback,
        rectify,
        bitCrush,
        ampClean,
        ampLead,
        numStyles
    };

    /** Parameter index of a band's control. */
    static constexpr int bandParam(int band, BandParam p) noexcept
    {
        return bandParamBase + paramsPerBand * band + (int) p;
    }

    static constexpr const char* styleChoices = "Clean Tube|Warm Tube|Tape|Transformer|Soft Clip|Hard "
                                                "Clip|Fuzz|Foldback|Rectify|Bit Crush|Amp Clean|Amp Lead";

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Low / Lo-Mid", .min = 40, .max = 600, .defaultValue = 150, .unit = "Hz", .centre = 150, .group = "CROSSOVER"},
        {.name = "Lo-Mid / Mid", .min = 150, .max = 3000, .defaultValue = 900, .unit = "Hz", .centre = 900, .group = "CROSSOVER"},
        {.name = "Mid / High", .min = 900, .max = 14000, .defaultValue = 5000, .unit = "Hz", .centre = 5000, .group = "CROSSOVER"},
        {.name = "Low Style", .max = 11, .defaultValue = 3, .group = "LOW", .step = 1, .choices = styleChoices},
        {.name = "Low Drive", .max = 36, .unit = "dB", .decimals = 1, .group = "LOW"},
        {.name = "Low Tone", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "LOW"},
        {.name = "Low Level", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "LOW"},
        {.name = "Low Mute", .max = 1, .group = "LOW", .step = 1, .choices = "Off|On"},
        {.name = "Low Solo", .max = 1, .group = "LOW", .step = 1, .choices = "Off|On"},
        {.name = "Lo-Mid Style", .max = 11, .defaultValue = 1, .group = "LO-MID", .step = 1, .choices = styleChoices},
        {.name = "Lo-Mid Drive", .max = 36, .unit = "dB", .decimals = 1, .group = "LO-MID"},
        {.name = "Lo-Mid Tone", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "LO-MID"},
        {.name = "Lo-Mid Level", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "LO-MID"},
        {.name = "Lo-Mid Mute", .max = 1, .group = "LO-MID", .step = 1, .choices = "Off|On"},
        {.name = "Lo-Mid Solo", .max = 1, .group = "LO-MID", .step = 1, .choices = "Off|On"},
        {.name = "Mid Style", .max = 11, .defaultValue = 0, .group = "MID", .step = 1, .choices = styleChoices},
        {.name = "Mid Drive", .max = 36, .unit = "dB", .decimals = 1, .group = "MID"},
        {.name = "Mid Tone", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "MID"},
        {.name = "Mid Level", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "MID"},
        {.name = "Mid Mute", .max = 1, .group = "MID", .step = 1, .choices = "Off|On"},
        {.name = "Mid Solo", .max = 1, .group = "MID", .step = 1, .choices = "Off|On"},
        {.name = "High Style", .max = 11, .defaultValue = 2, .group = "HIGH", .step = 1, .choices = styleChoices},
        {.name = "High Drive", .max = 36, .unit = "dB", .decimals = 1, .group = "HIGH"},
        {.name = "High Tone", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "HIGH"},
        {.name = "High Level", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "HIGH"},
        {.name = "High Mute", .max = 1, .group = "HIGH", .step = 1, .choices = "Off|On"},
        {.name = "High Solo", .max = 1, .group = "HIGH", .step = 1, .choices = "Off|On"},
        {.name = "Auto Gain", .max = 1, .defaultValue = 1, .group = "OUTPUT", .step = 1, .choices = "Off|On"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Output", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
    };
    // clang-format on

    /** Builds the four-times oversampler and the band buffers for pieces of max(32, maxBlock).
        Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** The oversampler's latency, rounded; bands and dry path are late by the same amount. */
    int latencySamples() const override { return latency; }
    bool hasGainReduction() const override { return false; }

    /** Two identical Butterworth sections in cascade: a fourth-order Linkwitz-Riley low- or high-pass. */
    struct LinkwitzRiley4
    {
        Biquad first, second;
        void design(bool highPass, float frequency, double rate) noexcept;
        float process(float x) noexcept { return second.processSample(first.processSample(x)); }
        void reset() noexcept;
    };

    /** The crossover's phase at one frequency with unit magnitude: its low and high halves summed. */
    struct LinkwitzRileyAllpass
    {
        LinkwitzRiley4 low, high;
        void design(float frequency, double rate) noexcept;
        float process(float x) noexcept { return low.process(x) + high.process(x); }
        void reset() noexcept;
    };

    /** One channel's split into Low, Lo-Mid, Mid and High, which sum to an all-pass copy. */
    struct Crossover
    {
        LinkwitzRiley4 low1, high1, low2, high2, low3, high3;
        LinkwitzRileyAllpass lowBandAt2, lowBandAt3, loMidBandAt3;
        void design(float f1, float f2, float f3, double rate) noexcept;
        void split(float x, float* bands) noexcept;
        void reset() noexcept;
    };

    /** The curves of the tube and tape styles for a whole run, four samples at a time: within 3e-7 of
        std::tanh and std::atan over every float (the styles work in float, whose own rounding is 6e-8).
        Thread: any. */
    static void tanhOf(const float* x, float* out, int n) noexcept;
    static void atanOf(const float* x, float* out, int n) noexcept;

    /** True: every style takes its curves from the C library sample by sample and each channel is
        split on its own, the form the run curves and the paired crossovers are measured against.
        Thread: message, before the block it is meant for. */
    bool exactCurves = false;

    /** The saturation memory of one band in one channel. */
    struct BandState
    {
        float coefficient[3] = {};
        float state[3] = {};
        float envelope = 0.0f;
        float previousInput = 0.0f;
        float heldValue = 0.0f;
        double previousAntiderivative = 0.0;
        int holdCounter = 0;
        float toneLowpass = 0.0f;
        float dcIn = 0.0f, dcOut = 0.0f;
        Biquad headBump;

        /** Clears what a style change invalidates; the Foldback antiderivative starts at its value at 0. */
        void clearSaturation(int newStyle) noexcept;
    };

private:
    struct BandTargets
    {
        int style = 0;
        float driveAmount = 0.0f, driveGain = 1.0f, outputGain = 0.0f;
    };

    BandTargets targetsOf(int band, bool anySolo) noexcept;
    float cachedAutoGain(int band, int style, float driveDb) noexcept;
    void updateCrossovers() noexcept;
    void processChunk(float* left, float* right, int n) noexcept;
    float saturate(int style, float x, BandState& s, float u) noexcept;
    /** The Clean Tube, Warm Tube or Tape band of both channels through the run curves; false for the
        other styles, which go sample by sample. */
    bool saturatePair(int band, int style, float* const (&data)[2], int n, float u) noexcept;

    double rate = 48000.0;
    double oversampledRate = 192000.0;
    int maxBlock = 512;
    int latency = 0;
    std::unique_ptr<FourTimesOversampler> oversampler;
    std::vector<float> bandBuffers[10];
    float* bandData[10] = {};
    /** Room for one oversampled piece of each channel: the curves' arguments and results. */
    std::vector<float> curveIn[2], curveOut[2], curveShift[2];
    Crossover crossover[2];
    BandState bandState[numBands * 2];
    float crossoverHz[3] = {-1.0f, -1.0f, -1.0f};
    float driveGainNow[numBands] = {}, bandGainNow[numBands] = {};
    float mixNow = 1.0f, outputGainNow = 1.0f;
    int appliedStyle[numBands] = {-1, -1, -1, -1};
    struct AutoGainCache
    {
        int style = -1;
        float drive = -1000.0f;
        float factor = 1.0f;
    } autoGainCache[numBands];
    float tubeAttack = 0.0f, tubeRelease = 0.0f, fuzzAttack = 0.0f, fuzzRelease = 0.0f;
    float crushLevels = 2048.0f;
    int crushHold = 4;

    JUCE_LEAK_DETECTOR(MultiDrive)
};

/** A new Multi Drive with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeMultiDrive();
