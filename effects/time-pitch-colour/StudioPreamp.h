#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** One row of the preamp models: how a stage clips, colours and filters. */
struct PreampModel
{
    float gainMin, gainMax, nominalGain;
    float clipLevelDbu;
    int clipSharpness;
    float k2, k3;
    float transformerReferenceDb, transformerAmount;
    float dcBlockerHz;
    float outputLowPassHz;
    int lowPassKind;
};

/** The three preamp models ("Class A", "Discrete", "Tube"), by the Studio Preamp's "Model" value. */
inline constexpr PreampModel preampModels[3] = {
    {20, 80, 40, 27, 8, 0.0013f, 0, 20, 0.0005f, 5, 40000, 2},
    {34, 69, 45, 31, 10, 0.009f, 0.06f, 24, 0.0004f, 4.1f, 38000, 1},
    {0, 60, 30, 21, 5, 0.032f, 0, 0, 0, 2, 0, 0},
};

/** One channel of a preamp stage at the oversampled rate, in double precision: input high-pass, soft
    clipper with even and odd shaping, DC blocker, transformer saturation working on the low-weighted
    flux, output low-pass. */
struct PreampStage
{
    /** Every coefficient for the rate the stage runs at, the model (clamped to 0..2) and the input
        high-pass choice (1..4 for 50, 80, 160 or 300 Hz, anything else off). Keeps the filter states.
        Thread: audio (no locks, no allocation). */
    void setup(double rate, int model, int highPassIndex) noexcept;
    void clear() noexcept;
    /** Thread: audio (no locks, no allocation). */
    double processSample(double x) noexcept;
    /** Two stages set up alike (left and right) through n samples at once, each sample taken as
        `processSample` takes it, bit for bit: both channels share each step's instructions. Where the
        processor has AVX2 and FMA and the gains have arrived, the wide form runs instead: products fused,
        the clipper four lanes wide with its root taken by the inverse series, within a millionth of the
        output's peak of the plain form and with the same peak. Each input
        is first scaled by its gain, which glides towards gainTarget by smoothing per sample, as the
        output gain and the mix do; every output becomes (stage out x output gain - x) x mix + x, with
        x the unscaled input. Returns the largest scaled input magnitude. Thread: audio. */
    static double processPair(PreampStage& left, PreampStage& right, float* leftData, float* rightData, int n,
                              double (&gainNow)[3], const double (&gainTarget)[3], double smoothing) noexcept;

    // Input high-pass: a Q = 1 section, then a first-order one.
    bool highPassOn = false;
    double hb0 = 1, hb1 = 0, hb2 = 0, ha1 = 0, ha2 = 0, hs1 = 0, hs2 = 0;
    double firstGain = 1, firstFeedback = 0, firstPrevIn = 0, firstPrevOut = 0;
    // Soft clipper.
    double clipAmplitude = 1, inverseClip = 1, k2 = 0, k3 = 0;
    int sharpness = 8;
    double root1 = 0.125, root2 = -0.0546875,
           root3 = 0.0341796875; // the series of the clipper's root below its knee
    // DC blocker.
    double dcGain = 1, dcFeedback = 0, dcPrevIn = 0, dcPrevOut = 0;
    // Transformer.
    bool transformerOn = false;
    double pole = 0, normalisation = 1, inverseFluxGain = 1, k1 = 0, kc = 0, knee = 0, flux = 0,
           previousCorrection = 0;
    // Output low-pass.
    int lowPassKind = 0;
    double lpGain = 0, lpFeedback = 0, lpPrevIn = 0, lpPrevOut = 0;
    double lb0 = 1, lb1 = 0, lb2 = 0, la1 = 0, la2 = 0, ls1 = 0, ls2 = 0;
};

/** A microphone preamplifier with three characters ("Class A", "Discrete", "Tube"): the signal is given
    a level in dBu through the 0 dBFS calibration, raised by the gain relative to the model's nominal
    gain, run through the model's stage at four times the rate, brought back with the output gain (Auto
    Level cancels gain and pad) and mixed with the dry signal. The peak level into the stage, in dBu,
    stands in `liveMeters[1]` for the editor's needle. */
class StudioPreamp : public BuiltInEffect<StudioPreamp>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::studioPreamp);

    enum Param
    {
        model,
        gain,
        pad,
        highPass,
        phase,
        autoLevel,
        output,
        mix,
        calibration,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Model", .max = 2, .group = "PREAMP", .step = 1, .choices = "Class A|Discrete|Tube"},
        {.name = "Gain", .max = 80, .defaultValue = 40, .unit = "dB", .group = "PREAMP", .step = 1},
        {.name = "Pad", .max = 1, .group = "PREAMP", .step = 1, .choices = "Off|-20 dB"},
        {.name = "High-Pass", .max = 4, .group = "PREAMP", .step = 1, .choices = "Off|50 Hz|80 Hz|160 Hz|300 Hz"},
        {.name = "Phase", .max = 1, .group = "PREAMP", .step = 1, .choices = "Normal|Invert"},
        {.name = "Auto Level", .max = 1, .defaultValue = 1, .group = "OUTPUT", .step = 1, .choices = "Off|On"},
        {.name = "Output", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "0 dBFS", .max = 1, .group = "OUTPUT", .step = 1, .choices = "+18 dBu|+24 dBu"},
    };
    // clang-format on

    static constexpr const PreampModel (&models)[3] = preampModels;

    /** Builds the four-times oversampler. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    int latencySamples() const override { return latency; }
    bool hasGainReduction() const override { return false; }

private:
    void processChunk(float* left, float* right, int n) noexcept;

    double rate = 48000.0;
    int largestBlock = 1;
    int latency = 0;
    int modelInUse = -1, highPassInUse = -1;
    bool jump = true;
    double inputGainNow = 1.0, outputGainNow = 1.0, mixNow = 1.0;
    PreampStage stages[2];
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;

    JUCE_LEAK_DETECTOR(StudioPreamp)
};

/** A new Studio Preamp with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeStudioPreamp();
