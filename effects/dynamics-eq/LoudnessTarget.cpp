/*
 * Steers a stereo signal's gain toward a loudness target, then limits its peaks. Samples are
 * K-weighted, squared and gathered into blocks of about 100 ms, whose means go into a ring;
 * process() averages the newest of them into two loudness figures and derives the wanted gain from
 * these. That gain moves a little at each sample, and the limiter applies a second gain after it.
 * Measuring uses the input before either gain, so the output never feeds back into it. The running
 * state carries over between calls until reset().
 */
#include "effects/dynamics-eq/LoudnessTarget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void LoudnessTarget::prepare(double sampleRate, int)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    kWeighting.design(rate);
    const int length = (int) (rate * 0.1);
    // At 48 kHz a block is 4800 samples; the floor of 1 keeps a very low rate from giving a length
    // of zero.
    blockLength = length < 2 ? 1 : length;
    reset();
}

void LoudnessTarget::reset()
{
    kWeighting.reset();
    accumulator = 0.0;
    blockFill = filled = writeIndex = 0;
    std::fill(std::begin(blockRing), std::end(blockRing), 0.0);
    gainDb = 0.0f;
    ceilingGain = 1.0f;
    shortTermLufs = momentaryLufs = -70.0f;
    gainReductionDb.exchange(-70.0f);
    liveMeters[1].exchange(0.0f);
    liveMeters[2].exchange(-70.0f);
    liveMeters[3].exchange(0.0f);
}

double LoudnessTarget::meanOfNewest(int count) const noexcept
{
    double sum = 0.0;
    // Steps back from the slot before writeIndex. Adding ringLength keeps the index from going
    // negative: with writeIndex 0 the newest block is in slot 29. The count must be 1 to
    // ringLength, as the sum is divided by it.
    for (int b = 1; b <= count; ++b)
        sum += blockRing[(writeIndex - b + ringLength) % ringLength];
    return sum / count;
}

void LoudnessTarget::process(float* left, float* right, int numSamples)
{
    const float targetLufs = getParam(target);
    const float rangeDb = getParam(range);
    const float gateLufs = getParam(gate);
    const float ceilingDb = getParam(ceiling);
    const float ceilingLevel = ceilingDb <= -100.0f ? 0.0f : std::pow(10.0f, ceilingDb / 20.0f);
    const int speedIndex = std::clamp((int) std::lround(getParam(speed)), 0, 2);
    const double seconds[3] = {4.0, 1.5, 0.5};
    const float gainCoef = 1.0f - (float) std::exp(-1.0 / (rate * seconds[speedIndex]));
    const float releaseCoef = 1.0f - (float) std::exp(-1.0 / (rate * 0.08));
    float lowestCeilingGain = 1.0f;
    constexpr double dbToLog = std::numbers::ln10 / 20.0;
    auto factorOf = [](float db) { return db <= -100.0f ? 0.0 : std::exp(db * dbToLog); };
    double factor = factorOf(gainDb);
    float g = (float) factor;

    for (int i = 0; i < numSamples; ++i)
    {
        double wl, wr;
        kWeighting.process(left[i], right[i], wl, wr);
        accumulator += wl * wl + wr * wr;
        if (++blockFill >= blockLength)
        {
            blockRing[writeIndex] = accumulator / blockFill;
            writeIndex = (writeIndex + 1) % ringLength;
            filled = std::min(filled + 1, ringLength);
            // Only filled slots count, so after five blocks the short-term figure averages five
            // and the momentary one four.
            shortTermLufs = (float) KWeighting::lufs(meanOfNewest(filled), -70.0);
            momentaryLufs = (float) KWeighting::lufs(meanOfNewest(std::min(filled, 4)), -70.0);
            accumulator = 0.0;
            blockFill = 0;
        }

        const float measured = speedIndex == 0   ? shortTermLufs
                               : speedIndex == 1 ? (momentaryLufs + shortTermLufs) * 0.5f
                                                 : momentaryLufs;
        // With target -16, measured -30 and range 12, the wanted 14 dB is held to 12. Asking for
        // the present gain makes the step zero, which holds it.
        const float desired = momentaryLufs > gateLufs && filled >= 4
                                  ? std::clamp(targetLufs - measured, -rangeDb, rangeDb)
                                  : gainDb;
        const float before = gainDb;
        gainDb += (desired - gainDb) * gainCoef;
        if (gainDb != before)
        {
            // The factor follows the gain's small step by its own: 10^(step/20) to third order, in
            // double, set afresh at every block, so it stays within a float's rounding of the power.
            if (gainDb <= -100.0f || before <= -100.0f)
                factor = factorOf(gainDb);
            else
            {
                const double x = ((double) gainDb - (double) before) * dbToLog;
                factor *= 1.0 + x * (1.0 + x * (0.5 + x * (1.0 / 6.0)));
            }
            g = (float) factor;
        }

        const float gl = g * left[i], gr = g * right[i];
        const float peak = std::max(std::abs(gl), std::abs(gr));
        // The return toward 1 comes before the check, so a returning gain never lets a sample over.
        ceilingGain += (1.0f - ceilingGain) * releaseCoef;
        // One gain serves both channels, so their balance stays. At a ceiling of -1 dB (0.891) a
        // peak of 1.2 sets it to 0.743. A zero peak never reaches the division.
        if (ceilingGain * peak > ceilingLevel)
            ceilingGain = ceilingLevel / peak;
        left[i] = ceilingGain * gl;
        right[i] = ceilingGain * gr;
        lowestCeilingGain = std::min(lowestCeilingGain, ceilingGain);
    }

    gainReductionDb.store(shortTermLufs, std::memory_order_relaxed);
    liveMeters[1].store(gainDb, std::memory_order_relaxed);
    liveMeters[2].store(momentaryLufs, std::memory_order_relaxed);
    // Zero has no finite logarithm, so a gain of zero reads as the -100 dB floor.
    liveMeters[3].store(lowestCeilingGain > 0.0f ? std::max(20.0f * std::log10(lowestCeilingGain), -100.0f)
                                                 : -100.0f,
                        std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeLoudnessTarget()
{
    return makeEffect<LoudnessTarget>();
}
