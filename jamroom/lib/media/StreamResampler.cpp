/*
 * Keeps interleaved stereo frames in one linear buffer and reads them back at a fractional step
 * with cubic interpolation. write appends at writePos, read advances readPos and frac, and
 * crossfadeTail alters waiting frames without moving either position. The frame before readPos has
 * to stay in the buffer, because interpolation reaches one frame back and two ahead.
 */
#include "jamroom/lib/media/StreamResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace norvex::veyra
{

StreamResampler::StreamResampler(int capacityFrames)
    : capacity(capacityFrames), buffer(static_cast<size_t>(2 * capacityFrames), 0.0f)
{
}

int StreamResampler::write(const float* frames, int n) noexcept
{
    // Moves the unread frames to the front when over half the buffer is consumed or n no longer
    // fits, so no read has to wrap around.
    if ((readPos > capacity / 2 || capacity - writePos < n) && readPos > 1)
    {
        // Keep the frame before the read position: the interpolator needs it.
        const int keepFrom = readPos - 1;
        std::memmove(buffer.data(), buffer.data() + 2 * keepFrom, sizeof(float) * 2 * (writePos - keepFrom));
        writePos -= keepFrom;
        readPos = 1;
    }
    const int taken = std::max(0, std::min(capacity - writePos, n));
    std::memcpy(buffer.data() + 2 * writePos, frames, sizeof(float) * 2 * taken);
    writePos += taken;
    return taken;
}

int StreamResampler::read(float* out, int n, double step) noexcept
{
    int produced = 0;
    const float* b = buffer.data();
    // Each output draws on the frames readPos - 1 to readPos + 2, so reading stops when fewer than
    // three unread frames remain.
    for (; produced < n && readPos + 2 < writePos; ++produced)
    {
        const float t = static_cast<float>(frac), t2 = t * t, t3 = t2 * t;
        const float* p = b + 2 * (readPos - 1);
        for (int c = 0; c < 2; ++c)
        {
            const float pm = p[c], p0 = p[2 + c], p1 = p[4 + c], p2 = p[6 + c];
            out[2 * produced + c] = p0 + t * (p1 - pm) * 0.5f +
                                    t2 * (pm - 2.5f * p0 + 2.0f * p1 - 0.5f * p2) +
                                    t3 * (1.5f * (p0 - p1) + 0.5f * (p2 - pm));
        }
        // The step is positive, so truncation is the floor (and no library call on the audio thread).
        const double m = step + frac;
        const auto whole = static_cast<int>(m);
        readPos += whole;
        frac = m - whole;
    }
    return produced;
}

int StreamResampler::crossfadeTail(const float* frames, int n) noexcept
{
    // Stays three frames clear of readPos, so the frames the next output draws on keep their
    // values. With r = 3 the given frames weigh about 0.15, 0.5 and 0.85.
    const int r = std::min(n, writePos - readPos - 3);
    if (r <= 0)
        return 0;
    for (int i = 0; i < r; ++i)
    {
        const float c =
            0.5f - 0.5f * std::cos(static_cast<float>(i + 1) * static_cast<float>(M_PI) / (r + 1));
        float* at = buffer.data() + 2 * (writePos - r + i);
        const float* given = frames + 2 * (n - r + i);
        at[0] = (1.0f - c) * at[0] + c * given[0];
        at[1] = (1.0f - c) * at[1] + c * given[1];
    }
    return r;
}

void StreamResampler::reset() noexcept
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    readPos = writePos = 1;
    frac = 0.0;
}

} // namespace norvex::veyra
