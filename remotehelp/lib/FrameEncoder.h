#pragma once

#include "remotehelp/lib/ChannelMessages.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace norvex::veyra::help
{

namespace tj3
{
struct Handle;
}

/** 32-bit pixels, bytes blue, green, red, alpha; a view owns nothing. */
struct PixelView
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    int32_t stride = 0;
};

struct Rect
{
    int32_t x = 0, y = 0, width = 0, height = 0;

    bool operator==(const Rect&) const = default;
};

/** One row of the picture-quality ladder; rung 0 is the best picture, rung 8 the smallest. */
struct QualityRung
{
    int quality;
    bool chroma444;
    bool half;
    int level;
};

inline constexpr int rungCount = 9;
inline constexpr QualityRung qualityRungs[rungCount] = {
    {95, true, false, 100}, {92, true, false, 92},  {85, true, false, 85},
    {75, true, false, 75},  {65, false, false, 62}, {50, false, false, 50},
    {40, false, false, 42}, {75, false, true, 30},  {45, false, true, 20}};

/** One TurboJPEG compressor with its half-size scratch buffer. Thread: one at a time. */
class JpegCompressor
{
public:
    JpegCompressor(int quality, bool chroma444);
    ~JpegCompressor();
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    void setQuality(int q);
    void setChroma444(bool on);
    int quality() const noexcept { return q; }
    bool chroma444() const noexcept { return full; }

    /** The piece of view as a JPEG file in *out (replaced only on success); scale 2 halves it first. */
    bool compress(const PixelView& view, const Rect& piece, std::vector<uint8_t>* out, int scale);

private:
    tj3::Handle* handle = nullptr;
    int q = 85;
    bool full = true;
    std::vector<uint8_t> scratch;
};

/** The pieces of current that differ from previous (null: all of it), on a grid of tile-pixel tiles, each
    at most maxWidth by maxHeight. Thread: any. */
std::vector<Rect> findChangedRects(const PixelView* previous, const PixelView& current, int tile,
                                   int maxWidth, int maxHeight);

/** Finds what changed in one surface since its previous picture and compresses it as JPEG tiles. */
class FrameEncoder
{
public:
    struct Result
    {
        std::vector<Tile> tiles;
        int32_t diffMicros = 0;
        int32_t encodeMicros = 0;
        int64_t jpegBytes = 0;
        int64_t pixelCount = 0;
    };

    struct Settings
    {
        int32_t quality = 85;
        bool chroma444 = true;
        int32_t scale = 1;
    };

    static constexpr int tileSize = 32, maxPieceWidth = 256, maxPieceHeight = 128;

    FrameEncoder(int quality, int workers);

    /** Thread: the sender's encode thread, like every call below. */
    void configure(const Settings& s);
    /** Tiles of what changed against the previous picture; view becomes the previous picture. hints, when
        given, are the only areas that can have changed. Errors of a worker task reach the caller. */
    Result encode(const PixelView& view, const std::vector<Rect>* hints);
    /** The next picture is sent whole. */
    void forgetPrevious();

    bool hasPrevious() const noexcept { return previousKept; }
    int32_t previousWidthPx() const noexcept { return previousWidth; }
    int32_t previousHeightPx() const noexcept { return previousHeight; }
    int workerCount() const noexcept { return int(compressors.size()); }
    int32_t scale() const noexcept { return scaleFactor; }
    const JpegCompressor& compressor(int k) const { return *compressors[size_t(k)]; }

private:
    int32_t quality;
    bool chroma444 = true;
    int32_t scaleFactor = 1;
    std::vector<std::unique_ptr<JpegCompressor>> compressors;
    /** The previous picture; kept allocated when forgotten, since the next picture fills it again. */
    std::vector<uint8_t> previous;
    bool previousKept = false;
    int32_t previousWidth = 0, previousHeight = 0;
};

} // namespace norvex::veyra::help
