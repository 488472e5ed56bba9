#include "remotehelp/lib/FrameEncoder.h"

#include "remotehelp/lib/PictureKernels.h"
#include "remotehelp/lib/TurboJpeg.h"

#include <turbojpeg.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>

namespace norvex::veyra::help
{
namespace
{
#if defined(__x86_64__) || defined(__i386__)
/** 128 bytes a step on AVX2, then 32, up to the first byte that differs: its offset, or where the whole
    steps end. Only intrinsics inside, as any inline library code compiled here for AVX2 could be chosen
    by the linker for every caller. */
__attribute__((target("avx2"))) inline __m256i sameBytes(const uint8_t* a, const uint8_t* b) noexcept
{
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
}

__attribute__((target("avx2"))) size_t firstDifferenceWide(const uint8_t* a, const uint8_t* b,
                                                           size_t count) noexcept
{
    size_t i = 0;
    for (; i + 128 <= count; i += 128)
    {
        const __m256i same[4] = {sameBytes(a + i, b + i), sameBytes(a + i + 32, b + i + 32),
                                 sameBytes(a + i + 64, b + i + 64), sameBytes(a + i + 96, b + i + 96)};
        const __m256i all =
            _mm256_and_si256(_mm256_and_si256(same[0], same[1]), _mm256_and_si256(same[2], same[3]));
        if (_mm256_movemask_epi8(all) == -1)
            continue;
        for (size_t k = 0;; ++k)
        {
            const auto bits = uint32_t(_mm256_movemask_epi8(same[k]));
            if (bits != 0xffffffffu)
                return i + 32 * k + size_t(__builtin_ctz(~bits));
        }
    }
    for (; i + 32 <= count; i += 32)
    {
        const auto bits = uint32_t(_mm256_movemask_epi8(sameBytes(a + i, b + i)));
        if (bits != 0xffffffffu)
            return i + size_t(__builtin_ctz(~bits));
    }
    return i;
}

#else
size_t firstDifferenceWide(const uint8_t*, const uint8_t*, size_t) noexcept
{
    return 0;
}

#endif

/** The plain form: the library's comparison a block at a time, which tells an equal block fastest, and
    only in the block that differs, while it is still in the cache, the search for the byte. */
size_t firstDifferencePlain(const uint8_t* a, const uint8_t* b, size_t count) noexcept
{
    constexpr size_t block = 1024;
    size_t i = 0;
    while (i < count)
    {
        const size_t n = std::min(block, count - i);
        if (std::memcmp(a + i, b + i, n) != 0)
            break;
        i += n;
    }
    for (; i + 8 <= count; i += 8)
    {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            break;
    }
    return i;
}

/** The offset of the first byte that differs, or count when none does. Each byte is read once from memory:
    a row that differs is searched in the same pass that finds it different. */
size_t firstDifference(const uint8_t* a, const uint8_t* b, size_t count, bool wide) noexcept
{
    size_t i = wide ? firstDifferenceWide(a, b, count) : firstDifferencePlain(a, b, count);
    while (i < count && a[i] == b[i])
        ++i;
    return i;
}
} // namespace

JpegCompressor::JpegCompressor(int quality, bool chroma444) : full(chroma444)
{
    handle = tj3::tj3Init(tj3::TJINIT_COMPRESS);
    q = std::clamp(quality, 1, 100);
    tj3::tj3Set(handle, tj3::TJPARAM_QUALITY, q);
    tj3::tj3Set(handle, tj3::TJPARAM_SUBSAMP, full ? TJSAMP_444 : TJSAMP_420);
    tj3::tj3Set(handle, tj3::TJPARAM_FASTDCT, 1);
}

JpegCompressor::~JpegCompressor()
{
    tj3::tj3Destroy(handle);
}

void JpegCompressor::setQuality(int quality)
{
    q = std::clamp(quality, 1, 100);
    tj3::tj3Set(handle, tj3::TJPARAM_QUALITY, q);
}

void JpegCompressor::setChroma444(bool on)
{
    full = on;
    tj3::tj3Set(handle, tj3::TJPARAM_SUBSAMP, full ? TJSAMP_444 : TJSAMP_420);
}

bool JpegCompressor::compress(const PixelView& view, const Rect& piece, std::vector<uint8_t>* out, int scale)
{
    if (handle == nullptr || out == nullptr || piece.width < 1 || piece.height < 1)
        return false;
    const uint8_t* source = view.pixels + size_t(piece.y) * size_t(view.stride) + size_t(piece.x) * 4;
    int width = piece.width, height = piece.height, stride = view.stride;
    if (scale == 2)
    {
        const int w2 = (width + 1) / 2, h2 = (height + 1) / 2;
        scratch.resize(size_t(w2) * size_t(h2) * 4);
        for (int j = 0; j < h2; ++j)
        {
            const uint8_t* r0 = source + size_t(2 * j) * size_t(stride);
            const uint8_t* r1 = source + size_t(std::min(2 * j + 1, height - 1)) * size_t(stride);
            uint8_t* o = scratch.data() + size_t(j) * size_t(w2) * 4;
            for (int i = 0; i < w2; ++i)
            {
                const size_t c0 = size_t(2 * i) * 4, c1 = size_t(std::min(2 * i + 1, width - 1)) * 4;
                for (int b = 0; b < 4; ++b)
                    o[size_t(i) * 4 + size_t(b)] = uint8_t((r0[c0 + size_t(b)] + r0[c1 + size_t(b)] +
                                                            r1[c0 + size_t(b)] + r1[c1 + size_t(b)] + 2) /
                                                           4);
            }
        }
        source = scratch.data();
        width = w2;
        height = h2;
        stride = w2 * 4;
    }
    uint8_t* jpeg = nullptr;
    size_t size = 0;
    const bool ok = tj3::tj3Compress8(handle, source, width, stride, height, TJPF_BGRA, &jpeg, &size) == 0;
    if (ok)
        out->assign(jpeg, jpeg + size);
    tj3::tj3Free(jpeg);
    return ok;
}

std::vector<Rect> findChangedRects(const PixelView* previous, const PixelView& current, int tile,
                                   int maxWidth, int maxHeight)
{
    std::vector<Rect> result;
    const int W = current.width, H = current.height;
    if (W < 1 || H < 1 || tile < 1)
        return result;
    const int cols = (W + tile - 1) / tile, rows = (H + tile - 1) / tile;
    const bool all = previous == nullptr || previous->width != W || previous->height != H;
    std::vector<uint8_t> changed(size_t(cols) * size_t(rows), all ? 1 : 0);
    // Row by row, as the pictures lie in memory: each pixel row is compared from its start to its first
    // difference, whose tile is then marked, and on from the next tile not yet marked, so a row that is
    // the same as before (most of them, as a window changes in a few places) is one comparison, and the
    // tiles already found changed are not read again.
    const bool wide = PictureKernels::wide();
    if (!all)
        for (int r = 0; r < rows; ++r)
        {
            uint8_t* flags = changed.data() + size_t(r) * size_t(cols);
            int unchanged = cols;
            for (int y = r * tile; y < std::min(r * tile + tile, H) && unchanged > 0; ++y)
            {
                const uint8_t* a = previous->pixels + size_t(y) * size_t(previous->stride);
                const uint8_t* b = current.pixels + size_t(y) * size_t(current.stride);
                for (int c = 0; c < cols;)
                {
                    if (flags[c] != 0)
                    {
                        ++c;
                        continue;
                    }
                    // Until a tile of the row is found changed, the run is the whole row.
                    int end = unchanged == cols ? cols : c + 1;
                    while (end < cols && flags[end] == 0)
                        ++end;
                    const size_t from = size_t(c) * size_t(tile) * 4,
                                 to = size_t(std::min(end * tile, W)) * 4;
                    const size_t at = from + firstDifference(a + from, b + from, to - from, wide);
                    if (at == to)
                    {
                        c = end;
                        continue;
                    }
                    const int hit = int(at / (size_t(tile) * 4));
                    flags[hit] = 1;
                    --unchanged;
                    c = hit + 1;
                }
            }
        }

    // Runs of each tile row, merged downwards only with a rectangle of exactly the same columns.
    std::vector<Rect> finished, open;
    for (int r = 0; r < rows; ++r)
    {
        std::vector<Rect> next;
        for (int c = 0; c < cols;)
        {
            if (!changed[size_t(r) * size_t(cols) + size_t(c)])
            {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols && changed[size_t(r) * size_t(cols) + size_t(end)])
                ++end;
            const Rect run{c, r, end - c, 1};
            const auto above =
                std::find_if(open.begin(), open.end(),
                             [&](const Rect& o) { return o.x == run.x && o.width == run.width; });
            if (above != open.end())
            {
                Rect grown = *above;
                open.erase(above);
                ++grown.height;
                next.push_back(grown);
            }
            else
                next.push_back(run);
            c = end;
        }
        finished.insert(finished.end(), open.begin(), open.end());
        open.swap(next);
    }
    finished.insert(finished.end(), open.begin(), open.end());

    for (const Rect& t : finished)
    {
        const int x = tile * t.x, y = tile * t.y;
        const int w = std::min(tile * (t.x + t.width), W) - x, h = std::min(tile * (t.y + t.height), H) - y;
        for (int dy = 0; dy < h; dy += maxHeight)
            for (int dx = 0; dx < w; dx += maxWidth)
                result.push_back({x + dx, y + dy, std::min(maxWidth, w - dx), std::min(maxHeight, h - dy)});
    }
    return result;
}

FrameEncoder::FrameEncoder(int q, int workers) : quality(q)
{
    for (int k = 0; k < std::max(1, workers); ++k)
        compressors.push_back(std::make_unique<JpegCompressor>(q, true));
}

void FrameEncoder::configure(const Settings& s)
{
    const int32_t wantedScale = s.scale == 2 ? 2 : 1;
    if (s.quality != quality)
    {
        for (auto& c : compressors)
            c->setQuality(s.quality);
    }
    else if (s.chroma444 == chroma444 && wantedScale == scaleFactor)
        return;
    if (s.chroma444 != chroma444)
        for (auto& c : compressors)
            c->setChroma444(s.chroma444);
    quality = s.quality;
    chroma444 = s.chroma444;
    scaleFactor = wantedScale;
}

void FrameEncoder::forgetPrevious()
{
    previousKept = false;
}

FrameEncoder::Result FrameEncoder::encode(const PixelView& view, const std::vector<Rect>* hints)
{
    const int64_t t0 = nowMicros();
    Result result;
    const int W = view.width, H = view.height;
    if (W < 1 || H < 1 || view.pixels == nullptr)
        return result;
    const bool usable = previousKept && previousWidth == W && previousHeight == H;
    const PixelView before{previous.data(), previousWidth, previousHeight, previousWidth * 4};
    std::vector<Rect> pieces;
    if (usable && hints != nullptr)
    {
        for (const Rect& hint : *hints)
        {
            const int x0 = std::max(hint.x, 0), y0 = std::max(hint.y, 0);
            const int x1 = std::min(hint.x + hint.width, W), y1 = std::min(hint.y + hint.height, H);
            if (x0 >= x1 || y0 >= y1)
                continue;
            const PixelView a{before.pixels + size_t(y0) * size_t(before.stride) + size_t(x0) * 4, x1 - x0,
                              y1 - y0, before.stride};
            const PixelView b{view.pixels + size_t(y0) * size_t(view.stride) + size_t(x0) * 4, x1 - x0,
                              y1 - y0, view.stride};
            for (Rect r : findChangedRects(&a, b, tileSize, maxPieceWidth, maxPieceHeight))
            {
                r.x += x0;
                r.y += y0;
                pieces.push_back(r);
            }
        }
    }
    else
    {
        pieces = findChangedRects(usable ? &before : nullptr, view, tileSize, maxPieceWidth, maxPieceHeight);
        if (!usable)
        {
            // A forgotten picture of the same size leaves its buffer to be filled again, not cleared.
            if (previous.size() != size_t(W) * size_t(H) * 4)
            {
                previous.clear();
                previous.resize(size_t(W) * size_t(H) * 4);
            }
            previousKept = true;
            previousWidth = W;
            previousHeight = H;
        }
    }
    const int64_t t1 = nowMicros();
    result.diffMicros = int32_t(t1 - t0);

    result.tiles.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        result.tiles[i].x = uint16_t(pieces[i].x);
        result.tiles[i].y = uint16_t(pieces[i].y);
        result.tiles[i].width = uint16_t(pieces[i].width);
        result.tiles[i].height = uint16_t(pieces[i].height);
    }
    const size_t n = compressors.size();
    // Each piece is kept as the previous picture right after its compression, while it is still in the
    // cache; the pieces do not overlap, so the workers write apart.
    const auto work = [&](size_t k, size_t step)
    {
        for (size_t i = k; i < pieces.size(); i += step)
        {
            const Rect& p = pieces[i];
            compressors[k]->compress(view, p, &result.tiles[i].jpeg, scaleFactor);
            for (int y = p.y; y < p.y + p.height; ++y)
                std::memcpy(previous.data() + (size_t(y) * size_t(W) + size_t(p.x)) * 4,
                            view.pixels + size_t(y) * size_t(view.stride) + size_t(p.x) * 4,
                            size_t(p.width) * 4);
        }
    };
    if (n > 1 && pieces.size() >= 4)
    {
        std::vector<std::future<void>> tasks;
        for (size_t k = 1; k < n; ++k)
            tasks.push_back(std::async(std::launch::async, work, k, n));
        // Every task reads the view and writes the tiles: all are waited for before any error goes on.
        std::exception_ptr failure;
        try
        {
            work(0, n);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        for (auto& t : tasks)
        {
            try
            {
                t.get();
            }
            catch (...)
            {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    else
        work(0, 1);
    result.encodeMicros = int32_t(nowMicros() - t1);
    for (const Tile& t : result.tiles)
    {
        result.jpegBytes += int64_t(t.jpeg.size());
        result.pixelCount += int64_t(t.width) * t.height;
    }
    return result;
}

} // namespace norvex::veyra::help
