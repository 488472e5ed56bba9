/*
 * Meters the passing audio for loudness, peaks, crest, PSR and correlation, and leaves the samples
 * as they are. process updates the running averages per sample and gathers sums and peaks for a
 * 100 ms block; finishBlock files them in rings indexed by blockCount and works out the windowed
 * readings. Gated loudness comes from histograms there, and the loudness range is refreshed about
 * once a second through updateLoudnessRange. A reset request is picked up at the start of process,
 * so the histograms are cleared between blocks of audio and not during a calculation.
 */
#include "effects/time-pitch-colour/MeterSuite.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
/** The 0.1 LU bin from -70 LUFS up; louder than +10 LUFS counts in the top bin. */
int histogramBin(double lufs) noexcept
{
    // Truncation makes bin j cover the 0.1 LU upward from j / 10 - 70: -23.04 gives 469.6 and so
    // bin 469, from -23.1 to -23.0.
    return std::clamp((int) std::trunc((lufs + 70.0) * 10.0), 0, MeterSuite::histogramBins - 1);
}

/** The mean square each histogram bin stands for (its middle), worked out once for every suite. */
const double* binEnergies() noexcept
{
    static const auto table = []
    {
        std::array<double, MeterSuite::histogramBins> e{};
        // The 0.05 moves from the bin's lower edge to its middle, so bin 469 stands for -23.05. No
        // loudness offset is included, which is why updateLoudnessRange turns the mean back with a
        // plain logarithm.
        for (int j = 0; j < MeterSuite::histogramBins; ++j)
            e[(size_t) j] = std::pow(10.0, (j / 10.0 - 70.0 + 0.05) / 10.0);
        return e;
    }();
    return table.data();
}
} // namespace

MeterSuite::MeterSuite() = default;

MeterSuite::~MeterSuite()
{
    // Before it is taken apart, so that nothing that finds it listed meets half a suite.
    listIn(nullptr);
}

void MeterSuite::prepare(double sampleRate, int)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    this->sampleRate.store(rate);
    allocateCapture();
    // Assigned only when the size is wrong, so preparing again neither reallocates the scope nor
    // clears it.
    if ((int) scopeLeft.size() != scopeLength)
        scopeLeft.assign((size_t) scopeLength, 0.0f);
    if ((int) scopeRight.size() != scopeLength)
        scopeRight.assign((size_t) scopeLength, 0.0f);
    // One-pole coefficients that cover 63 % of a step within the time constant, 65 ms for RMS and
    // 300 ms for correlation.
    rmsCoeff = 1.0f - std::exp(-1.0f / (float) (rate * 0.065));
    corrCoeff = 1.0f - std::exp(-1.0f / (float) (rate * 0.3));
    blockLength = std::max(1, (int) std::lround(rate * 0.1));
    kWeighting.design(rate);
    binEnergies(); // built here, not on the audio thread
    reset();
}

void MeterSuite::reset()
{
    meanSquare[0] = meanSquare[1] = 0.0f;
    crossLR = powerL = powerR = 0.0;
    kWeighting.reset();
    blockSumK = blockSumPlain = 0.0;
    blockFill = 0;
    blockCount = 0;
    std::fill(std::begin(blockMeanK), std::end(blockMeanK), 0.0);
    std::fill(std::begin(blockMeanPlain), std::end(blockMeanPlain), 0.0);
    std::fill(std::begin(blockSamplePeak), std::end(blockSamplePeak), 0.0f);
    std::fill(std::begin(blockTruePeak), std::end(blockTruePeak), 0.0f);
    blockSamplePeakMax = blockTruePeakMax = 0.0f;
    for (auto& v : shortTermHistory)
        v.store(-100.0f, std::memory_order_relaxed);
    historyCount.store(0, std::memory_order_relaxed);
    resetIntegrated();
    for (auto& v : rmsDb)
        v.exchange(-100.0f);
    correlation.exchange(0.0f);
    shortTermLufs.exchange(-100.0f);
}

void MeterSuite::resetIntegrated() noexcept
{
    // Clears what builds up over the whole measurement. The block rings and blockCount stay, so
    // short-term loudness runs on and gating resumes with the next block; reset clears those
    // itself.
    std::fill(std::begin(gateEnergy), std::end(gateEnergy), 0.0);
    std::fill(std::begin(gateCount), std::end(gateCount), 0);
    std::fill(std::begin(lraHistogram), std::end(lraHistogram), 0);
    for (auto& t : truePeak)
        t.clear();
    truePeakMax = 0.0f;
    truePeakMaxDb.exchange(-100.0f);
    integratedLufs.exchange(-100.0f);
    loudnessRange.exchange(0.0f);
    // Starts the one-second count again, so the next history entry comes ten blocks from here.
    historyTick = 0;
}

