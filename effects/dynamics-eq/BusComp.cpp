/*
 * Compresses a stereo bus sample by sample: a shared peak level is looked up in the curve tables,
 * the resulting target is smoothed by either the stepped or the automatic release, and the gain is
 * applied ahead of saturation, mix, trim and fade. Parameters are read once per block, while
 * make-up, mix, trim and the fade glide per sample to avoid steps. The reduction is held as a fast
 * and a slow part in dB whose sum is the total. Process publishes the block's deepest reduction
 * and the fade position through atomics, from which the editor's getters read.
 */
#include "effects/dynamics-eq/BusComp.h"

#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
// One column per 2 dB from -60 to 0 dBFS, both ends included: 60 / 2 + 1 = 31.
constexpr int numColumns = 31;

/** Gain reduction in dB by ratio (2:1, 4:1, 10:1), threshold row (-15 .. +15 dB in 5 dB steps) and
    detector level (-60 .. 0 dBFS in 2 dB steps), as measured. */
constexpr float curves[3][7][numColumns] = {
    {
        // 2:1
        {0.0f,  0.0f,  0.2f,  0.6f,  1.1f,  1.8f,  2.5f,  3.4f,  4.4f,  5.4f,  6.5f,
         7.7f,  8.9f,  10.2f, 11.5f, 12.8f, 14.1f, 15.5f, 16.9f, 18.3f, 19.7f, 21.1f,
         22.5f, 23.9f, 25.3f, 26.8f, 28.2f, 29.7f, 31.1f, 32.6f, 34.0f},
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.1f,  0.4f,  0.9f,  1.5f,  2.2f,  3.1f,
         4.0f,  5.0f,  6.1f,  7.2f,  8.4f,  9.6f,  10.9f, 12.2f, 13.5f, 14.8f, 16.2f,
         17.5f, 18.9f, 20.3f, 21.7f, 23.1f, 24.5f, 25.9f, 27.4f, 28.8f},
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f, 0.1f, 0.4f,
         0.8f,  1.4f,  2.1f,  2.9f,  3.8f,  4.8f,  5.9f,  7.0f,  8.1f, 9.3f, 10.5f,
         11.8f, 13.1f, 14.4f, 15.7f, 17.1f, 18.4f, 19.8f, 21.2f, 22.6f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f,  0.0f,  0.0f,  0.1f,  0.4f, 0.9f,
         1.4f, 2.2f, 3.0f, 3.9f, 4.9f, 5.9f, 7.0f, 8.2f, 9.4f, 10.6f, 11.9f, 13.2f, 14.5f, 15.8f, 17.2f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f,  0.0f, 0.0f,
         0.0f, 0.1f, 0.4f, 1.0f, 1.6f, 2.4f, 3.3f, 4.3f, 5.3f, 6.4f, 7.6f, 8.8f, 10.1f, 11.4f, 12.7f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.5f, 1.0f, 1.7f, 2.5f, 3.4f, 4.4f, 5.5f, 6.7f, 7.9f, 9.1f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.5f, 1.0f, 1.7f, 2.5f, 3.4f, 4.4f, 5.5f, 6.6f},
    },
    {
        // 4:1
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.4f,  1.5f,  2.8f,
         4.3f,  5.9f,  7.5f,  9.2f,  10.8f, 12.5f, 14.1f, 15.8f, 17.4f, 19.1f, 20.8f,
         22.4f, 24.1f, 25.7f, 27.4f, 29.1f, 30.7f, 32.4f, 34.0f, 35.7f},
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.3f,
         1.2f,  2.3f,  3.6f,  5.1f,  6.6f,  8.2f,  9.8f,  11.4f, 13.1f, 14.7f, 16.4f,
         18.0f, 19.7f, 21.3f, 23.0f, 24.7f, 26.3f, 28.0f, 29.6f, 31.3f},
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f, 0.0f, 0.0f,
         0.0f,  0.0f,  0.3f,  0.9f,  1.9f,  3.1f,  4.4f,  5.8f,  7.3f, 8.9f, 10.4f,
         12.0f, 13.7f, 15.3f, 16.9f, 18.6f, 20.2f, 21.9f, 23.5f, 25.2f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f, 0.0f,
         0.0f, 0.3f, 1.0f, 2.0f, 3.3f, 4.6f, 6.1f, 7.6f, 9.2f, 10.8f, 12.4f, 14.1f, 15.7f, 17.3f, 19.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3f, 1.2f, 2.4f, 3.7f, 5.2f, 6.7f, 8.3f, 9.9f, 11.6f, 13.2f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f, 1.3f, 2.5f, 3.8f, 5.3f, 6.9f, 8.5f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f, 1.2f, 2.4f, 3.8f, 5.3f},
    },
    {
        // 10:1
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  1.2f,
         2.9f,  4.8f,  6.6f,  8.5f,  10.3f, 12.1f, 14.0f, 15.8f, 17.7f, 19.5f, 21.3f,
         23.2f, 25.0f, 26.9f, 28.7f, 30.5f, 32.4f, 34.2f, 36.1f, 37.9f},
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,
         0.0f,  0.8f,  2.3f,  4.0f,  5.8f,  7.6f,  9.5f,  11.3f, 13.2f, 15.0f, 16.8f,
         18.7f, 20.5f, 22.4f, 24.2f, 26.0f, 27.9f, 29.7f, 31.6f, 33.4f},
        {0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f, 0.0f, 0.0f,
         0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  1.2f,  3.0f,  4.8f,  6.7f, 8.5f, 10.3f,
         12.2f, 14.0f, 15.9f, 17.7f, 19.5f, 21.4f, 23.2f, 25.1f, 26.9f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 1.6f, 3.4f, 5.3f, 7.1f, 9.0f, 10.8f, 12.6f, 14.5f, 16.3f, 18.2f, 20.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.8f, 2.3f, 4.0f, 5.9f, 7.7f, 9.5f, 11.4f, 13.2f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.7f, 2.0f, 3.7f, 5.5f, 7.3f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.1f, 2.8f},
    },
};

