/*
 * Follows each channel's rectified level with a one-pole envelope and publishes it in dB, beside a
 * peak lamp, through atomics that vuLevel and peakLit read.
 */
#include "effects/time-pitch-colour/VuMeter.h"

#include <algorithm>
#include <cmath>

void VuMeter::prepare(double sampleRate, int)
{
    rate = sampleRate;
    // Forces process to work out the coefficients again, as a new rate changes them even when the
    // mode stays the same.
    ballisticsMode = -1;
    reset();
}

void VuMeter::reset()
{
    envelope[0] = envelope[1] = 0.0f;
    holdSamples[0] = holdSamples[1] = 0;
    gainReductionDb.exchange(-30.0f);
    liveMeters[1].exchange(-30.0f);
    liveMeters[2].exchange(0.0f);
    liveMeters[3].exchange(0.0f);
}

void VuMeter::process(float* left, float* right, int numSamples)
{
    const bool ppm = getParam(mode) > 0.5f;
    const float calibrations[4] = {-20.0f, -18.0f, -14.0f, -12.0f};
    const float calibrationDb = calibrations[std::clamp((int) std::lround(getParam(calibration)), 0, 3)];
    const auto fs = (float) rate;
    const float attack = ppm ? 0.005f : 0.065f, releaseTime = ppm ? 0.65f : 0.065f;
    if (ballisticsMode != (ppm ? 1 : 0))
    {
        ballisticsMode = ppm ? 1 : 0;
        // One-pole step per sample: 65 ms at 48 kHz spans 3120 samples, so the coefficient is
        // about 0.00032.
        attackCoeff = 1.0f - std::exp(-1.0f / (fs * attack));
        releaseCoeff = 1.0f - std::exp(-1.0f / (fs * releaseTime));
    }
    const int holdLength = (int) (getParam(peakHold) * fs);
    const float scale = ppm ? 1.0f : 1.11f;

    // Both ballistics in one pass: each envelope waits on its own last value, so the two chains overlap.
    float e[2] = {envelope[0], envelope[1]};
    bool lit[2] = {false, false};
    for (int i = 0; i < numSamples; ++i)
    {
        const float a[2] = {std::abs(left[i]), std::abs(right[i])};
        for (int c = 0; c < 2; ++c)
        {
            e[c] += (a[c] - e[c]) * (a[c] > e[c] ? attackCoeff : releaseCoeff);
            lit[c] = lit[c] || a[c] >= 0.966f;
        }
    }
    for (int c = 0; c < 2; ++c)
    {
        envelope[c] = e[c];
        // A lit block reloads the full hold, 96000 samples for 2 s at 48 kHz; an unlit one takes
        // its own length off, so the lamp changes only at block ends.
        holdSamples[c] = lit[c] ? holdLength : std::max(0, holdSamples[c] - numSamples);
        // In VU mode a steady full-scale sine averages 0.637, times 1.11 is 0.707 or -3 dB, which
        // reads +15 at the -18 calibration; the 1e-6 floor keeps silence out of the logarithm.
        liveMeters[c].store(20.0f * std::log10(std::max(scale * e[c], 1e-6f)) - calibrationDb,
                            std::memory_order_relaxed);
        liveMeters[2 + c].store(holdSamples[c] > 0 ? 1.0f : 0.0f, std::memory_order_relaxed);
    }
}

float VuMeter::vuLevel(int channel) const
{
    return liveMeters[channel & 1].load(std::memory_order_relaxed);
}

bool VuMeter::peakLit(int channel) const
{
    return liveMeters[2 + (channel & 1)].load(std::memory_order_relaxed) > 0.5f;
}

std::unique_ptr<InsertEffect> makeVuMeter()
{
    return makeEffect<VuMeter>();
}