void MeterSuite::process(float* left, float* right, int numSamples)
{
    // The exchange takes the request and clears it in one step, so requests made since the last
    // call lead to a single reset and a later one is not lost.
    if (resetRequest.exchange(0) != 0)
        resetIntegrated();
    pushCapture(left, right, numSamples);

    // Without scope buffers of the right size only the scope is skipped; the measurements go on.
    const bool scope = (int) scopeLeft.size() == scopeLength && (int) scopeRight.size() == scopeLength;
    const int scopeStart = scopeWrite.load(std::memory_order_relaxed);
    float peakL = 0.0f, peakR = 0.0f, callTp = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float l = left[i], r = right[i];
        meanSquare[0] += (l * l - meanSquare[0]) * rmsCoeff;
        meanSquare[1] += (r * r - meanSquare[1]) * rmsCoeff;
        crossLR += ((double) l * r - crossLR) * corrCoeff;
        powerL += ((double) l * l - powerL) * corrCoeff;
        powerR += ((double) r * r - powerR) * corrCoeff;
        const float al = std::abs(l), ar = std::abs(r);
        peakL = std::max(peakL, al);
        peakR = std::max(peakR, ar);

        double kl, kr;
        kWeighting.process(l, r, kl, kr);

        // Including the plain samples keeps the true peak from reading below the sample peak.
        const float tp = std::max({truePeak[0].push(l), al, truePeak[1].push(r), ar});
        blockSamplePeakMax = std::max({blockSamplePeakMax, al, ar});
        blockTruePeakMax = std::max(blockTruePeakMax, tp);
        callTp = std::max(callTp, tp);

        // The plain sum averages the two channels while the K-weighted one adds them, as loudness
        // does; the first serves crest only.
        blockSumPlain += (double) l * l * 0.5 + (double) r * r * 0.5;
        blockSumK += kl * kl + kr * kr;
        if (++blockFill >= blockLength)
            finishBlock();

        if (scope)
        {
            const auto at = (size_t) ((scopeStart + i) & (scopeLength - 1));
            std::atomic_ref<float>(scopeLeft[at]).store(l, std::memory_order_relaxed);
            std::atomic_ref<float>(scopeRight[at]).store(r, std::memory_order_relaxed);
        }
    }
    // Released after the sample stores, so a reader that acquires the position finds those samples
    // written.
    if (scope)
        scopeWrite.store(scopeStart + numSamples, std::memory_order_release);

    const float peaks[2] = {peakL, peakR};
    for (int c = 0; c < 2; ++c)
    {
        // 1e-10 is a power, so the threshold meets the -100 dB floor exactly.
        rmsDb[c].store(meanSquare[c] > 1e-10f ? 10.0f * std::log10(meanSquare[c]) : -100.0f,
                       std::memory_order_relaxed);
        for (auto& slot : peakHold)
            raiseHeld(slot[c], peaks[c]);
    }
    // Keeps log10 from seeing a zero truePeakMax; a silent call leaves the held reading as it was.
    if (callTp > 0.0f)
    {
        truePeakMax = std::max(truePeakMax, callTp);
        truePeakMaxDb.store(std::max(20.0f * std::log10(truePeakMax), -100.0f), std::memory_order_relaxed);
    }
    const double d = std::sqrt(powerL * powerR);
    correlation.store(d > 1e-9 ? (float) std::clamp(crossLR / d, -1.0, 1.0) : 0.0f,
                      std::memory_order_relaxed);
}

double MeterSuite::meanOfNewest(const double* ring, int count) const noexcept
{
    double sum = 0.0;
    // blockCount - 1 is the newest block. count must not exceed blockCount, or the index goes
    // negative; finishBlock ensures this with its minimum and its test for four blocks.
    for (int b = 0; b < count; ++b)
        sum += ring[(blockCount - 1 - b) % blockRing];
    return sum / count;
}