// Indexed by the Attack step. These are the constants the smoothing uses, not the printed labels:
// step 3 reads "3 ms" and uses 1.7.
constexpr float attackMs[6] = {0.12f, 0.35f, 0.6f, 1.7f, 5.3f, 15.5f};
// Indexed by the first four Release steps; the fifth, Auto, has its own constants in process.
constexpr float releaseMs[4] = {80.0f, 126.0f, 262.0f, 560.0f};

/** Share of the reduction the automatic release moves to its slow part after seconds of reduction. */
float slowShare(float seconds) noexcept
{
    // Breakpoints in seconds, joined by straight lines: 0.6 s lies halfway between 0.2 and 1.0, so
    // the share is 0.31 + 0.43 * 0.5 = 0.525.
    constexpr float at[] = {0.0f, 0.05f, 0.2f, 1.0f, 3.0f, 10.0f};
    constexpr float share[] = {0.0f, 0.14f, 0.31f, 0.74f, 0.89f, 0.97f};
    // This return also bounds the search below: under 10 s the loop stops at i = 4 at the latest,
    // so i + 1 stays inside the arrays.
    if (seconds >= at[5])
        return share[5];
    int i = 0;
    while (seconds > at[i + 1])
        ++i;
    return share[i] + (share[i + 1] - share[i]) * (std::max(seconds, 0.0f) - at[i]) / (at[i + 1] - at[i]);
}

// Reads a row between two columns. The column must not be negative. At +1 dBFS it is 30.5, so c is
// 29 and the last step is carried on 1.5 times.
float alongRow(const float* row, float column) noexcept
{
    const int c = std::min((int) column, numColumns - 2); // beyond 0 dBFS the last segment extends
    return row[c] + (row[c + 1] - row[c]) * (column - (float) c);
}
} // namespace

// Interpolates along the level in two neighbouring threshold rows, then between those rows. For
// 4:1 (index 1), row 3.5 and -20 dBFS, the column is 20, the rows give 3.3 and 0.0, and the result
// is 1.65 dB. The ratio index is not checked here, so the caller has to keep it within 0..2.
float BusComp::curveReductionDb(int ratioIndex, float row, float levelDb) noexcept
{
    const float column = (levelDb + 60.0f) * 0.5f;
    // At -60 dBFS and below there is no reduction, and the return keeps negative columns away from
    // the table.
    if (column <= 0.0f)
        return 0.0f;
    // The lower row stops at 5 so that r + 1 is still one of the seven rows.
    const int r = std::clamp((int) row, 0, 5);
    const float lower = alongRow(curves[ratioIndex][r], column);
    const float upper = alongRow(curves[ratioIndex][r + 1], column);
    return lower + (upper - lower) * (row - (float) r);
}

