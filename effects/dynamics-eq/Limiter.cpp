/*
 * Turns each stereo pair into the gain that would bring its peak to the ceiling, then delays the
 * audio while that gain is shaped. The shaping runs in a fixed order: window minimum, release,
 * moving average. Rings indexed by one running sample number hold audio and gains, so a delayed
 * pair meets an average made only of gains that already allow for it.
 */
#include "effects/dynamics-eq/Limiter.h"

#include "effects/dynamics-eq/LookaheadDelay.h"
#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

void Limiter::prepare(double sampleRate, int)
{
    rate = sampleRate;
    // At 48 kHz this is 240 + 8 samples, rounded up to 256. The power of two lets a mask wrap the
    // sample numbers.
    const int length = LookaheadDelay::ringLength(sampleRate, 0.005);
    delayMask = length - 1;
    delayLeft.assign((size_t) length, 0.0f);
    delayRight.assign((size_t) length, 0.0f);
    neededGain.assign((size_t) length, 1.0f);
    smoothedGain.assign((size_t) length, 1.0f);
    windowQueue.assign((size_t) length, 0);
    reset();
}

void Limiter::reset()
{
    std::fill(delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill(delayRight.begin(), delayRight.end(), 0.0f);
    std::fill(neededGain.begin(), neededGain.end(), 1.0f);
    std::fill(smoothedGain.begin(), smoothedGain.end(), 1.0f);
    queueHead = queueTail = 0;
    writeCounter = 0;
    releasedGain = 1.0f;
    gainSum = 0.0;
    // No prepared window is 0 long, so the next block refills the average from the released gain.
    windowLength = 0;
    for (auto& h : peakHistory)
        h.clear();
}

int Limiter::windowSamples() const noexcept
{
    if (delayMask <= 0)
        return 0;
    if (switchedLiveMode() && getParam(liveMode) < 0.5f)
        return 1;
    const long a = std::lround((double) getParam(lookahead) * rate * 0.001);
    // The cap keeps the oldest sample of the window in a different slot from the one being
    // written.
    return a > 0 ? (int) std::min(a, (long) delayMask - 2) : 1;
}

bool Limiter::interSampleDetection() const noexcept
{
    return windowSamples() > 1 && switchedProcessing64();
}

int Limiter::latencySamples() const
{
    // Even without look-ahead the audio leaves one sample late; the engine aligns on what is reported.
    return windowSamples() + (interSampleDetection() ? TruePeak::centre + 1 : 0);
}

void Limiter::process(float* left, float* right, int numSamples)
{
    // Before prepare the audio passes unchanged; the window would be 0 and the average would
    // divide by it.
    if (delayLeft.empty())
        return;

    const float g = std::pow(10.0f, getParam(gain) / 20.0f);
    const float c = std::pow(10.0f, getParam(ceiling) / 20.0f);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const int w = windowSamples();
    const bool interSample = w > 1 && switchedProcessing64();
    const int64_t mask = delayMask;

    if (w != windowLength)
    {
        // The moving average restarts from the current gain, so a new window does not make it jump.
        std::fill(smoothedGain.begin(), smoothedGain.end(), releasedGain);
        windowLength = w;
        gainSum = (double) releasedGain * w;
    }
    if (interSample != interSampleActive)
    {
        // Samples left from an earlier spell of inter-sample detection must not come out now.
        for (auto& h : peakHistory)
            h.clear();
        interSampleActive = interSample;
    }

    float minApplied = 1.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        float a = g * finiteOrSilence(left[i]);
        float b = g * finiteOrSilence(right[i]);
        float p;
        if (interSample)
        {
            p = std::max(peakHistory[0].push(a), peakHistory[1].push(b));
            a = peakHistory[0].delayed();
            b = peakHistory[1].delayed();
        }
        else
        {
            p = std::max(std::abs(a), std::abs(b));
        }
        // A peak of twice the ceiling needs 0.5; silence takes the other branch, so nothing
        // divides by zero.
        const float needed = p > c ? c / p : 1.0f;

        const auto slot = (size_t) (writeCounter & mask);
        delayLeft[slot] = a;
        delayRight[slot] = b;
        neededGain[slot] = needed;

        // Window minimum over the last w + 1 samples by a monotonic queue of sample numbers.
        while (queueTail > queueHead &&
               neededGain[(size_t) (windowQueue[(size_t) ((queueTail - 1) & mask)] & mask)] >= needed)
            --queueTail;
        // Older entries with an equal or higher gain can no longer be the minimum, so they were
        // dropped. Needed gains of 0.9, 0.5 and 0.7 leave 0.5 and 0.7 queued, with the minimum at
        // the head.
        windowQueue[(size_t) (queueTail & mask)] = writeCounter;
        ++queueTail;
        // The current sample was just queued, so this stops there at the latest.
        while (windowQueue[(size_t) (queueHead & mask)] < writeCounter - w)
            ++queueHead;
        const float m = neededGain[(size_t) (windowQueue[(size_t) (queueHead & mask)] & mask)];

        // Falls to a lower minimum at once; on the way up, releaseCoef is the share of the gap
        // that remains after each sample.
        releasedGain = releasedGain > m ? m : m - (m - releasedGain) * releaseCoef;

        // Early sample numbers go negative, and the mask still finds a slot: 0 - 96 with mask 255
        // gives 160, which reset left silent with a gain of 1.
        const auto oldest = (size_t) ((writeCounter - w) & mask);
        // The sum covers the last w released gains. Each of them came from a window that included
        // the sample now leaving, so their average is no higher than that sample needs.
        gainSum += (double) releasedGain - (double) smoothedGain[oldest];
        smoothedGain[slot] = releasedGain;
        const float applied = (float) (gainSum / w);

        left[i] = std::clamp(applied * delayLeft[oldest], -c, c);
        right[i] = std::clamp(applied * delayRight[oldest], -c, c);
        ++writeCounter;
        minApplied = std::min(minApplied, applied);
    }

    // The floor of 0.0001 keeps the logarithm finite and ends the meter at -80 dB.
    gainReductionDb.store(20.0f * std::log10(std::max(0.0001f, minApplied)), std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeLimiter()
{
    return makeEffect<Limiter>();
}