void MeterSuite::finishBlock() noexcept
{
    const int k = (int) (blockCount % blockRing);
    blockMeanK[k] = blockSumK / blockFill;
    blockMeanPlain[k] = blockSumPlain / blockFill;
    blockSamplePeak[k] = blockSamplePeakMax;
    blockTruePeak[k] = blockTruePeakMax;
    blockSumK = blockSumPlain = 0.0;
    blockSamplePeakMax = blockTruePeakMax = 0.0f;
    blockFill = 0;
    // Raised before any mean is taken, because meanOfNewest counts back from blockCount - 1.
    ++blockCount;

    // Short-term over the newest 3 s (fewer blocks while they fill), with crest and PSR over the same.
    const int m = (int) std::min<int64_t>(blockCount, 30);
    const double s = KWeighting::lufs(meanOfNewest(blockMeanK, m));
    shortTermLufs.store((float) s, std::memory_order_relaxed);
    float samplePeak = 0.0f, truePeakOf3s = 0.0f;
    for (int b = 0; b < m; ++b)
    {
        const auto at = (size_t) ((blockCount - 1 - b) % blockRing);
        samplePeak = std::max(samplePeak, blockSamplePeak[at]);
        truePeakOf3s = std::max(truePeakOf3s, blockTruePeak[at]);
    }
    const double plain = meanOfNewest(blockMeanPlain, m);
    // Peak level minus RMS level: a full-scale sine on both channels has peak 1 and mean square
    // 0.5, so 0 + 3.01 = 3.01 dB.
    crestDb.store(plain > 1e-12 && samplePeak > 0.0f
                      ? (float) (20.0 * std::log10(samplePeak) - 10.0 * std::log10(plain))
                      : 0.0f,
                  std::memory_order_relaxed);
    // True peak over short-term loudness: a peak of 1.0 at -14 LUFS gives 14.
    psr.store(s > -70.0 && truePeakOf3s > 0.0f ? (float) (20.0 * std::log10(truePeakOf3s) - s) : 0.0f,
              std::memory_order_relaxed);

    // Every tenth block, thus once a second. The history takes each such value, the range
    // histogram only those from a full 3 s window above -70 LUFS.
    if (++historyTick > 9)
    {
        historyTick = 0;
        const unsigned int written = historyCount.load(std::memory_order_relaxed);
        shortTermHistory[written % shortTermHistoryLength].store((float) s, std::memory_order_relaxed);
        historyCount.store(written + 1, std::memory_order_relaxed);
        if (blockCount >= 30 && s > -70.0)
        {
            ++lraHistogram[histogramBin(s)];
            updateLoudnessRange();
        }
    }

    if (blockCount >= 4)
    {
        const double g = meanOfNewest(blockMeanK, 4);
        const double l = KWeighting::lufs(g);
        if (l > -70.0)
        {
            const int j = histogramBin(l);
            // Adding the measured energy instead of the bin's middle keeps the mean exact; the
            // bins decide only which blocks pass the gate.
            gateEnergy[j] += g;
            ++gateCount[j];
        }
        double energy = 0.0;
        int64_t count = 0;
        for (int j = 0; j < histogramBins; ++j)
        {
            energy += gateEnergy[j];
            count += gateCount[j];
        }
        if (count > 0)
        {
            const double absoluteGated = KWeighting::lufs(energy / (double) count);
            // Rounding up starts at the first bin wholly above the gate: -20.04 LUFS puts the gate
            // at -30.04, position 399.6, so bin 400 is the first counted and bin 399, which
            // straddles it, is left out.
            const int gate = (int) std::clamp(std::ceil((absoluteGated - 10.0 + 70.0) * 10.0), 0.0,
                                              (double) histogramBins - 1);
            double gatedEnergy = 0.0;
            int64_t gatedCount = 0;
            for (int j = gate; j < histogramBins; ++j)
            {
                gatedEnergy += gateEnergy[j];
                gatedCount += gateCount[j];
            }
            integratedLufs.store(gatedCount > 0 ? (float) KWeighting::lufs(gatedEnergy / (double) gatedCount)
                                                : -100.0f,
                                 std::memory_order_relaxed);
        }
    }
}

void MeterSuite::updateLoudnessRange() noexcept
{
    const double* binEnergy = binEnergies();
    int64_t n = 0;
    double e = 0.0;
    for (int j = 0; j < histogramBins; ++j)
    {
        n += lraHistogram[j];
        e += (double) lraHistogram[j] * binEnergy[j];
    }
    if (n < 2)
    {
        loudnessRange.store(0.0f, std::memory_order_relaxed);
        return;
    }
    // The gate for the range lies 20 LU below the mean; e is above zero here because at least two
    // values were counted.
    const int gate = (int) std::clamp(std::ceil((10.0 * std::log10(e / (double) n) - 20.0 + 70.0) * 10.0),
                                      0.0, (double) histogramBins - 1);
    int64_t c = 0;
    for (int j = gate; j < histogramBins; ++j)
        c += lraHistogram[j];
    if (c < 2)
    {
        loudnessRange.store(0.0f, std::memory_order_relaxed);
        return;
    }
    // Ranks counted from one: c = 15 gives 2 and 15, so the range runs from the second lowest
    // value to the highest.
    const auto lowTarget = (int64_t) std::ceil((double) c * 0.10);
    const auto highTarget = (int64_t) std::ceil((double) c * 0.95);
    double low = 9.9, high = 9.9;
    bool lowFound = false;
    int64_t running = 0;
    for (int j = gate; j < histogramBins; ++j)
    {
        running += lraHistogram[j];
        if (!lowFound && running >= lowTarget)
        {
            low = j / 10.0 - 70.0;
            lowFound = true;
        }
        // highTarget is at most c and not below lowTarget, so the loop finds both before it ends.
        if (running >= highTarget)
        {
            high = j / 10.0 - 70.0;
            break;
        }
    }
    // Both ends are lower bin edges, so the half-bin offset cancels in the difference.
    loudnessRange.store((float) std::max(high - low, 0.0), std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeMeterSuite()
{
    return makeEffect<MeterSuite>();
}
