/*
 * Measures loudness, level, true peak and correlation of the passing audio and publishes them as
 * atomics, without changing the samples. process feeds each sample to the filters, running means
 * and scope rings, and calls closeBlock whenever 100 ms have gathered, however the host cuts its
 * buffers. closeBlock puts the block's energy in a 30-slot ring, derives momentary and short-term
 * loudness from it, and counts those in histograms that give the integrated loudness and the
 * range. prepare must run first, since it sizes the scope rings that process checks for.
 */
#include "effects/time-pitch-colour/Meter.h"

#include <algorithm>
#include <cmath>

namespace
{
float levelDb(double linear) noexcept
{
    // The floor joins smoothly, as 20 * log10(0.00001) is exactly -100, and it keeps zero away
    // from the logarithm.
    return linear <= 0.00001 ? -100.0f : (float) (20.0 * std::log10(linear));
}

int binOf(double lufs) noexcept
{
    // Rounds to the nearest 0.1 LU: -23.04 gives 469.6 and so bin 470, which stands for -23.0. Bin
    // 800 is +10 and takes anything louder.
    return std::clamp((int) std::lround((lufs + 70.0) * 10.0), 0, Meter::histogramBins - 1);
}
} // namespace

Meter::Meter()
{
    // The mean energy at the centre of each bin; adding 0.691 undoes the offset in the ITU-R
    // BS.1770 loudness formula.
    for (int i = 0; i < histogramBins; ++i)
        binEnergy[i] = std::pow(10.0, (i * 0.1 - 70.0 + 0.691) / 10.0);
}

void Meter::prepare(double sampleRate, int)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    blockLength = std::max(1, (int) std::lround(rate * 0.1));
    // One-pole step for a time constant of about 300 ms, 1 / 14400 at 48 kHz.
    smoothing = 1.0 / (rate * 0.3);
    for (auto& k : kWeighting)
        k.design(rate);
    scopeLeft.assign((size_t) scopeLength, 0.0f);
    scopeRight.assign((size_t) scopeLength, 0.0f);
    reset();
}

void Meter::reset()
{
    for (auto& k : kWeighting)
        k.reset();
    for (auto& t : truePeak)
        t.clear();
    blockSum[0] = blockSum[1] = 0.0;
    blockFill = 0;
    for (auto& channel : ring)
        std::fill(std::begin(channel), std::end(channel), 0.0);
    ringIndex = ringFill = 0;
    meanLL = meanRR = meanLR = 0.0;
    std::fill(scopeLeft.begin(), scopeLeft.end(), 0.0f);
    std::fill(scopeRight.begin(), scopeRight.end(), 0.0f);
    resetReadings();
}

void Meter::resetReadings() noexcept
{
    // The block ring and the running means are left alone, so after a "Reset" the loudness values
    // return with the next finished block instead of after a new 400 ms.
    std::fill(std::begin(momentaryHistogram), std::end(momentaryHistogram), 0u);
    std::fill(std::begin(shortTermHistogram), std::end(shortTermHistogram), 0u);
    largestMomentary = largestShortTerm = -100.0f;
    momentaryLufs.exchange(-100.0f);
    shortTermLufs.exchange(-100.0f);
    integratedLufs.exchange(-100.0f);
    loudnessRange.exchange(0.0f);
    maxMomentaryLufs.exchange(-100.0f);
    maxShortTermLufs.exchange(-100.0f);
    maxTruePeakDb.exchange(-100.0f);
}

void Meter::process(float* left, float* right, int numSamples)
{
    if ((int) scopeLeft.size() != scopeLength)
        return;
    if (getParam(resetReadingsParam) > 0.5f)
    {
        resetReadings();
        // Puts the parameter back to "Off", so one press resets once.
        setParam(resetReadingsParam, 0.0f);
    }

    const unsigned int count = scopeCount.load(std::memory_order_relaxed);
    float peakL = 0.0f, peakR = 0.0f, blockTruePeak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = left[i], y = right[i];
        peakL = std::max(peakL, std::abs(x));
        peakR = std::max(peakR, std::abs(y));
        blockTruePeak =
            std::max({blockTruePeak, std::abs(x), std::abs(y), truePeak[0].push(x), truePeak[1].push(y)});
        const double kx = kWeighting[0].process(x), ky = kWeighting[1].process(y);
        blockSum[0] += kx * kx;
        blockSum[1] += ky * ky;
        meanLL += ((double) x * x - meanLL) * smoothing;
        meanRR += ((double) y * y - meanRR) * smoothing;
        meanLR += ((double) x * y - meanLR) * smoothing;
        // scopeLength is a power of two, so the mask wraps the index, and it stays continuous when
        // the unsigned count itself wraps.
        const auto at = (size_t) ((count + (unsigned int) i) & (scopeLength - 1));
        std::atomic_ref<float>(scopeLeft[at]).store(x, std::memory_order_relaxed);
        std::atomic_ref<float>(scopeRight[at]).store(y, std::memory_order_relaxed);
        if (++blockFill >= blockLength)
            closeBlock();
    }
    // Stored after the samples with release order, so a reader that acquires this count also sees
    // the samples it covers.
    scopeCount.store(count + (unsigned int) numSamples, std::memory_order_release);

    raiseHeld(peakHoldLeft, peakL);
    raiseHeld(peakHoldRight, peakR);
    rmsLeftDb.store(levelDb(std::sqrt(meanLL)), std::memory_order_relaxed);
    rmsRightDb.store(levelDb(std::sqrt(meanRR)), std::memory_order_relaxed);
    raiseHeld(maxTruePeakDb, levelDb(blockTruePeak));
    const double d = std::sqrt(meanLL * meanRR);
    // Near silence the quotient would mean nothing, so it reads 0; the clamp takes off rounding
    // beyond -1 and 1.
    correlation.store(d > 1e-9 ? (float) std::clamp(meanLR / d, -1.0, 1.0) : 0.0f, std::memory_order_relaxed);
}