void BusComp::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void BusComp::reset()
{
    // Real values are never negative, so -1 marks them as unset and the next block starts at its
    // targets instead of gliding there.
    makeupGain = trimGain = mixAmount = -1.0f;
    fastReductionDb = slowReductionDb = 0.0f;
    peakLevel = 0.0f;
    timeAbove = 0.0f;
    sideChainLeft.reset();
    sideChainRight.reset();
    InsertEffect::gainReductionDb.exchange(0.0f);
    liveMeters[1].store(fadePosition, std::memory_order_relaxed);
}

// The atomic in the base class has the same name as this method, hence the qualified access.
// Taking the negated magnitude gives 0 or below whatever the stored sign.
float BusComp::gainReductionDb() const noexcept
{
    return -std::abs(InsertEffect::gainReductionDb.load(std::memory_order_relaxed));
}

float BusComp::meterValue() const noexcept
{
    return liveMeters[1].load(std::memory_order_relaxed);
}

void BusComp::process(float* left, float* right, int numSamples)
{
    // Rounded and clamped because these values index the tables.
    const int ratioIndex = std::clamp((int) std::lround(getParam(ratio)), 0, 2);
    const int attackIndex = std::clamp((int) std::lround(getParam(attack)), 0, 5);
    const int releaseIndex = std::max(0, (int) std::lround(getParam(release)));
    const bool autoRelease = releaseIndex >= 4;
    const float attackCoef = onePoleCoefficient(attackMs[attackIndex], rate);
    // The index is capped for Auto, whose branch does not use this coefficient.
    const float releaseCoef = onePoleCoefficient(releaseMs[std::min(releaseIndex, 3)], rate);
    const float fastCoef = onePoleCoefficient(41.0, rate);
    const float slowCoef = onePoleCoefficient(5000.0, rate);
    const float transferCoef = onePoleCoefficient(10.0, rate);
    const float detectorCoef = onePoleCoefficient(3.0, rate);
    const bool compressorOn = getParam(compressorIn) > 0.5f;
    // With "In" off the make-up target is unity and the reduction target 0, so the compressor
    // glides out. Saturation, mix, trim and fade keep running.
    const float makeupTarget = compressorOn ? std::pow(10.0f, getParam(makeup) / 20.0f) : 1.0f;
    const float trimTarget = std::pow(10.0f, getParam(trim) / 20.0f);
    const float mixTarget = getParam(mix) / 100.0f;
    // First block after a reset: start on the targets, without a ramp from -1.
    if (makeupGain < 0.0f)
    {
        makeupGain = makeupTarget;
        trimGain = trimTarget;
        mixAmount = mixTarget;
    }
    const float scHz = getParam(scFilter);
    const bool filterOn = scHz >= 20.0f;
    if (filterOn)
    {
        BiquadDesign::lowHighPass(sideChainLeft, true, scHz, rate, BiquadDesign::butterworthQ);
        BiquadDesign::lowHighPass(sideChainRight, true, scHz, rate, BiquadDesign::butterworthQ);
    }
    else
    {
        // Cleared while switched off, so the filters do not resume with old state when turned on
        // again.
        sideChainLeft.reset();
        sideChainRight.reset();
    }
    // Turns the threshold into a table row: -15 dB is row 0, 0 dB is row 3, and +15 dB would be 6
    // but is held just under it, inside the last pair of rows.
    const float row = std::clamp((getParam(threshold) + 15.0f) / 5.0f, 0.0f, 5.9999f);
    const float fs = (float) rate;
    // A full fade takes the set number of seconds: 10 s at 48 kHz is 1/480000 per sample.
    const float fadeStep = 1.0f / (getParam(fadeRate) * fs);
    const bool fadingOut = getParam(fade) > 0.5f;
    const bool analogOn = getParam(analog) > 0.5f;
    float blockMin = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // Each sample closes 0.2 % of the distance, a time constant of about 500 samples at any
        // sample rate, near 10 ms at 48 kHz.
        makeupGain += (makeupTarget - makeupGain) * 0.002f;
        trimGain += (trimTarget - trimGain) * 0.002f;
        mixAmount += (mixTarget - mixAmount) * 0.002f;
        fadePosition =
            fadingOut ? std::max(fadePosition - fadeStep, 0.0f) : std::min(fadePosition + fadeStep, 1.0f);

        // A non-finite sample would otherwise stay in the filters and the detector. The cleaned
        // values are also the dry signal of the mix below.
        const float x = finiteOrSilence(left[i]);
        const float y = finiteOrSilence(right[i]);
        const float sl = filterOn ? sideChainLeft.processSample(x) : x;
        const float sr = filterOn ? sideChainRight.processSample(y) : y;
        // Rises at once and decays with a 3 ms constant. The louder side sets the level for both,
        // so the stereo image does not shift.
        peakLevel = std::max(detectorCoef * peakLevel, std::max(std::abs(sl), std::abs(sr)));
        // 8.6858896 is 20 / ln 10. The floor of 1e-6 is -120 dB, well below the first table
        // column.
        const float levelDb = 8.6858896f * std::log(std::max(peakLevel, 1.0e-6f)); // 20 log10
        const float target = compressorOn ? curveReductionDb(ratioIndex, row, levelDb) : 0.0f;

        float total;
        if (!autoRelease)
        {
            // Stepped release: one smoother in dB, with the attack constant while the target is
            // above the current reduction and the release constant otherwise.
            const float k = target > fastReductionDb ? 1.0f - attackCoef : 1.0f - releaseCoef;
            fastReductionDb += (target - fastReductionDb) * k;
            slowReductionDb = 0.0f;
            // Kept up here too, so a switch to Auto knows how long the present reduction has
            // lasted.
            timeAbove = fastReductionDb > 0.5f ? timeAbove + 1.0f / fs : 0.0f;
            total = fastReductionDb;
        }
        else
        {
            float f = fastReductionDb, s = slowReductionDb;
            if (target > f + s)
            {
                // Attack feeds the fast part only; the slow part grows solely by the transfer
                // further down.
                f += (target - (f + s)) * (1.0f - attackCoef);
            }
            else
            {
                // Release: the slow part decays with a 5 s constant and the fast one with 41 ms,
                // so short peaks recover quickly and sustained reduction lingers.
                s *= slowCoef;
                f *= fastCoef;
                // If the decay fell below the target, the sum is set exactly to it, taking from
                // the slow part first and leaving the rest to the fast part.
                if (target > s + f)
                {
                    s = std::min(target, s);
                    f = target - s;
                }
            }
            const float sum = f + s;
            // Time with more than 0.5 dB of reduction adds up. Below that it drains over about 5 s
            // instead of restarting, so a short gap does not erase the history.
            timeAbove = sum > 0.5f ? timeAbove + 1.0f / fs : timeAbove * (1.0f - 1.0f / (5.0f * fs));
            const float wanted = slowShare(timeAbove) * sum;
            if (s < wanted)
            {
                // Moves reduction from fast to slow without altering their sum, so the gain does
                // not jump. With 10 dB after 1 s the slow part heads for 7.4 dB. Capping at f
                // keeps the fast part from going negative.
                const float moved = std::min((wanted - s) * (1.0f - transferCoef), f);
                f -= moved;
                s += moved;
            }
            fastReductionDb = f;
            slowReductionDb = s;
            total = f + s;
        }
        // Treats a vanishing remainder as none, so the gain is exactly the make-up and the meter
        // returns to 0; the stored parts are left to decay.
        if (total < 1.0e-5f)
            total = 0.0f;

        const float g = total >= 100.0f ? 0.0f : std::exp(-total * 0.11512925f); // 10^(-total/20)
        float yl = g * makeupGain * x;
        float yr = g * makeupGain * y;
        if (analogOn)
        {
            // Saturation depth grows with the reduction, from 0.004 at rest to 0.024 at 12 dB and
            // above. Both added terms keep the sign of the sample, so positive and negative halves
            // are shaped alike.
            const float a = 0.004f + 0.02f * std::clamp(total / 12.0f, 0.0f, 1.0f);
            yl = yl + a * yl * std::abs(yl) - 0.5f * a * yl * yl * yl;
            yr = yr + a * yr * std::abs(yr) - 0.5f * a * yr * yr * yr;
        }
        const float p = fadePosition;
        // An S-curve with flat ends, so the fade starts and stops softly: position 0.25 gives
        // about 0.16 and 0.5 gives 0.5.
        const float fadeGain = p * p * (3.0f - 2.0f * p);
        // Trim and fade come after the mix, so they act on the dry signal as well and a finished
        // fade is silent at any mix.
        left[i] = (x + (yl - x) * mixAmount) * trimGain * fadeGain;
        right[i] = (y + (yr - y) * mixAmount) * trimGain * fadeGain;
        blockMin = std::min(blockMin, -total);
    }

    InsertEffect::gainReductionDb.store(blockMin, std::memory_order_relaxed);
    liveMeters[1].store(fadePosition, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeBusComp()
{
    return makeEffect<BusComp>();
}
