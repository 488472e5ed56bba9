/*
 * Keeps two power-of-two rings addressed by one free-running counter, and moves blocks through
 * them in runs split where the ring wraps. A delayed block is made of old samples from the ring
 * followed by the start of the block's own input, and the ring is written only after both are out.
 * Mono blocks touch the left ring alone and add to a count of how far the right one lags; the next
 * stereo access copies that stretch across first.
 */
#include "effects/dynamics-eq/LookaheadDelay.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace
{
/** A copy of a few dozen samples in registers: short enough that a call to the library's copy would
    cost more than the copy. The ranges do not overlap. */
void copySamples(const float* from, float* to, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(to + i, _mm_loadu_ps(from + i));
    for (; i < n; ++i)
        to[i] = from[i];
}
} // namespace

int LookaheadDelay::ringLength(double sampleRate, double seconds) noexcept
{
    // For 10 ms at 48 kHz this is 488, so the ring gets 512 samples.
    const int needed = (int) std::ceil(sampleRate * seconds) + 8;
    int length = 64;
    while (length < needed)
        length *= 2;
    return length;
}

void LookaheadDelay::prepare(double sampleRate)
{
    const int length = ringLength(sampleRate, 0.01);
    mask = length - 1;
    ringLeft.assign((size_t) length, 0.0f);
    ringRight.assign((size_t) length, 0.0f);
    counter = 0;
    // Both rings are silent and therefore level, so there is nothing to copy across.
    rightBehind = 0;
}

void LookaheadDelay::clear() noexcept
{
    std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    counter = 0;
    rightBehind = 0;
}

int LookaheadDelay::latency(float lookaheadMs, float liveModeParam, bool liveMode,
                            double sampleRate) const noexcept
{
    if (mask <= 0)
        return 0;
    if (liveMode && liveModeParam < 0.5f)
        return 0;
    const long samples = std::lround((double) lookaheadMs * sampleRate * 0.001);
    // A negative time gives 0, and the top limit keeps the delay shorter than the ring.
    return (int) std::clamp(samples, 0L, (long) mask - 2);
}

void LookaheadDelay::readRun(const std::vector<float>& ring, float* out, int n, int delay) const noexcept
{
    const int length = mask + 1;
    // The first `delay` outputs were written before this call, the rest are this call's own inputs; reading
    // the old ones before writing keeps them, as the ring is longer than any delay.
    const int fromRing = std::min(n, delay);
    for (int done = 0; done < fromRing;)
    {
        // Unsigned wrap-around is harmless because the ring length divides 2^64. With length 512,
        // counter 600 and delay 100 the read starts at slot 500, takes 12 samples there and goes
        // on from slot 0.
        const int at = (int) ((counter + (uint64_t) done - (uint64_t) delay) & (uint64_t) mask);
        const int run = std::min(fromRing - done, length - at);
        copySamples(ring.data() + at, out + done, run);
        done += run;
    }
}

void LookaheadDelay::writeRun(std::vector<float>& ring, const float* in, int n) const noexcept
{
    const int length = mask + 1;
    for (int done = 0; done < n;)
    {
        const int at = (int) ((counter + (uint64_t) done) & (uint64_t) mask);
        const int run = std::min(n - done, length - at);
        copySamples(in + done, ring.data() + at, run);
        done += run;
    }
}

void LookaheadDelay::writeAndRead(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                  int n, int delay) noexcept
{
    // This has to come before the counter moves, as the lag is measured back from it.
    if (rightBehind > 0)
        catchUpRight();
    const int fromRing = std::min(n, delay);
    readRun(ringLeft, outLeft, n, delay);
    readRun(ringRight, outRight, n, delay);
    // With n = 256 and a delay of 100, the first 100 outputs came from the ring and the other 156
    // are the first inputs. The inputs are still needed for the write below, hence the ban on
    // overlap.
    copySamples(inLeft, outLeft + fromRing, n - fromRing);
    copySamples(inRight, outRight + fromRing, n - fromRing);
    writeBlock(inLeft, inRight, n);
}

void LookaheadDelay::writeBlock(const float* inLeft, const float* inRight, int n) noexcept
{
    if (rightBehind > 0)
        catchUpRight();
    writeRun(ringLeft, inLeft, n);
    writeRun(ringRight, inRight, n);
    counter += (uint64_t) n;
}

void LookaheadDelay::writeAndReadMono(const float* in, float* out, int n, int delay) noexcept
{
    const int fromRing = std::min(n, delay);
    // The left ring is current after stereo and mono blocks alike, so no catching up is needed
    // here.
    readRun(ringLeft, out, n, delay);
    copySamples(in, out + fromRing, n - fromRing);
    writeBlockMono(in, n);
}

void LookaheadDelay::writeBlockMono(const float* in, int n) noexcept
{
    writeRun(ringLeft, in, n);
    counter += (uint64_t) n;
    // A lag beyond the ring's length means the same as a full ring: every right sample is stale.
    rightBehind = std::min(mask + 1, rightBehind + n);
}

bool LookaheadDelay::holdsOnlySilence() const noexcept
{
    if (mask <= 0)
        return true;
    // A NaN compares unequal to zero and so counts as sound, while negative zero counts as
    // silence.
    for (const float v : ringLeft)
        if (v != 0.0f)
            return false;
    // The right ring's newest rightBehind samples are the left's, which its next use copies over.
    const int length = mask + 1;
    // Here k = 0 is the newest sample. A lag of 3 skips k = 0 to 2, and a full lag skips the whole
    // ring.
    for (int k = rightBehind; k < length; ++k)
        if (ringRight[(size_t) ((counter - 1 - (uint64_t) k) & (uint64_t) mask)] != 0.0f)
            return false;
    return true;
}

void LookaheadDelay::catchUpRight() noexcept
{
    const int length = mask + 1;
    for (int done = 0; done < rightBehind;)
    {
        // Both rings share the counter, so a sample has the same slot in each and the copy goes
        // straight across, oldest first.
        const int at = (int) ((counter - (uint64_t) rightBehind + (uint64_t) done) & (uint64_t) mask);
        const int run = std::min(rightBehind - done, length - at);
        copySamples(ringLeft.data() + at, ringRight.data() + at, run);
        done += run;
    }
    rightBehind = 0;
}
