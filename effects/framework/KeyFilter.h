#pragma once

#include "effects/framework/Biquad.h"

/** The side-chain key filters of the dynamics effects: a high-pass and a low-pass, one Butterworth
    section per channel each. A filter set to the end of its range is left out and cleared, so the
    defaults cost nothing and a filter switched back in starts from silence; a reset makes the next
    block design again, which is how a new sample rate arrives.
*/
class KeyFilter
{
public:
    /** A high-pass at or below this is left out. */
    static constexpr float highPassOff = 20.5f;
    /** A low-pass at or above this is left out; effects without a low-pass pass it. */
    static constexpr float lowPassOff = 19950.0f;

    /** Sets the filters for the coming block; a design is skipped while its frequency is unchanged.
        Thread: audio (no locks, no allocation). */
    void setFrequencies(float highPassHz, float lowPassHz, double sampleRate) noexcept;

    /** Filters one key sample pair in place. Thread: audio (no locks, no allocation). */
    void process(float& left, float& right) noexcept
    {
        if (highPassOn)
        {
            left = highPassLeft.processSample(left);
            right = highPassRight.processSample(right);
        }
        if (lowPassOn)
        {
            left = lowPassLeft.processSample(left);
            right = lowPassRight.processSample(right);
        }
    }

    /** Filters a run of key sample pairs into `outLeft/outRight` (which may be the inputs).
        Thread: audio (no locks, no allocation). */
    void processRun(const float* left, const float* right, float* outLeft, float* outRight, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            float a = left[i], b = right[i];
            process(a, b);
            outLeft[i] = a;
            outRight[i] = b;
        }
    }

    /** Whether either filter is in for the coming block. */
    bool isActive() const noexcept { return highPassOn || lowPassOn; }

    /** Clears the states and design caches. */
    void reset() noexcept;

private:
    bool highPassOn = false, lowPassOn = false;
    Biquad highPassLeft, highPassRight, lowPassLeft, lowPassRight;
};
