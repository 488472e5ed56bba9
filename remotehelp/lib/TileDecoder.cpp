#include "remotehelp/lib/TileDecoder.h"

#include "remotehelp/lib/PictureKernels.h"
#include "remotehelp/lib/TileDecodeHelper.h"
#include "remotehelp/lib/TurboJpeg.h"

#include <turbojpeg.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace norvex::veyra::help
{
namespace
{
#if defined(__x86_64__) || defined(__i386__)
// Eight values per register on AVX2, the same integer steps as the plain loop below, so either gives the
// same bytes. Only intrinsics inside, as any inline library code compiled here for AVX2 could be chosen
// by the linker for every caller.
__attribute__((target("avx2"))) size_t blendDownWide(const int32_t* top, const int32_t* bottom, int32_t wt,
                                                     int32_t wb, uint8_t* out, size_t count) noexcept
{
    const __m256i vt = _mm256_set1_epi32(wt), vb = _mm256_set1_epi32(wb), round = _mm256_set1_epi32(32768);
    size_t v = 0;
    for (; v + 8 <= count; v += 8)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + v));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + v));
        const __m256i sum =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(a, vt), _mm256_mullo_epi32(b, vb)), round);
        const __m256i bytes = _mm256_srli_epi32(sum, 16);
        // Each 128-bit half packs its four values into its lowest four bytes.
        const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(bytes, bytes), _mm256_setzero_si256());
        const int low = _mm_cvtsi128_si32(_mm256_castsi256_si128(packed));
        const int high = _mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1));
        std::memcpy(out + v, &low, 4);
        std::memcpy(out + v + 4, &high, 4);
    }
    return v;
}

/** Sixteen values at a time of wt * top + wb * bottom; returns how many were done. */
__attribute__((target("avx2"))) size_t doubleDownWide(const uint8_t* top, const uint8_t* bottom, uint16_t wt,
                                                      uint16_t wb, uint16_t* out, size_t count) noexcept
{
    const __m256i vt = _mm256_set1_epi16(int16_t(wt)), vb = _mm256_set1_epi16(int16_t(wb));
    size_t v = 0;
    for (; v + 16 <= count; v += 16)
    {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + v)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + v)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + v),
                            _mm256_add_epi16(_mm256_mullo_epi16(a, vt), _mm256_mullo_epi16(b, vb)));
    }
    return v;
}

/** Target pixels 2k + 1 and 2k + 2 from the blended source pixels k and k + 1, four source pixels at a
    time while pixel k + 4 is still in the row; returns the next k. */
__attribute__((target("avx2"))) int doubleAcrossWide(const uint16_t* row, int sourceWidth,
                                                     uint8_t* out) noexcept
{
    const __m256i eight = _mm256_set1_epi16(8);
    int k = 0;
    for (; k + 5 <= sourceWidth; k += 4)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + size_t(k) * 4));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + size_t(k) * 4 + 4));
        const __m256i a3 = _mm256_add_epi16(_mm256_add_epi16(a, a), a);
        const __m256i b3 = _mm256_add_epi16(_mm256_add_epi16(b, b), b);
        const __m256i p = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a3, b), eight), 4);
        const __m256i q = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b3), eight), 4);
        // Each 128-bit half packs to the pixels p k, p k+1, q k, q k+1; the shuffle puts them in the
        // order of the target row.
        const __m256i packed = _mm256_shuffle_epi32(_mm256_packus_epi16(p, q), 0xd8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (size_t(k) * 2 + 1) * 4), packed);
    }
    return k;
}

#else
size_t blendDownWide(const int32_t*, const int32_t*, int32_t, int32_t, uint8_t*, size_t) noexcept
{
    return 0;
}

size_t doubleDownWide(const uint8_t*, const uint8_t*, uint16_t, uint16_t, uint16_t*, size_t) noexcept
{
    return 0;
}

int doubleAcrossWide(const uint16_t*, int, uint8_t*) noexcept
{
    return 0;
}

#endif

#if defined(__SSE2__)
// The plain form's half-size steps on SSE2, which every x86-64 processor has (so no check and no
// switch), eight values per register: the same integer steps, so the same bytes as the loops below.

/** Sixteen values at a time of wt * top + wb * bottom; returns how many were done. */
size_t doubleDownNarrow(const uint8_t* top, const uint8_t* bottom, uint16_t wt, uint16_t wb, uint16_t* out,
                        size_t count) noexcept
{
    const __m128i vt = _mm_set1_epi16(int16_t(wt)), vb = _mm_set1_epi16(int16_t(wb)),
                  zero = _mm_setzero_si128();
    size_t v = 0;
    for (; v + 16 <= count; v += 16)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + v));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + v));
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), vt),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), vb));
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), vt),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), vb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + v), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + v + 8), high);
    }
    return v;
}

