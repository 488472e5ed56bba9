/*
 * Scales in two passes: a source row is first stretched to the output width, then two stretched
 * rows are mixed into one output row. A table of taps per axis says which source pixels to mix and
 * how strongly. The walk down the output keeps its last two stretched rows in members, so
 * neighbouring output rows share that work; pictures of equal size are just copied.
 */
#include "visualiser/VisualiserUpscaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
/** a and b mixed, b weighted by w out of 256: two channels at once in each half of the word. */
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) noexcept
{
    const std::uint32_t v = 256 - w;
    // The weights add up to 256, so a channel reaches at most 255 * 256 = 65280 and never carries
    // into its neighbour. Example: 100 and 200 at w = 64 give (100 * 192 + 200 * 64) >> 8 = 125.
    const std::uint32_t redBlue = (((a & 0x00ff00ffu) * v + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const std::uint32_t alphaGreen =
        (((a >> 8) & 0x00ff00ffu) * v + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return redBlue | alphaGreen;
}
} // namespace

void VisualiserUpscaler::makeTaps(std::vector<Tap>& taps, int sourceLength, int destLength)
{
    taps.resize((size_t) destLength);
    // Example: 2 pixels to 4 gives a step of 0.5, positions 0, 0.25, 0.75 and 1, and second
    // weights 0, 64, 192 and 0.
    const double step = (double) sourceLength / destLength;
    for (int i = 0; i < destLength; ++i)
    {
        // The output pixel's centre on the source; beyond the outermost source centres the edge pixel holds.
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, (double) (sourceLength - 1));
        const int first = std::min((int) at, sourceLength - 1);
        const int second = std::min(first + 1, sourceLength - 1);
        // A fraction just below 1 rounds to 256; it becomes the second pixel at weight 0, which is
        // copied instead of mixed.
        taps[(size_t) i] = {first, second, (std::uint32_t) std::lround((at - first) * 256.0)};
        if (taps[(size_t) i].weight == 256)
            taps[(size_t) i] = {second, second, 0};
    }
}

void VisualiserUpscaler::scaleRow(const std::uint32_t* source, std::uint32_t* into) const noexcept
{
    const size_t width = columns.size();
    for (size_t x = 0; x < width; ++x)
    {
        const Tap& t = columns[x];
        into[x] = t.weight == 0 ? source[t.first] : mix(source[t.first], source[t.second], t.weight);
    }
}

void VisualiserUpscaler::scale(const std::uint32_t* sourceFirstRow, std::ptrdiff_t sourceStride,
                               int sourceWidth, int sourceHeight, std::uint32_t* destFirstRow,
                               std::ptrdiff_t destStride, int destWidth, int destHeight)
{
    if (sourceWidth < 1 || sourceHeight < 1 || destWidth < 1 || destHeight < 1)
        return;
    const auto sourceRow = [&](int y) { return sourceFirstRow + sourceStride * (std::ptrdiff_t) y; };
    const auto destRow = [&](int y) { return destFirstRow + destStride * (std::ptrdiff_t) y; };
    if (sourceWidth == destWidth && sourceHeight == destHeight)
    {
        for (int y = 0; y < destHeight; ++y)
            std::memcpy(destRow(y), sourceRow(y), (size_t) destWidth * sizeof(std::uint32_t));
        return;
    }

    makeTaps(columns, sourceWidth, destWidth);
    makeTaps(rows, sourceHeight, destHeight);
    upper.resize((size_t) destWidth);
    lower.resize((size_t) destWidth);
    // The buffers still hold rows of the previous picture, whose numbers could match this one's.
    upperRow = lowerRow = -1;
    for (int y = 0; y < destHeight; ++y)
    {
        const Tap& t = rows[(size_t) y];
        // The rows only move down, so a row scaled for one output row serves the next ones too.
        if (upperRow != t.first)
        {
            // One source row further down, the old lower row is the new upper one.
            if (lowerRow == t.first)
            {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            }
            else
            {
                scaleRow(sourceRow(t.first), upper.data());
                upperRow = t.first;
            }
        }
        auto* out = destRow(y);
        if (t.weight == 0)
        {
            std::memcpy(out, upper.data(), (size_t) destWidth * sizeof(std::uint32_t));
            continue;
        }
        if (lowerRow != t.second)
        {
            scaleRow(sourceRow(t.second), lower.data());
            lowerRow = t.second;
        }
        for (int x = 0; x < destWidth; ++x)
            out[x] = mix(upper[(size_t) x], lower[(size_t) x], t.weight);
    }
}
