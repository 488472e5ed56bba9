#pragma once

#include "remotehelp/lib/ChannelMessages.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace norvex::veyra::help
{

namespace tj3
{
struct Handle;
}

class TileDecodeHelper;

/** `scaleUpBilinear` with the rows it works in kept from call to call, so that scaling a tile up allocates
    nothing once the largest tile has been met. Thread: one at a time. */
class BilinearScaler
{
public:
    void scaleUp(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride, uint8_t* target,
                 int targetWidth, int targetHeight, int targetStride);

private:
    struct Axis
    {
        int i0, i1, f;
    };

    void scaleUpDouble(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                       uint8_t* target, int targetStride, bool wide);

    std::vector<uint16_t> down;
    std::vector<Axis> columns;
    std::vector<int32_t> across[2];
};

/** One TurboJPEG decompressor with the scratch buffer of half-size tiles. Thread: one at a time. */
class JpegDecompressor
{
public:
    JpegDecompressor();
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    /** Decodes one tile into the rectangle (x, y, width, height) of the buffer; a smaller image is scaled up
        to it, a larger one is refused before anything is allocated. */
    bool decodeInto(const uint8_t* jpeg, size_t size, uint8_t* pixels, int stride, int x, int y, int width,
                    int height);

private:
    tj3::Handle* handle = nullptr;
    std::vector<uint8_t> scratch;
    BilinearScaler scaler;
};

/** The width and height that a JPEG image's frame header gives, found by walking the segments before it
    (tables, application data, comments, fill bytes); false when image data, the end of the image or the
    end of the bytes comes first. Thread: any. */
bool jpegFrameSize(const uint8_t* jpeg, size_t size, int& width, int& height) noexcept;

/** Fills the target from the source, each target pixel from the source position of its centre (8 fractional
    bits, edges repeated). Thread: any. */
void scaleUpBilinear(const uint8_t* source, int sourceWidth, int sourceHeight, int sourceStride,
                     uint8_t* target, int targetWidth, int targetHeight, int targetStride);

/** Decodes one received surface's tiles into its buffer and tells when a frame of it is complete. It has no
    lock of its own: the receiver uses it under its surfaces lock. */
class TileDecoder
{
public:
    struct FrameDone
    {
        /** The header of the chunk that began the frame; its tiles are not kept. */
        FrameChunk header;
        int32_t decodeMicros = 0;
        int64_t bytes = 0;
        bool done = false;
    };

    /** Asked for the target buffer whenever the surface size changes: pixels and stride. */
    std::function<std::pair<uint8_t*, int>(int, int)> resize;
    /** When set, takes tiles of each chunk beside this decoder's own decompressor; it outlives the
        decoder's use of it. */
    TileDecodeHelper* helper = nullptr;

    FrameDone apply(const FrameChunk& chunk, int64_t messageBytes, uint8_t* pixels, int stride);

    int32_t failedTiles() const noexcept { return failed; }

private:
    JpegDecompressor decompressor;
    int32_t failed = 0;
    int32_t lastWidth = 0, lastHeight = 0;
    uint32_t frame = 0;
    uint32_t received = 0;
    FrameDone pending;
};

} // namespace norvex::veyra::help
