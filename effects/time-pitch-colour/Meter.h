#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/KWeighting.h"
#include "effects/framework/TruePeakHistory.h"
#include "effects/time-pitch-colour/MeterEffect.h"

#include <memory>

/** The loudness and level meter insert; the sound passes untouched.

    Momentary (400 ms), short-term (3 s) and gated integrated loudness, loudness range, their maxima,
    true peak, sample-peak holds, RMS and correlation, on 100 ms blocks; gating and range work on
    0.1 LU histograms from -70 to +10 LUFS. "Reset" (a momentary command) restarts the readings and
    histograms while the running windows carry on. "Target" and "Zoom" are settings of the editor.
*/
class Meter : public BuiltInEffect<Meter, MeterEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::meter);

    enum Param
    {
        resetReadingsParam,
        target,
        zoom,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Reset", .group = "CONTROL", .step = 1, .choices = "Off|On"},
        {.name = "Target", .min = -36, .max = 0, .defaultValue = -14, .unit = "LUFS", .group = "CONTROL"},
        {.name = "Zoom", .max = 18, .unit = "dB", .group = "CONTROL"},
    };
    // clang-format on

    static constexpr int histogramBins = 801;
    static constexpr int ringLength = 30;

    Meter();

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    void resetReadings() noexcept;
    void closeBlock() noexcept;
    double loudnessOfNewest(int count) const noexcept;
    /** Mean energy of the histogram's bins from `from` up, with their count. */
    double histogramLoudness(const unsigned int* histogram, int from, double& count) const noexcept;

    double rate = 48000.0;
    int blockLength = 4800;
    double smoothing = 0.0001;
    KWeighting kWeighting[2];
    TruePeakHistory truePeak[2];
    double blockSum[2] = {};
    int blockFill = 0;
    double ring[2][ringLength] = {};
    int ringIndex = 0, ringFill = 0;
    double meanLL = 0.0, meanRR = 0.0, meanLR = 0.0;
    unsigned int momentaryHistogram[histogramBins] = {}, shortTermHistogram[histogramBins] = {};
    double binEnergy[histogramBins] = {};
    float largestMomentary = -100.0f, largestShortTerm = -100.0f;

    JUCE_LEAK_DETECTOR(Meter)
};

/** A new Meter with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeMeter();