double Meter::loudnessOfNewest(int count) const noexcept
{
    double sum = 0.0;
    for (int b = 1; b <= count; ++b)
    {
        // ringIndex is the next slot to be written, so b = 1 is the newest block. Adding
        // ringLength keeps the index from going negative: ringIndex 2 with b = 4 gives slot 28.
        const int at = (ringIndex - b + ringLength) % ringLength;
        sum += ring[0][at] + ring[1][at];
    }
    return KWeighting::lufs(sum / count);
}

double Meter::histogramLoudness(const unsigned int* histogram, int from, double& count) const noexcept
{
    double energy = 0.0;
    count = 0.0;
    for (int i = from; i < histogramBins; ++i)
    {
        count += histogram[i];
        energy += histogram[i] * binEnergy[i];
    }
    // This is an energy, not yet LUFS; callers must check count, because an empty range also gives
    // 0.
    return count > 0.0 ? energy / count : 0.0;
}

void Meter::closeBlock() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        ring[c][ringIndex] = blockSum[c] / blockLength;
        blockSum[c] = 0.0;
    }
    blockFill = 0;
    ringIndex = (ringIndex + 1) % ringLength;
    ringFill = std::min(ringFill + 1, ringLength);
    if (ringFill < 4)
        return;

    const auto m = (float) loudnessOfNewest(4);
    momentaryLufs.store(m, std::memory_order_relaxed);
    largestMomentary = std::max(largestMomentary, m);
    maxMomentaryLufs.store(largestMomentary, std::memory_order_relaxed);
    if (m >= -70.0f)
        ++momentaryHistogram[binOf(m)];

    // Shown from the fourth block on over what there is, but the maximum and the histogram wait
    // for a full 3 s, so a short window cannot enter them.
    const auto s = (float) loudnessOfNewest(ringFill);
    shortTermLufs.store(s, std::memory_order_relaxed);
    if (ringFill == ringLength)
    {
        largestShortTerm = std::max(largestShortTerm, s);
        maxShortTermLufs.store(largestShortTerm, std::memory_order_relaxed);
        if (s >= -70.0f)
            ++shortTermHistogram[binOf(s)];
    }

    double n = 0.0;
    const double all = histogramLoudness(momentaryHistogram, 0, n);
    float integrated = -100.0f;
    if (n > 0.0)
    {
        const double l0 = KWeighting::lufs(all);
        // The relative gate lies 10 LU below the loudness of the blocks above -70: -20 LUFS gives
        // (-30 + 70) * 10 = bin 400.
        const int gate = std::clamp((int) std::lround((l0 - 10.0 + 70.0) * 10.0), 0, histogramBins - 1);
        double gatedCount = 0.0;
        const double gated = histogramLoudness(momentaryHistogram, gate, gatedCount);
        if (gatedCount > 0.0)
            integrated = (float) KWeighting::lufs(gated);
    }
    integratedLufs.store(integrated, std::memory_order_relaxed);

    double shortCount = 0.0;
    const double shortAll = histogramLoudness(shortTermHistogram, 0, shortCount);
    float range = 0.0f;
    if (shortCount > 1.0)
    {
        const double l0 = KWeighting::lufs(shortAll);
        const int gate = std::clamp((int) std::lround((l0 - 20.0 + 70.0) * 10.0), 0, histogramBins - 1);
        double h = 0.0;
        histogramLoudness(shortTermHistogram, gate, h);
        if (h >= 2.0)
        {
            auto percentile = [&](double p)
            {
                // A rank counted from zero: with h = 11, p = 0.95 gives 9, the tenth lowest value,
                // and p = 0.10 gives 1, the second lowest.
                const double limit = std::floor((h - 1.0) * p);
                double running = 0.0;
                for (int i = gate; i < histogramBins; ++i)
                {
                    running += shortTermHistogram[i];
                    if (running > limit)
                        return i * 0.1 - 70.0;
                }
                // Not reached, since running ends at h, which is above limit.
                return 10.0;
            };
            range = (float) std::max(0.0, percentile(0.95) - percentile(0.10));
        }
    }
    loudnessRange.store(range, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeMeter()
{
    return makeEffect<Meter>();
}
