#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** Scales a picture of 32-bit pixels (four 8-bit channels) up or down to another size, smoothly
    (bilinear, each output pixel's centre mapped onto the source), so a picture drawn small can be
    handed to the screen at the size it is shown without the copy that paints it having to scale.
    Rows are given by a pointer to the first and a stride in pixels, which may be negative: a picture
    stored bottom row first, as OpenGL reads it back, comes out top row first.
    It keeps its tables between calls; a call of the same sizes as the last allocates nothing.
    Thread: one at a time.
*/
class VisualiserUpscaler
{
public:
    void scale(const std::uint32_t* sourceFirstRow, std::ptrdiff_t sourceStride, int sourceWidth,
               int sourceHeight, std::uint32_t* destFirstRow, std::ptrdiff_t destStride, int destWidth,
               int destHeight);

private:
    /** Where each output pixel of one axis falls: the two source pixels either side and the weight
        (0..256) of the second. */
    struct Tap
    {
        int first, second;
        std::uint32_t weight;
    };
    static void makeTaps(std::vector<Tap>& taps, int sourceLength, int destLength);
    void scaleRow(const std::uint32_t* source, std::uint32_t* into) const noexcept;

    std::vector<Tap> columns, rows;
    // The two source rows the output row lies between, scaled to the output width.
    std::vector<std::uint32_t> upper, lower;
    int upperRow = -1, lowerRow = -1;
};
