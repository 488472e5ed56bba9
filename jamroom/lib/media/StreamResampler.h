#pragma once

#include <vector>

namespace norvex::veyra
{

/** A stereo buffer with a Catmull-Rom reader at a fractional step: what lets a member's 48 kHz stream
    play at the device rate with a small continuous correction. The buffer is allocated at construction;
    write, read and crossfadeTail allocate nothing. */
class StreamResampler
{
public:
    explicit StreamResampler(int capacityFrames = 8192);

    /** Frames available to read. Thread: audio (no locks, no allocation). */
    double level() const noexcept { return writePos - readPos - frac; }
    /** Appends up to n interleaved stereo frames; the frames taken. Thread: audio (no locks, no allocation).
     */
    int write(const float* frames, int n) noexcept;
    /** Produces up to n frames, advancing step input frames per output frame; the frames produced.
        Thread: audio (no locks, no allocation). */
    int read(float* out, int n, double step) noexcept;
    /** Blends the last frames given into the buffered tail with a raised cosine instead of appending
        them (a frame removed without a click); the frames merged. Thread: audio (no locks, no
        allocation). */
    int crossfadeTail(const float* frames, int n) noexcept;
    /** Thread: audio (no locks, no allocation). */
    void reset() noexcept;

private:
    int capacity;
    std::vector<float> buffer;
    int readPos = 1, writePos = 1;
    double frac = 0.0;
};

} // namespace norvex::veyra
