/*
 * Follows the louder side's level and lets it sweep a filter over both sides in place. Settings
 * are read once per block, the envelope moves with each sample, and the cutoff follows it in short
 * steps. Envelope and filter states carry over between blocks.
 */
#include "effects/time-pitch-colour/AutoWah.h"

#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The cutoff (an exponential and a tangent) is recomputed every this many samples. */
constexpr int coefficientInterval = 8;
} // namespace

void AutoWah::resetOwn() noexcept
{
    envelope = 0.0f;
    for (int c = 0; c < 2; ++c)
        ic1[c] = ic2[c] = 0.0;
    // The coefficients a1 to a3 need no reset, since process computes them at the first sample of
    // a block before using them.
    g = 0.1;
    k = 1.0;
}

void AutoWah::process(float* left, float* right, int numSamples)
{
    // At 18 dB the factor is about 7.9, so a steady peak level of about 0.126 already opens the
    // filter to Max.
    const float sens = std::pow(10.0f, getParam(sensitivity) * 0.05f);
    const float attackCoef = onePoleCoefficient(getParam(attack), rateHz);
    const float releaseCoef = onePoleCoefficient(getParam(release), rateHz);
    const bool lowPass = getParam(mode) > 0.5f;
    const double low = getParam(minFreq);
    // A "Max" below "Min" still leaves one hertz of sweep.
    const double span = std::log(std::max((double) getParam(maxFreq), low + 1.0) / low);
    // The damping is the inverse of the resonance: 5 gives 0.2.
    k = 1.0 / getParam(resonance);
    const float wet = getParam(mix) / 100.0f;

    float* io[2] = {left, right};
    for (int i = 0; i < numSamples; ++i)
    {
        const float level = std::max(std::abs(left[i]), std::abs(right[i])) * sens;
        const float coef = level > envelope ? attackCoef : releaseCoef;
        envelope = envelope * coef + (1.0f - coef) * level;
        if (i % coefficientInterval == 0)
        {
            // From 300 to 2500 Hz, an envelope of 0.5 lands on the geometric middle, about 866 Hz.
            // The envelope itself may pass 1, and the cutoff then rests at Max until it has fallen
            // back. The 0.45 limit keeps the tangent below its pole at half the rate.
            const double f = std::min(0.45 * rateHz, low * std::exp(std::clamp(envelope, 0.0f, 1.0f) * span));
            g = std::tan(3.141592653589793 * f / rateHz);
            // These solve the filter's feedback loop for the current sample, so it needs no extra
            // sample of delay.
            a1 = 1.0 / (1.0 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        for (int c = 0; c < 2; ++c)
        {
            const double x = io[c][i];
            const double d = x - ic2[c];
            const double band = a1 * ic1[c] + a2 * d;
            const double lowOut = ic2[c] + a2 * ic1[c] + a3 * d;
            // Each integrator state moves to twice the new output less the old state, the
            // trapezoidal rule; both outputs must be computed before either state changes.
            ic1[c] = 2.0 * band - ic1[c];
            ic2[c] = 2.0 * lowOut - ic2[c];
            // The band-pass times k has unit gain at its peak.
            const double filtered = lowPass ? lowOut : band * k;
            io[c][i] = (float) (x + (filtered - x) * wet);
        }
    }
}
