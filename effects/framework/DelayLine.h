#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

/** A delay line on a power-of-two ring with one write position.

    A reset costs nothing however long the line: it only restarts the count of samples written, and a
    read of a slot not written since then gives silence. The engine resets an insert on the audio thread
    when the insert enters a slot, so clearing seconds of line there would overrun the block.
*/
class DelayLine
{
public:
    /** Makes room for delays up to maxDelay samples (with four more for interpolation) and resets.
        Thread: message. */
    void setMaxDelay(int maxDelay)
    {
        size_t size = 16;
        while (size < (size_t) std::max(maxDelay, 1) + 4)
            size *= 2;
        ring.assign(size, 0.0f);
        mask = (int) size - 1;
        reset();
    }

    bool isEmpty() const noexcept { return ring.empty(); }
    /** The longest delay the line holds. */
    int maxDelay() const noexcept { return mask - 3; }

    void reset() noexcept
    {
        writePos = 0;
        written = 0;
    }

    /** Writes the next sample. Thread: audio (no locks, no allocation). */
    void push(float x) noexcept
    {
        ring[(size_t) writePos] = x;
        writePos = (writePos + 1) & mask;
        if (written <= mask)
            ++written;
    }

    /** The sample written `delay` pushes ago (1 = the newest); delay 1..maxDelay. */
    float tap(int delay) const noexcept { return slot(writePos - delay); }

    /** Linear interpolation between whole-sample taps; delay 1..maxDelay. */
    float readLinear(float delay) const noexcept
    {
        const int whole = (int) delay;
        const float t = delay - (float) whole;
        const float a = tap(whole), b = tap(whole + 1);
        return a + (b - a) * t;
    }

    /** Four-point Catmull-Rom read at a fractional delay of 2..maxDelay - 1 samples. */
    float readCubic(float delay) const noexcept
    {
        const int whole = (int) delay;
        return readCubic(whole, delay - (float) whole);
    }

    /** The same read with the delay split into whole samples and a fraction 0..1, for delays of seconds
        that a float no longer holds to the sample's fraction. */
    float readCubic(int whole, float fraction) const noexcept
    {
        // Position p = write - delay, k = floor(p), t = p - k: taps at k - 1 .. k + 2.
        float t = -fraction;
        int k = writePos - whole;
        if (t < 0.0f)
        {
            t += 1.0f;
            --k;
        }
        return catmullRom(slot(k - 1), slot(k), slot(k + 1), slot(k + 2), t);
    }

    /** True once every slot holds a sample of this run, so no read of it can meet an unwritten one. */
    bool full() const noexcept { return written > mask; }

    /** `readCubic` of a full line: the same value, without asking of each tap whether it was written. */
    float readCubicFull(float delay) const noexcept
    {
        const int whole = (int) delay;
        float t = -(delay - (float) whole);
        int k = writePos - whole;
        if (t < 0.0f)
        {
            t += 1.0f;
            --k;
        }
        const float* r = ring.data();
        return catmullRom(r[(k - 1) & mask], r[k & mask], r[(k + 1) & mask], r[(k + 2) & mask], t);
    }

    /** The four-point Catmull-Rom curve through x0 and x1 at 0 <= t < 1. Thread: any. */
    static float catmullRom(float xm1, float x0, float x1, float x2, float t) noexcept
    {
        return x0 + t * (x1 - xm1) * 0.5f + t * t * (xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2) +
               t * t * t * (1.5f * (x0 - x1) + 0.5f * (x2 - xm1));
    }

private:
    float slot(int index) const noexcept
    {
        index &= mask;
        // Slots 0 .. written - 1 hold samples of this run; the rest still hold those of an earlier one.
        return written > mask || index < written ? ring[(size_t) index] : 0.0f;
    }

    std::vector<float> ring;
    int mask = 0;
    int writePos = 0;
    int written = 0;
};
