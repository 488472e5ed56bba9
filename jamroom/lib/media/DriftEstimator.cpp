/*
 * Estimates how fast the buffer level drifts and turns that, with a gentle pull towards the target
 * level, into a small resampling rate. driftSample averages levels into half-second points in a
 * ring, and each new point triggers a robust line fit that updates drift and sigma. rateCorrection
 * uses both and adds what it corrected to resampleAccum, which driftSample adds back to the level.
 * Jumps start a new segment, so the fit never compares levels across them.
 */
#include "jamroom/lib/media/DriftEstimator.h"

#include <algorithm>
#include <cmath>

namespace norvex::veyra
{

void DriftEstimator::discontinuity(double playClockUs, double holdSeconds) noexcept
{
    // Older points stay useful: they keep their slope, and only the offset between segments is
    // ignored. The half-filled window is dropped because it would mix both sides of the jump.
    ++segment;
    windowStart = -1.0;
    windowCount = 0;
    // The maximum keeps a short hold from cutting a longer one: a 1 s hold right after a 2 s one
    // changes nothing.
    driftHoldUntil = std::max(driftHoldUntil, playClockUs + holdSeconds * 1e6);
}

bool DriftEstimator::checkDiscontinuities(int64_t sum, int frameSamples, bool highLoad,
                                          double playClockUs) noexcept
{
    if (sum != lastDiscontinuitySum)
    {
        lastDiscontinuitySum = sum;
        discontinuity(playClockUs, 2.0);
    }
    if (frameSamples != lastFrameSamples)
    {
        lastFrameSamples = frameSamples;
        discontinuity(playClockUs, 1.0);
    }
    // High load only sets a mark; the new segment begins on the first call after it ends.
    if (highLoad)
    {
        wasHighLoad = true;
        return false;
    }
    if (wasHighLoad)
    {
        wasHighLoad = false;
        discontinuity(playClockUs, 1.0);
    }
    return true;
}

void DriftEstimator::driftSample(double level, double playClock, double p95Ms) noexcept
{
    if (playClock < driftHoldUntil)
    {
        windowCount = 0;
        windowStart = -1.0;
        return;
    }
    if (windowStart < 0.0)
    {
        windowStart = playClock;
        sumT = sumX = 0.0;
        windowCount = 0;
    }
    ++windowCount;
    // Adding the corrections back gives the level in seconds as it would be without them;
    // otherwise a well-corrected drift would look like none.
    sumX += level / 48000.0 + skipCorrection + resampleAccum;
    sumT += playClock * 1e-6;
    if (playClock - windowStart < 500'000.0)
        return;
    points[head] = {sumT / windowCount, sumX / windowCount, segment};
    head = (head + 1) % pointCount;
    count = std::min(count + 1, pointCount);
    windowStart = -1.0;
    const double oldest = playClock * 1e-6 - 120.0;
    // The oldest point sits count places behind head; adding pointCount keeps the index from going
    // negative. Points more than 120 s old are dropped.
    while (count > 0 && points[(head - count + pointCount) % pointCount].t < oldest)
        --count;
    fitDrift(p95Ms);
}

// Least squares for one slope shared by all segments, each measured from its own mean. Runs at t =
// 0, 1 with x = 5, 5.1 and at t = 2, 3 with x = 9, 9.1 each add 0.05 to sxt and 0.5 to stt, so the
// slope is 0.1 despite the jump.
bool DriftEstimator::fitPass(bool excludeOutliers, double& sxt, double& stt, double& n, double& q) noexcept
{
    const int first = (head - count + pointCount) % pointCount;
    const double t0 = points[first].t;
    // The small constant keeps a sigma of 0 from excluding points over mere rounding.
    const double limit = 3.0 * sigma + 1e-5;
    sxt = stt = n = q = 0.0;
    int i = 0;
    while (i < count)
    {
        // One run of points of the same segment.
        const int64_t runSegment = points[(first + i) % pointCount].segment;
        int end = i;
        while (end < count && points[(first + end) % pointCount].segment == runSegment)
            ++end;
        double k = 0.0, st = 0.0, sx = 0.0, sxtRun = 0.0, sttRun = 0.0;
        for (int j = i; j < end; ++j)
        {
            const int at = (first + j) % pointCount;
            if (excludeOutliers && std::abs(residuals[at]) > limit)
                continue;
            const double dt = points[at].t - t0, x = points[at].x;
            k += 1.0;
            st += dt;
            sx += x;
            sxtRun += x * dt;
            sttRun += dt * dt;
        }
        // A single point has no slope, so it adds nothing and does not count towards the six
        // needed.
        if (k >= 2.0)
        {
            sxt += sxtRun - sx * st / k;
            stt += sttRun - st * st / k;
            n += k;
            q += k * k;
        }
        i = end;
    }
    return n >= 6.0 && stt > 0.0;
}

// Fits all points, measures their residuals, then fits again without those beyond the limit. If
// either fit fails, drift keeps its previous value.
void DriftEstimator::fitDrift(double p95Ms) noexcept
{
    if (count < 6)
        return;
    double sxt, stt, n, q;
    if (!fitPass(false, sxt, stt, n, q))
        return;
    const double slope = sxt / stt;
    const int first = (head - count + pointCount) % pointCount;
    const double t0 = points[first].t;
    double squares = 0.0;
    int i = 0;
    while (i < count)
    {
        const int64_t runSegment = points[(first + i) % pointCount].segment;
        int end = i;
        double st = 0.0, sx = 0.0;
        while (end < count && points[(first + end) % pointCount].segment == runSegment)
        {
            const int at = (first + end) % pointCount;
            st += points[at].t - t0;
            sx += points[at].x;
            ++end;
        }
        const int k = end - i;
        for (int j = i; j < end; ++j)
        {
            const int at = (first + j) % pointCount;
            // A lone point defines its own offset, so its residual is 0.
            const double r = k >= 2 ? points[at].x - (slope * (points[at].t - t0 - st / k) + sx / k) : 0.0;
            residuals[at] = static_cast<float>(r);
            squares += r * r;
        }
        i = end;
    }
    sigma = std::sqrt(squares / count);
    if (!fitPass(true, sxt, stt, n, q))
        return;
    double u = std::max({3e-4, sigma, p95Ms * 5e-4});
    // For one evenly spaced run this is roughly its duration, as stt is then about n * T² / 12 and
    // q is n².
    const double span = std::sqrt(n * 12.0 * stt / q);
    // With u at 3e-4, a span of 2 s gives 3e-4 again and halves the slope below, while 60 s gives
    // 1e-5 and keeps over 99 % of it.
    u = 2.0 * u / std::max(0.001, span);
    // Shrinks the slope towards 0 as its uncertainty grows; 9e-8 is (3e-4)².
    drift = std::clamp(9e-8 / (u * u + 9e-8) * sxt / stt, -5e-4, 5e-4);
}

double DriftEstimator::rateCorrection(int n, double rate, double level, double targetSamples,
                                      int frameSamples, bool highLoad, Averages& averages) noexcept
{
    const double shortTau = highLoad ? 2.0 : 0.5;
    // The factor is capped at 1, so a block longer than the time constant lands on the level
    // instead of overshooting.
    averages.shortAvg += std::min(1.0, n / (shortTau * rate)) * (level - averages.shortAvg);
    averages.longAvg += std::min(1.0, n / (4.0 * rate)) * (level - averages.longAvg);
    // Deviations inside this band are left alone. With 480-sample frames it is at least 5 ms, so a
    // level 10 ms too high counts as 5 ms, and 0.1 * 0.005 is clamped to 1e-4.
    const double band = std::max({frameSamples * 0.5 / 48000.0, 3.0 * sigma, 5e-4});
    double x = (averages.longAvg - targetSamples) / 48000.0;
    x = x > band ? x - band : (x < -band ? x + band : 0.0);
    // Under high load the level pull is off and only the drift acts.
    const double e = highLoad ? 0.0 : std::clamp(0.1 * x, -1e-4, 1e-4);
    const double v = std::clamp(e + drift, -5e-4, 5e-4);
    resampleAccum += n / rate * v;
    if (v > 0.0)
    {
        // Fractions carry over between calls: 480 samples at 1e-4 are 0.048, so a whole sample is
        // counted about every 21 calls.
        positiveFraction += n * v;
        const double whole = std::floor(positiveFraction);
        shrunkSamples += static_cast<int64_t>(whole);
        positiveFraction -= whole;
    }
    else if (v < 0.0)
    {
        negativeFraction -= n * v;
        const double whole = std::floor(negativeFraction);
        stretchedSamples += static_cast<int64_t>(whole);
        negativeFraction -= whole;
    }
    return v;
}

} // namespace norvex::veyra
