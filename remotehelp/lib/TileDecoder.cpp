#include "remotehelp/lib/TileDecoder.h"

#include "remotehelp/lib/TurboJpeg.h"

#include <turbojpeg.h>

#include <algorithm>

namespace norvex::veyra::help
{

JpegDecompressor::JpegDecompressor()
{
    handle = tj3::tj3Init(tj3::TJINIT_DECOMPRESS);
    tj3::tj3Set(handle, tj3::TJPARAM_FASTDCT, 1);
    tj3::tj3Set(handle, tj3::TJPARAM_FASTUPSAMPLE, 1);
}

JpegDecompressor::~JpegDecompressor()
{
    tj3::tj3Destroy(handle);
}

bool JpegDecompressor::decodeInto(const uint8_t* jpeg, size_t size, uint8_t* pixels, int stride, int x, int y,
                                  int width, int height)
{
    if (handle == nullptr || jpeg == nullptr || size == 0 || pixels == nullptr)
        return false;
    if (tj3::tj3DecompressHeader(handle, jpeg, size) != 0)
        return false;
    const int w = tj3::tj3Get(handle, tj3::TJPARAM_JPEGWIDTH),
              h = tj3::tj3Get(handle, tj3::TJPARAM_JPEGHEIGHT);
    uint8_t* target = pixels + size_t(y) * size_t(stride) + size_t(x) * 4;
    if (w == width && h == height)
        return tj3::tj3Decompress8(handle, jpeg, size, target, stride, TJPF_BGRA) == 0;
    if (w <= 0 || h <= 0 || w > width || h > height)
        return false;
    scratch.resize(size_t(w) * size_t(h) * 4);
    if (tj3::tj3Decompress8(handle, jpeg, size, scratch.data(), w * 4, TJPF_BGRA) != 0)
        return false;
    scaleUpBilinear(scratch.data(), w, h, w * 4, target, width, height, stride);
    return true;
}

void scaleUpBilinear(const uint8_t* source, int sw, int sh, int sourceStride, uint8_t* target, int tw, int th,
                     int targetStride)
{
    if (sw < 1 || sh < 1 || tw < 1 || th < 1)
        return;
    struct Axis
    {
        int i0, i1, f;
    };
    const auto axis = [](int sourceSize, int targetSize, int i)
    {
        int64_t s = (int64_t(sourceSize) * 256 * (2 * i + 1)) / (2 * int64_t(targetSize)) - 128;
        s = std::clamp<int64_t>(s, 0, int64_t(sourceSize - 1) * 256);
        const int i0 = int(s / 256);
        return Axis{i0, std::min(i0 + 1, sourceSize - 1), int(s % 256)};
    };
    std::vector<Axis> columns(size_t(tw), Axis{});
    for (int i = 0; i < tw; ++i)
        columns[size_t(i)] = axis(sw, tw, i);
    for (int j = 0; j < th; ++j)
    {
        const Axis row = axis(sh, th, j);
        const uint8_t* r0 = source + size_t(row.i0) * size_t(sourceStride);
        const uint8_t* r1 = source + size_t(row.i1) * size_t(sourceStride);
        uint8_t* out = target + size_t(j) * size_t(targetStride);
        for (int i = 0; i < tw; ++i)
        {
            const Axis& c = columns[size_t(i)];
            for (int b = 0; b < 4; ++b)
            {
                const int A = r0[size_t(c.i0) * 4 + size_t(b)], B = r0[size_t(c.i1) * 4 + size_t(b)];
                const int C = r1[size_t(c.i0) * 4 + size_t(b)], D = r1[size_t(c.i1) * 4 + size_t(b)];
                const int64_t v = (int64_t(A * (256 - c.f) + B * c.f) * (256 - row.f) +
                                   int64_t(C * (256 - c.f) + D * c.f) * row.f + 32768) /
                                  65536;
                out[size_t(i) * 4 + size_t(b)] = uint8_t(v);
            }
        }
    }
}

TileDecoder::FrameDone TileDecoder::apply(const FrameChunk& chunk, int64_t messageBytes, uint8_t* pixels,
                                          int stride)
{
    if (chunk.width != lastWidth || chunk.height != lastHeight)
    {
        lastWidth = chunk.width;
        lastHeight = chunk.height;
        if (resize)
            std::tie(pixels, stride) = resize(chunk.width, chunk.height);
    }
    if (chunk.frame != frame || chunk.firstIndex == 0)
    {
        frame = chunk.frame;
        received = 0;
        pending = FrameDone{};
        pending.header = chunk;
        pending.header.tiles.clear();
    }
    const int64_t t0 = nowMicros();
    for (const Tile& t : chunk.tiles)
        if (!decompressor.decodeInto(t.jpeg.data(), t.jpeg.size(), pixels, stride, t.x, t.y, t.width,
                                     t.height))
            ++failed;
    pending.decodeMicros += int32_t(nowMicros() - t0);
    pending.bytes += messageBytes;
    received += uint32_t(chunk.tiles.size());
    if (received >= chunk.tileTotal)
    {
        received = 0;
        FrameDone result = pending;
        result.done = true;
        return result;
    }
    return FrameDone{};
}

} // namespace norvex::veyra::help
