#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
    /** Four `readCubicFull` of a full line at once, one delay in each lane: lane by lane the same
        values to the bit, for effects whose voices read one line at several delays in each sample.
        Thread: audio (no locks, no allocation). */
    __m128 readCubicFull4(__m128 delay) const noexcept
    {
        const __m128i whole = _mm_cvttps_epi32(delay);
        // Negated by its sign bit as the single read negates it: (float) whole - delay would give a
        // whole delay a t of +0, not -0.
        const __m128 t0 = _mm_xor_ps(_mm_sub_ps(delay, _mm_cvtepi32_ps(whole)), _mm_set1_ps(-0.0f));
        const __m128 below = _mm_cmplt_ps(t0, _mm_setzero_ps());
        // Chosen rather than added, so that a whole delay keeps its t of -0 as the single read does.
        const __m128 t =
            _mm_or_ps(_mm_and_ps(below, _mm_add_ps(t0, _mm_set1_ps(1.0f))), _mm_andnot_ps(below, t0));
        const __m128i k =
            _mm_add_epi32(_mm_sub_epi32(_mm_set1_epi32(writePos), whole), _mm_castps_si128(below));
        alignas(16) int first[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(first),
                        _mm_and_si128(_mm_sub_epi32(k, _mm_set1_epi32(1)), _mm_set1_epi32(mask)));
        const float* r = ring.data();
        // Each lane's four taps side by side, as one row, unless they wrap past the ring's end.
        auto taps = [&](int at)
        {
            return at <= mask - 3
                       ? _mm_loadu_ps(r + at)
                       : _mm_setr_ps(r[at], r[(at + 1) & mask], r[(at + 2) & mask], r[(at + 3) & mask]);
        };
        __m128 xm1 = taps(first[0]), x0 = taps(first[1]), x1 = taps(first[2]), x2 = taps(first[3]);
        _MM_TRANSPOSE4_PS(xm1, x0, x1, x2);
        // catmullRom's terms in its own order, so that no lane rounds otherwise.
        const __m128 tt = _mm_mul_ps(t, t);
        const __m128 linear = _mm_mul_ps(_mm_mul_ps(t, _mm_sub_ps(x1, xm1)), _mm_set1_ps(0.5f));
        const __m128 square =
            _mm_mul_ps(tt, _mm_sub_ps(_mm_add_ps(_mm_sub_ps(xm1, _mm_mul_ps(_mm_set1_ps(2.5f), x0)),
                                                 _mm_mul_ps(_mm_set1_ps(2.0f), x1)),
                                      _mm_mul_ps(_mm_set1_ps(0.5f), x2)));
        const __m128 cube =
            _mm_mul_ps(_mm_mul_ps(tt, t), _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(x0, x1)),
                                                     _mm_mul_ps(_mm_set1_ps(0.5f), _mm_sub_ps(x2, xm1))));
        return _mm_add_ps(_mm_add_ps(_mm_add_ps(x0, linear), square), cube);
    }
#endif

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
