#pragma once

/** The inter-sample (true) peak of one channel, four times oversampled: each pushed sample's
    neighbourhood from 0.75 samples before to 0.75 after it, found by a 16-tap windowed-sinc
    interpolation. The estimate describes the sample pushed eight calls earlier.

    A zeroed history is the start state; one history per channel.
*/
class TruePeakHistory
{
public:
    static constexpr int length = 16;
    static constexpr int delay = 8;

    /** Appends the sample and returns the peak estimate (0 or more). Thread: audio (no locks, no
        allocation after the first call in the process, which builds the shared table). */
    float push(float sample) noexcept;
    void clear() noexcept;

private:
    float ring[2 * length] = {};
    int write = 0;
};