/** Target pixels 2k + 1 and 2k + 2 from the blended source pixels k and k + 1, two source pixels at a
    time while pixel k + 2 is still in the row; returns the next k. */
int doubleAcrossNarrow(const uint16_t* row, int sourceWidth, uint8_t* out) noexcept
{
    const __m128i eight = _mm_set1_epi16(8);
    int k = 0;
    for (; k + 3 <= sourceWidth; k += 2)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(k) * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + size_t(k) * 4 + 4));
        const __m128i a3 = _mm_add_epi16(_mm_add_epi16(a, a), a);
        const __m128i b3 = _mm_add_epi16(_mm_add_epi16(b, b), b);
        const __m128i p = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a3, b), eight), 4);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, b3), eight), 4);
        // Packed as p k, p k+1, q k, q k+1; the shuffle puts them in the order of the target row.
        const __m128i packed = _mm_shuffle_epi32(_mm_packus_epi16(p, q), 0xd8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (size_t(k) * 2 + 1) * 4), packed);
    }
    return k;
}
#else
size_t doubleDownNarrow(const uint8_t*, const uint8_t*, uint16_t, uint16_t, uint16_t*, size_t) noexcept
{
    return 0;
}

int doubleAcrossNarrow(const uint16_t*, int, uint8_t*) noexcept
{
    return 0;
}
#endif

} // namespace

bool jpegFrameSize(const uint8_t* jpeg, size_t size, int& width, int& height) noexcept
{
    if (jpeg == nullptr || size < 4 || jpeg[0] != 0xff || jpeg[1] != 0xd8)
        return false;
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (jpeg[at] != 0xff)
            return false;
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xff)
        {
            // A fill byte before the marker.
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            at += 2;
            continue;
        }
        // Image data or its end before any frame header, or no marker at all.
        if (marker == 0xda || marker == 0xd9 || marker == 0x00)
            return false;
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2)
            return false;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
        {
            // Length, sample precision, then the height and the width.
            if (length < 7 || at + 9 > size)
                return false;
            height = jpeg[at + 5] << 8 | jpeg[at + 6];
            width = jpeg[at + 7] << 8 | jpeg[at + 8];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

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
    // The size from a walk to the frame header, so that the library reads the header once, as it decodes,
    // and is held to that size however it reads the header itself.
    int w = 0, h = 0;
    if (!jpegFrameSize(jpeg, size, w, h))
        return false;
    uint8_t* target = pixels + size_t(y) * size_t(stride) + size_t(x) * 4;
    if (w == width && h == height)
        return tj3::tj3DecompressSized(handle, jpeg, size, target, w, stride, h, TJPF_BGRA) == 0;
    if (w <= 0 || h <= 0 || w > width || h > height)
        return false;
    scratch.resize(size_t(w) * size_t(h) * 4);
    if (tj3::tj3DecompressSized(handle, jpeg, size, scratch.data(), w, w * 4, h, TJPF_BGRA) != 0)
        return false;
    scaler.scaleUp(scratch.data(), w, h, w * 4, target, width, height, stride);
    return true;
}

/** The target exactly twice the source both ways, as every even-sized half-size tile comes back. The
    centre of target pixel i then lies at source position i / 2 - 1/4, so every weight is 0, 1/4 or 3/4 and
    the product of two weights a multiple of 4096: (v * 4096 + 32768) / 65536 is (v + 8) / 16, with v the
    pixels weighted in quarters, which stays within 16 bits. The same bytes as the general form. */
void BilinearScaler::scaleUpDouble(const uint8_t* source, int sw, int sh, int sourceStride, uint8_t* target,
                                   int targetStride, bool wide)
{
    const size_t values = size_t(sw) * 4;
    down.resize(values);
    for (int j = 0; j < 2 * sh; ++j)
    {
        // Target row j lies between source rows (j - 1) / 2 and the next, 3/4 and 1/4 from them for odd
        // j, 1/4 and 3/4 for even j; the edge rows repeat the source's edge.
        const int k = (j - 1) >> 1;
        const uint8_t* top = source + size_t(std::max(k, 0)) * size_t(sourceStride);
        const uint8_t* bottom = source + size_t(std::min(k + 1, sh - 1)) * size_t(sourceStride);
        const uint16_t wt = (j & 1) != 0 ? 3 : 1, wb = uint16_t(4 - wt);
        size_t v = wide ? doubleDownWide(top, bottom, wt, wb, down.data(), values)
                        : doubleDownNarrow(top, bottom, wt, wb, down.data(), values);
        for (; v < values; ++v)
            down[v] = uint16_t(top[v] * wt + bottom[v] * wb);

        uint8_t* out = target + size_t(j) * size_t(targetStride);
        const uint16_t* d = down.data();
        for (int b = 0; b < 4; ++b)
        {
            out[b] = uint8_t((4 * d[b] + 8) >> 4);
            out[(size_t(sw) * 2 - 1) * 4 + size_t(b)] = uint8_t((4 * d[values - 4 + size_t(b)] + 8) >> 4);
        }
        for (int i = wide ? doubleAcrossWide(d, sw, out) : doubleAcrossNarrow(d, sw, out); i + 1 < sw; ++i)
            for (size_t b = 0; b < 4; ++b)
            {
                const int left = d[size_t(i) * 4 + b], right = d[size_t(i + 1) * 4 + b];
                out[(size_t(i) * 2 + 1) * 4 + b] = uint8_t((3 * left + right + 8) >> 4);
                out[(size_t(i) * 2 + 2) * 4 + b] = uint8_t((left + 3 * right + 8) >> 4);
            }
    }
}

