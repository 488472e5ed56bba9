#include "effects/dynamics-eq/EnvShaper.h"

#include "effects/dynamics-eq/EnvShaperCurves.h"

#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"
#include "effects/framework/TempoSync.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void EnvShaper::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(sampleRate_);
    reset();
}

void EnvShaper::reset()
{
    // The curve table stays: it depends on the points only.
    triggerCounter = 1.0e9;
    gain = 1.0f;
    keyEnvelope = 0.0f;
    keyLowpassState = 0.0f;
    holdCounter = 0;
    armed = true;
}

void EnvShaper::updateCurve() noexcept
{
    const bool fine = getParam(curveResolution) > 0.5f;
    const int n = fine ? maxPoints : fewPoints;
    float points[maxPoints];
    bool same = curveValid && fine == curveResolution64;
    for (int i = 0; i < n; ++i)
    {
        points[i] = getParam(firstPoint + i) * 0.01f;
        same = same && points[i] == curvePoints[i];
    }
    if (same)
        return;
    std::copy(points, points + n, curvePoints);
    curveResolution64 = fine;
    for (int j = 0; j < tableSize; ++j)
    {
        const float x = (float) j / (float) (tableSize - 1);
        float value;
        if (fine)
        {
            const float s = x * (float) (maxPoints - 1);
            const int k = std::min((int) s, maxPoints - 2);
            value = points[k] + (points[k + 1] - points[k]) * (s - (float) k);
        }
        else
        {
            value = EnvShaperCurves::splineLevel(points, x);
        }
        curveTable[j] = std::clamp(value, 0.0f, 1.0f);
    }
    curveValid = true;
}

void EnvShaper::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                               int numSamples)
{
    const bool keyTrigger = getParam(trigger) > 0.5f;
    // A stopped transport holds the tempo curve where it is: the audio passes as it came.
    if (!keyTrigger && !BeatClock::running().load(std::memory_order_relaxed))
        return;
    updateCurve();

    const double beats = NoteValues::beats(getParam(note));
    const float smoothMs = getParam(smooth);
    const float smoothCoef = smoothMs < 0.1f ? 1.0f : 1.0f - onePoleCoefficient(smoothMs, rate);
    const float thrDb = getParam(threshold);
    const float thr = thrDb <= -100.0f ? 0.0f : std::pow(10.0f, thrDb / 20.0f);
    const float lowpassCoef = (float) std::exp(-2.0 * std::numbers::pi * getParam(keyLowpass) / rate);
    const float releaseCoef = onePoleCoefficient(20.0, rate);
    const int holdSamples = (int) (getParam(hold) * 0.001 * rate);
    const float amount = getParam(depth) * 0.01f;
    const float wet = getParam(mix) * 0.01f;
    const double bps = TempoSync::tempo() / 60.0;
    const double beatPos = BeatClock::position().load(std::memory_order_relaxed);
    const double offsetBeats = getParam(offset) * 0.001 * bps;
    const double samplesPerNote = beats / bps * rate;

    float p = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        if (keyTrigger)
        {
            const float kL = finiteOrSilence(keyLeft != nullptr ? keyLeft[i] : left[i]);
            const float kR = finiteOrSilence(keyRight != nullptr  ? keyRight[i]
                                             : keyLeft != nullptr ? keyLeft[i]
                                                                  : right[i]);
            keyLowpassState += (0.5f * (kL + kR) - keyLowpassState) * (1.0f - lowpassCoef);
            const float a = std::abs(keyLowpassState);
            keyEnvelope = a > keyEnvelope ? a : keyEnvelope * releaseCoef + (1.0f - releaseCoef) * a;
            if (holdCounter > 0)
                --holdCounter;
            if (armed)
            {
                if (keyEnvelope > thr && holdCounter <= 0)
                {
                    triggerCounter = 0.0;
                    holdCounter = holdSamples;
                    armed = false;
                }
            }
            else if (keyEnvelope < 0.5f * thr)
                armed = true;
            p = (float) std::clamp(triggerCounter / samplesPerNote, 0.0, 1.0);
            // Past the end the count only needs to stay past it.
            triggerCounter = std::min(triggerCounter + 1.0, 1.0e9);
        }
        else
            p = (float) TempoSync::fraction((i * bps / rate + beatPos - offsetBeats) / beats);

        const float s = std::clamp(p, 0.0f, 1.0f) * (float) (tableSize - 1);
        const int k = std::min((int) s, tableSize - 2);
        const float c = curveTable[k] + (curveTable[k + 1] - curveTable[k]) * (s - (float) k);
        const float target = 1.0f - (1.0f - c) * amount;
        gain += (target - gain) * smoothCoef;
        const float g = 1.0f - (1.0f - gain) * wet;
        left[i] *= g;
        right[i] *= g;
    }
    gainReductionDb.store(20.0f * std::log10(std::max(gain, 0.0001f)), std::memory_order_relaxed);
    liveMeters[1].store(numSamples > 0 ? p : 0.0f, std::memory_order_relaxed);
    liveMeters[2].store(gain, std::memory_order_relaxed);
}
