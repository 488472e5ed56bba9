#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/KWeighting.h"
#include "effects/framework/TruePeakHistory.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"

#include <cstdint>
#include <memory>

/** The Meter Suite insert: measures and never changes the sound.

    Gated integrated loudness (100 ms blocks, 400 ms gating blocks every 100 ms, absolute gate -70 LUFS,
    relative gate -10 LU), short-term loudness over 3 s, loudness range (-20 LU relative gate, 10th to
    95th percentile of one short-term value per second), true peak, RMS, crest, PSR, correlation, a
    ten-minute short-term history and raw samples for a goniometer; the mono mix goes to the capture
    ring for the spectrum views. Gating and range work on 0.1 LU histograms, so their cost per block
    is fixed however long the programme runs. The parameters are settings of the displays only.
*/
class MeterSuite : public BuiltInEffect<MeterSuite, MeterSuiteEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::meterSuite);

    enum Param
    {
        vuReference,
        analyzerSpeed,
        pinToSidebar,
        meter,
        sidebarPanel,
        spectrumDisplay,
        hiddenParts,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "VU Reference", .min = -24, .max = -6, .defaultValue = -18, .unit = "dBFS", .group = "METER", .step = 1},
        {.name = "Analyzer Speed", .group = "METER", .step = 1, .choices = "Fast|Slow"},
        {.name = "Pin to sidebar", .group = "METER", .step = 1, .choices = "Off|On"},
        {.name = "Meter", .defaultValue = 1, .group = "METER", .step = 1, .choices = "VU|LED"},
        {.name = "Sidebar panel", .group = "METER", .step = 1, .choices = "Pads|Player"},
        {.name = "Spectrum display", .max = 2, .defaultValue = 1, .group = "METER", .step = 1, .choices = "Gradient|LED|Line"},
        {.name = "Hidden parts", .max = 15, .group = "METER", .step = 1},
    };
    // clang-format on

    static constexpr int histogramBins = 800;

    MeterSuite();
    ~MeterSuite() override;

    /** Rings, filters and block length for the rate, then reset. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    static constexpr int blockRing = 32;

    void resetIntegrated() noexcept;
    void finishBlock() noexcept;
    void updateLoudnessRange() noexcept;
    double meanOfNewest(const double* ring, int count) const noexcept;

    double rate = 48000.0;
    float rmsCoeff = 0.0f, corrCoeff = 0.0f;
    float meanSquare[2] = {};
    double crossLR = 0.0, powerL = 0.0, powerR = 0.0;
    KWeightingStereo kWeighting;
    double blockSumK = 0.0, blockSumPlain = 0.0;
    int blockFill = 0, blockLength = 4800;
    int64_t blockCount = 0;
    double blockMeanK[blockRing] = {}, blockMeanPlain[blockRing] = {};
    float blockSamplePeak[blockRing] = {}, blockTruePeak[blockRing] = {};
    float blockSamplePeakMax = 0.0f, blockTruePeakMax = 0.0f;
    int64_t lraHistogram[histogramBins] = {};
    int historyTick = 0;
    double gateEnergy[histogramBins] = {};
    int64_t gateCount[histogramBins] = {};
    TruePeakHistory truePeak[2];
    float truePeakMax = 0.0f;

    JUCE_LEAK_DETECTOR(MeterSuite)
};

/** A new Meter Suite with its defaults loaded, registered among the live suites. Thread: any. */
std::unique_ptr<InsertEffect> makeMeterSuite();
