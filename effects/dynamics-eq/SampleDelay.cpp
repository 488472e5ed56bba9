#include "effects/dynamics-eq/SampleDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void SampleDelay::prepare(double newRate, int)
{
    rate = newRate;
    sampleRate.store(newRate);
    bufferLength = (int) newRate + 4816;
    ringLeft.assign((size_t) bufferLength, 0.0f);
    ringRight.assign((size_t) bufferLength, 0.0f);
    reset();
}

void SampleDelay::reset()
{
    std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    writePos = 0;
    delayNowLeft = delayNowRight = -1.0;
    gainReductionDb.store(0.0f, std::memory_order_relaxed);
    liveMeters[1].store(0.0f, std::memory_order_relaxed);
}

namespace
{
/** Where a read `delay` samples behind the write position falls: the slot before it and the fraction
    of the way to the next. */
struct ReadPoint
{
    int slot;
    float fraction;
};

ReadPoint readPoint(int writePos, double delay, int length) noexcept
{
    const double p = writePos - delay;
    const double i0 = std::floor(p);
    int j = (int) i0 % length;
    if (j < 0)
        j += length;
    return {j, (float) (p - i0)};
}

/** One sample through one ring: write, glide the delay toward the target, read between two samples. */
float delaySample(float input, std::vector<float>& ring, int writePos, double& delayNow, double target,
                  double glide) noexcept
{
    delayNow += (target - delayNow) * glide;
    if (std::abs(target - delayNow) < 0.005)
        delayNow = target;
    const int length = (int) ring.size();
    ring[(size_t) writePos] = input;
    const auto [j, frac] = readPoint(writePos, delayNow, length);
    const float a = ring[(size_t) j];
    if (frac == 0.0f)
        return a;
    return a + (ring[(size_t) ((j + 1) % length)] - a) * frac;
}

/** One channel's block at a delay that has landed: the ring read at a fixed distance behind the write
    position, a whole-sample delay of at least the block copied through in runs. */
void steadyDelay(float* io, std::vector<float>& ring, int writePos, double delay, int numSamples) noexcept
{
    const int length = (int) ring.size();
    auto [j, frac] = readPoint(writePos, delay, length);
    float* r = ring.data();
    if (frac == 0.0f && (int) delay >= numSamples && (int) delay + numSamples <= length)
    {
        // The block's input goes in before its output comes out, as neither overlaps the other.
        for (int done = 0, w = writePos; done < numSamples;)
        {
            const int run = std::min(numSamples - done, length - w);
            std::copy_n(io + done, run, r + w);
            done += run;
            w = 0;
        }
        for (int done = 0; done < numSamples;)
        {
            const int run = std::min(numSamples - done, length - j);
            std::copy_n(r + j, run, io + done);
            done += run;
            j = 0;
        }
        return;
    }
    for (int i = 0, w = writePos; i < numSamples; ++i)
    {
        r[w] = io[i];
        const int next = j + 1 == length ? 0 : j + 1;
        const float a = r[j];
        io[i] = frac == 0.0f ? a : a + (r[next] - a) * frac;
        j = next;
        if (++w == length)
            w = 0;
    }
}
} // namespace

void SampleDelay::process(float* left, float* right, int numSamples)
{
    if (bufferLength == 0)
        return;
    const double k = rate * 0.001;
    const double top = bufferLength - 4;
    const double targetLeft = std::clamp(getParam(delayMs) * k + getParam(samples), 0.0, top);
    const double targetRight = getParam(mode) > 0.5f
                                   ? std::clamp(getParam(delayMsRight) * k + getParam(samplesRight), 0.0, top)
                                   : targetLeft;
    if (delayNowLeft < 0.0)
        delayNowLeft = targetLeft;
    if (delayNowRight < 0.0)
        delayNowRight = targetRight;
    const double glide = 1.0 - std::exp(-1.0 / (0.03 * rate));

    if (delayNowLeft == targetLeft && delayNowRight == targetRight)
    {
        steadyDelay(left, ringLeft, writePos, targetLeft, numSamples);
        steadyDelay(right, ringRight, writePos, targetRight, numSamples);
        writePos = (int) ((writePos + (int64_t) numSamples) % bufferLength);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = delaySample(left[i], ringLeft, writePos, delayNowLeft, targetLeft, glide);
            right[i] = delaySample(right[i], ringRight, writePos, delayNowRight, targetRight, glide);
            if (++writePos == bufferLength)
                writePos = 0;
        }
    }
    gainReductionDb.store((float) targetLeft, std::memory_order_relaxed);
    liveMeters[1].store((float) targetRight, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeSampleDelay()
{
    return makeEffect<SampleDelay>();
}