void scaleUpBilinear(const uint8_t* source, int sw, int sh, int sourceStride, uint8_t* target, int tw, int th,
                     int targetStride)
{
    BilinearScaler().scaleUp(source, sw, sh, sourceStride, target, tw, th, targetStride);
}

void BilinearScaler::scaleUp(const uint8_t* source, int sw, int sh, int sourceStride, uint8_t* target, int tw,
                             int th, int targetStride)
{
    if (sw < 1 || sh < 1 || tw < 1 || th < 1)
        return;
    const bool wide = PictureKernels::wide();
    if (tw == 2 * sw && th == 2 * sh)
    {
        scaleUpDouble(source, sw, sh, sourceStride, target, targetStride, wide);
        return;
    }
    const auto axis = [](int sourceSize, int targetSize, int i)
    {
        int64_t s = (int64_t(sourceSize) * 256 * (2 * i + 1)) / (2 * int64_t(targetSize)) - 128;
        s = std::clamp<int64_t>(s, 0, int64_t(sourceSize - 1) * 256);
        const int i0 = int(s / 256);
        return Axis{i0, std::min(i0 + 1, sourceSize - 1), int(s % 256)};
    };
    columns.resize(size_t(tw));
    for (int i = 0; i < tw; ++i)
        columns[size_t(i)] = axis(sw, tw, i);
    // Each source row blended across once into a kept row of the target's width (several target rows
    // read the same two source rows); the rows are then blended down with plain loops the compiler
    // vectorises. Every product fits in 32 bits and every sum is positive, so the shift is the division
    // by 65536 and the pixels come out as before to the bit.
    const size_t values = size_t(tw) * 4;
    for (auto& row : across)
        row.resize(values);
    int held[2] = {-1, -1};
    const auto blendAcross = [&](int sourceRow, std::vector<int32_t>& into)
    {
        const uint8_t* r = source + size_t(sourceRow) * size_t(sourceStride);
        for (int i = 0; i < tw; ++i)
        {
            const Axis& c = columns[size_t(i)];
            const uint8_t* a = r + size_t(c.i0) * 4;
            const uint8_t* b = r + size_t(c.i1) * 4;
            for (int k = 0; k < 4; ++k)
                into[size_t(i) * 4 + size_t(k)] = int32_t(a[k]) * (256 - c.f) + int32_t(b[k]) * c.f;
        }
    };
    const auto rowFor = [&](int sourceRow) -> const int32_t*
    {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sourceRow)
                return across[k].data();
        // Rows go down the source, so the row held longer is the one no longer needed.
        const int slot = held[0] < held[1] ? 0 : 1;
        blendAcross(sourceRow, across[slot]);
        held[slot] = sourceRow;
        return across[slot].data();
    };
    for (int j = 0; j < th; ++j)
    {
        const Axis row = axis(sh, th, j);
        // The rows go down (i0 never falls), so fetching the lower row replaces only a row above both.
        const int32_t* top = rowFor(row.i0);
        const int32_t* bottom = rowFor(row.i1);
        uint8_t* out = target + size_t(j) * size_t(targetStride);
        const int32_t wt = 256 - row.f, wb = row.f;
        const size_t done = wide ? blendDownWide(top, bottom, wt, wb, out, values) : 0;
        for (size_t v = done; v < values; ++v)
            out[v] = uint8_t((top[v] * wt + bottom[v] * wb + 32768) >> 16);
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
        pending.header = chunk.withoutTiles();
    }
    const int64_t t0 = nowMicros();
    if (helper != nullptr)
        failed += helper->decode(decompressor, chunk.tiles, pixels, stride);
    else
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
