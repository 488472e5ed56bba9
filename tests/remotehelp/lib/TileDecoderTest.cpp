#include "PictureKernelForms.h"
#include "TestPictures.h"
#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/TileDecoder.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace norvex::veyra::help;

TEST(ScaleUpBilinear, TakesEachPixelFromTheSourcePositionOfItsCentre)
{
    const uint8_t two[8] = {0, 0, 0, 0, 255, 0, 0, 0};
    uint8_t four[16] = {};
    scaleUpBilinear(two, 2, 1, 8, four, 4, 1, 16);
    EXPECT_EQ(four[0], 0);
    EXPECT_EQ(four[4], 64);
    EXPECT_EQ(four[8], 191);
    EXPECT_EQ(four[12], 255);

    const uint8_t one[4] = {10, 20, 30, 40};
    std::vector<uint8_t> big(7 * 5 * 4);
    scaleUpBilinear(one, 1, 1, 4, big.data(), 7, 5, 28);
    for (size_t i = 0; i < big.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(big.begin() + long(i), big.begin() + long(i) + 4),
                  (std::vector<uint8_t>{10, 20, 30, 40}));
}

namespace
{
/** Each target pixel straight from its definition: the source position of its centre in 1/256 of a pixel,
    edges repeated, the four neighbours weighted and rounded. */
std::vector<uint8_t> scaledByDefinition(const std::vector<uint8_t>& source, int sw, int sh, int sourceStride,
                                        int tw, int th, int targetStride)
{
    const auto at = [](int sourceSize, int targetSize, int i, int& i0, int& i1, int& f)
    {
        int64_t s = (int64_t(sourceSize) * 256 * (2 * i + 1)) / (2 * int64_t(targetSize)) - 128;
        s = std::clamp<int64_t>(s, 0, int64_t(sourceSize - 1) * 256);
        i0 = int(s / 256);
        i1 = std::min(i0 + 1, sourceSize - 1);
        f = int(s % 256);
    };
    std::vector<uint8_t> out(size_t(targetStride) * size_t(th), 0);
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i)
        {
            int y0, y1, fy, x0, x1, fx;
            at(sh, th, j, y0, y1, fy);
            at(sw, tw, i, x0, x1, fx);
            for (int b = 0; b < 4; ++b)
            {
                const auto p = [&](int x, int y)
                { return int64_t(source[size_t(y * sourceStride + x * 4 + b)]); };
                const int64_t v = ((p(x0, y0) * (256 - fx) + p(x1, y0) * fx) * (256 - fy) +
                                   (p(x0, y1) * (256 - fx) + p(x1, y1) * fx) * fy + 32768) /
                                  65536;
                out[size_t(j * targetStride + i * 4 + b)] = uint8_t(v);
            }
        }
    return out;
}
} // namespace

// Guards the scaler's faster forms, plain and wide alike: every pixel as its definition gives it, for a
// half-size picture scaled back up (even and odd sizes, exactly twice and not), other ratios and padded
// rows, with widths on either side of the wide loops' steps.
TEST(ScaleUpBilinear, GivesEveryPixelOfItsDefinitionInEveryForm)
{
    struct Case
    {
        int sw, sh, tw, th, padding;
    };
    for (const auto form : PictureKernelForms::available())
        for (const auto& c : std::vector<Case>{{700, 400, 1400, 800, 0},
                                               {13, 9, 25, 17, 0},
                                               {5, 3, 17, 11, 12},
                                               {1, 4, 3, 9, 4},
                                               {64, 32, 128, 64, 8},
                                               {37, 5, 74, 10, 4},
                                               {4, 3, 8, 6, 0},
                                               {5, 2, 10, 4, 4},
                                               {3, 2, 7, 5, 0},
                                               {1, 1, 2, 2, 0},
                                               {2, 7, 4, 14, 8}})
        {
            const PictureKernelForms::Use use(form.wide);
            const int sourceStride = c.sw * 4 + c.padding, targetStride = c.tw * 4 + c.padding;
            std::vector<uint8_t> source(size_t(sourceStride) * size_t(c.sh));
            uint32_t seed = 12345u + uint32_t(c.sw);
            for (auto& v : source)
                v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
            std::vector<uint8_t> target(size_t(targetStride) * size_t(c.th), 0);
            scaleUpBilinear(source.data(), c.sw, c.sh, sourceStride, target.data(), c.tw, c.th, targetStride);
            const auto expected =
                scaledByDefinition(source, c.sw, c.sh, sourceStride, c.tw, c.th, targetStride);
            EXPECT_EQ(target, expected)
                << form.name << ": " << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th;
        }
}

// Guards against a decoder that allocates its rows for every half-size tile: once it has scaled up the
// largest tile, a kept scaler scales that one and smaller ones, exactly twice and not, without allocating.
TEST(ScaleUpBilinear, AKeptScalerAllocatesNothingAfterItsLargestTile)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "this build does not count allocations";
    struct Case
    {
        int sw, sh, tw, th;
    };
    const Case cases[] = {{128, 64, 256, 128}, {128, 64, 255, 127}, {60, 20, 120, 40}, {7, 5, 31, 9}};
    std::vector<uint8_t> source(128 * 64 * 4, 77), target(256 * 128 * 4);
    for (const auto form : PictureKernelForms::available())
    {
        const PictureKernelForms::Use use(form.wide);
        BilinearScaler scaler;
        scaler.scaleUp(source.data(), 128, 64, 128 * 4, target.data(), 256, 128, 256 * 4);
        scaler.scaleUp(source.data(), 128, 64, 128 * 4, target.data(), 255, 127, 256 * 4);
        for (const Case& c : cases)
        {
            const AllocationCounter counter;
            scaler.scaleUp(source.data(), c.sw, c.sh, 128 * 4, target.data(), c.tw, c.th, 256 * 4);
            EXPECT_EQ(counter.count(), 0)
                << form.name << ": " << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th;
        }
    }
}

namespace
{

/** Encodes the whole picture at one rung and decodes every tile into a fresh buffer. */
std::vector<uint8_t> roundTrip(const std::vector<uint8_t>& source, int w, int h, int rung,
                               int* failed = nullptr)
{
    FrameEncoder encoder(85, 2);
    const QualityRung& row = qualityRungs[rung];
    encoder.configure({row.quality, row.chroma444, row.half ? 2 : 1});
    const auto result = encoder.encode({source.data(), w, h, w * 4}, nullptr);
    FrameChunk chunk;
    chunk.frame = 1;
    chunk.width = uint16_t(w);
    chunk.height = uint16_t(h);
    chunk.tileTotal = uint16_t(result.tiles.size());
    chunk.tiles = result.tiles;
    std::vector<uint8_t> out(source.size(), 0);
    TileDecoder decoder;
    EXPECT_TRUE(decoder.apply(chunk, 1000, out.data(), w * 4).done);
    if (failed != nullptr)
        *failed = decoder.failedTiles();
    return out;
}

} // namespace

TEST(TileDecoder, ARenderedConsoleComesBackWithinTheRungsError)
{
    const int w = 700, h = 420;
    const auto source = helptest::renderConsole(w, h, 0.3);
    struct Case
    {
        int rung;
        double minPsnr, maxMeanError;
    };
    // Measured here: rung 0 about 42 dB, rung 2 about 39.6, rung 6 about 30.4, rung 8 (half size) about 25.3.
    for (const Case& c : {Case{0, 40, 1.5}, Case{2, 37, 2.2}, Case{6, 28, 4.5}, Case{8, 23, 8}})
    {
        int failed = -1;
        const auto out = roundTrip(source, w, h, c.rung, &failed);
        EXPECT_EQ(failed, 0);
        const double p = helptest::psnr(source.data(), w * 4, out.data(), w * 4, w, h);
        const double e = helptest::meanAbsError(source.data(), w * 4, out.data(), w * 4, w, h);
        EXPECT_GT(p, c.minPsnr) << "rung " << c.rung;
        EXPECT_LT(e, c.maxMeanError) << "rung " << c.rung;
        std::printf("rung %d: PSNR %.1f dB, mean error %.2f\n", c.rung, p, e);
    }
}

namespace
{

/** The tiles decoded one by one by libturbojpeg alone with the decoder's flags, each at its own size into
    a buffer of its own, a smaller image scaled up to its rectangle by the definition, then copied into
    place. */
void decodePlainly(const std::vector<Tile>& tiles, std::vector<uint8_t>& surface, int stride)
{
    tjhandle handle = tjInitDecompress();
    ASSERT_NE(handle, nullptr);
    for (const Tile& t : tiles)
    {
        int w = 0, h = 0, subsampling = 0, colours = 0;
        ASSERT_EQ(tjDecompressHeader3(handle, t.jpeg.data(), t.jpeg.size(), &w, &h, &subsampling, &colours),
                  0);
        std::vector<uint8_t> image(size_t(w) * size_t(h) * 4);
        ASSERT_EQ(tjDecompress2(handle, t.jpeg.data(), t.jpeg.size(), image.data(), w, w * 4, h, TJPF_BGRA,
                                TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE),
                  0);
        if (w != t.width || h != t.height)
            image = scaledByDefinition(image, w, h, w * 4, t.width, t.height, t.width * 4);
        for (int y = 0; y < t.height; ++y)
            std::memcpy(&surface[size_t(t.y + y) * size_t(stride) + size_t(t.x) * 4],
                        &image[size_t(y) * t.width * 4], size_t(t.width) * 4);
    }
    tjDestroy(handle);
}

} // namespace

// Guards the decoder's faster forms (straight into the surface, a half-size image scaled up by its own
// path when it is exactly half): a window's first picture and then its changes, its meters moved and a
// pixel in its bottom-right corner, come out byte for byte as a plain decode gives them, at full and half
// size, at sizes that are and are not a multiple of the tile.
TEST(TileDecoder, AWindowAndItsChangesComeOutAsAPlainDecodeGivesThemInEveryForm)
{
    struct Case
    {
        int width, height, rung;
    };
    for (const auto form : PictureKernelForms::available())
        for (const Case& c : {Case{1400, 800, 2}, Case{1400, 800, 8}, Case{1401, 803, 7}, Case{1401, 803, 4},
                              Case{77, 45, 8}})
        {
            const PictureKernelForms::Use use(form.wide);
            const int stride = c.width * 4;
            std::vector<uint8_t> pictures[2] = {helptest::renderConsole(c.width, c.height, 0.2),
                                                helptest::renderConsole(c.width, c.height, 0.3)};
            pictures[1][size_t(stride) * size_t(c.height) - 3] ^= 0x40;
            FrameEncoder encoder(85, 2);
            const QualityRung& row = qualityRungs[c.rung];
            encoder.configure({row.quality, row.chroma444, row.half ? 2 : 1});
            std::vector<uint8_t> surface(pictures[0].size(), 0), expected = surface;
            TileDecoder decoder;
            for (uint32_t frame = 0; frame < 2; ++frame)
            {
                FrameChunk chunk;
                chunk.frame = frame + 1;
                chunk.width = uint16_t(c.width);
                chunk.height = uint16_t(c.height);
                chunk.tiles =
                    encoder.encode({pictures[frame].data(), c.width, c.height, stride}, nullptr).tiles;
                chunk.tileTotal = uint16_t(chunk.tiles.size());
                ASSERT_FALSE(chunk.tiles.empty());
                EXPECT_TRUE(decoder.apply(chunk, 0, surface.data(), stride).done);
                decodePlainly(chunk.tiles, expected, stride);
                const auto differ = std::mismatch(surface.begin(), surface.end(), expected.begin());
                const auto at = size_t(differ.first - surface.begin());
                EXPECT_EQ(at, surface.size())
                    << form.name << ": " << c.width << " x " << c.height << " at rung " << c.rung
                    << ", frame " << frame << ": first difference at pixel " << at % size_t(stride) / 4
                    << ", " << at / size_t(stride);
            }
            EXPECT_EQ(decoder.failedTiles(), 0);
        }
}

TEST(TileDecoder, HalfSizeTilesAreScaledBackToTheirRectangle)
{
    for (auto [w, h] : {std::pair{256, 128}, std::pair{255, 127}})
    {
        std::vector<uint8_t> source(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint8_t* q = source.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                q[0] = uint8_t(x);
                q[1] = uint8_t(y * 2);
                q[2] = 128;
                q[3] = 255;
            }
        const auto out = roundTrip(source, w, h, 7);
        EXPECT_LT(helptest::meanAbsError(source.data(), w * 4, out.data(), w * 4, w, h), 4.0)
            << w << "x" << h;
    }
}

TEST(TileDecoder, AFrameSentInTwoChunksCompletesWithTheSecondAndSumsItsFigures)
{
    FrameEncoder encoder(85, 1);
    const auto source = helptest::renderConsole(256 * 5, 128, 0);
    const auto r = encoder.encode({source.data(), 256 * 5, 128, 256 * 5 * 4}, nullptr);
    ASSERT_EQ(r.tiles.size(), 5u);
    FrameChunk a;
    a.frame = 9;
    a.width = 256 * 5;
    a.height = 128;
    a.tileTotal = 5;
    FrameChunk b = a;
    a.tiles.assign(r.tiles.begin(), r.tiles.begin() + 3);
    b.firstIndex = 3;
    b.tiles.assign(r.tiles.begin() + 3, r.tiles.end());
    std::vector<uint8_t> out(source.size());
    TileDecoder decoder;
    EXPECT_FALSE(decoder.apply(a, 100, out.data(), 256 * 5 * 4).done);
    const auto done = decoder.apply(b, 50, out.data(), 256 * 5 * 4);
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.bytes, 150);
    EXPECT_EQ(done.header.frame, 9u);
    EXPECT_GE(done.decodeMicros, 0);
}

TEST(TileDecoder, ATileLargerThanItsRectangleOrUnreadableCountsAsFailedAndTheRestIsDecoded)
{
    FrameEncoder small(85, 1);
    const auto wide = helptest::renderConsole(300, 100, 0);
    const auto fits = helptest::renderConsole(256, 128, 0);
    const auto r256 = small.encode({fits.data(), 256, 128, 1024}, nullptr);
    ASSERT_EQ(r256.tiles.size(), 1u);
    FrameChunk chunk;
    chunk.width = 512;
    chunk.height = 128;
    chunk.tileTotal = 3;
    Tile tooBig;
    tooBig.width = 256;
    tooBig.height = 128;
    JpegCompressor compressor(85, true);
    ASSERT_TRUE(compressor.compress({wide.data(), 300, 100, 1200}, {0, 0, 300, 100}, &tooBig.jpeg, 1));
    Tile garbage;
    garbage.x = 0;
    garbage.width = 32;
    garbage.height = 32;
    garbage.jpeg = {1, 2, 3, 4};
    Tile good = r256.tiles[0];
    good.x = 256;
    chunk.tiles = {tooBig, garbage, good};
    std::vector<uint8_t> out(512 * 128 * 4, 0);
    TileDecoder decoder;
    EXPECT_TRUE(decoder.apply(chunk, 10, out.data(), 512 * 4).done);
    EXPECT_EQ(decoder.failedTiles(), 2);
    EXPECT_EQ(out[0], 0) << "a failed tile leaves its area as it was";
    EXPECT_LT(helptest::meanAbsError(fits.data(), 1024, out.data() + 256 * 4, 512 * 4, 256, 128), 3.0);
}

// Guards the size read ahead of the library, which decides between decoding in place, scaling up and
// refusing: it finds the frame header past whatever segments and fill bytes the library itself reads past,
// so such a tile still decodes as before, and it gives up where the bytes end or the image data comes first.
TEST(JpegFrameSize, FindsTheFrameHeaderPastEverySegmentBeforeItOrGivesUp)
{
    FrameEncoder encoder(85, 1);
    const auto picture = helptest::renderConsole(256, 128, 0);
    const auto tiles = encoder.encode({picture.data(), 256, 128, 1024}, nullptr).tiles;
    ASSERT_EQ(tiles.size(), 1u);
    const std::vector<uint8_t>& plain = tiles[0].jpeg;
    const std::vector<uint8_t> frameMarker = {0xff, 0xc0};
    const auto frameAt = size_t(
        std::search(plain.begin(), plain.end(), frameMarker.begin(), frameMarker.end()) - plain.begin());
    ASSERT_LT(frameAt, plain.size());

    // After the start marker: a comment, an application segment and fill bytes before the next marker.
    const std::vector<uint8_t> segments = {0xff, 0xfe, 0x00, 0x05, 'a',  'b',  'c', 0xff,
                                           0xe1, 0x00, 0x04, 0xc0, 0xd9, 0xff, 0xff};
    std::vector<uint8_t> padded(plain.begin(), plain.begin() + 2);
    padded.insert(padded.end(), segments.begin(), segments.end());
    padded.insert(padded.end(), plain.begin() + 2, plain.end());

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool found;
    };
    const std::vector<uint8_t> sosFirst = {0xff, 0xd8, 0xff, 0xda, 0x00, 0x02, 0xff, 0xc0, 0x00, 0x0b,
                                           0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00};
    for (const Case& c :
         {Case{"as sent", plain, true}, Case{"with segments before", padded, true},
          Case{"cut inside the frame header",
               std::vector<uint8_t>(plain.begin(), plain.begin() + long(frameAt) + 7), false},
          Case{"cut before the frame header",
               std::vector<uint8_t>(plain.begin(), plain.begin() + long(frameAt)), false},
          Case{"without its start marker", std::vector<uint8_t>(plain.begin() + 2, plain.end()), false},
          Case{"image data first", sosFirst, false}})
    {
        int width = -1, height = -1;
        EXPECT_EQ(jpegFrameSize(c.bytes.data(), c.bytes.size(), width, height), c.found) << c.name;
        if (!c.found)
            continue;
        EXPECT_EQ(width, 256) << c.name;
        EXPECT_EQ(height, 128) << c.name;
        // The library reads the same header: the tile decodes as the plain one does.
        std::vector<uint8_t> ours(256 * 128 * 4, 0), reference = ours;
        JpegDecompressor decompressor;
        ASSERT_TRUE(
            decompressor.decodeInto(c.bytes.data(), c.bytes.size(), ours.data(), 1024, 0, 0, 256, 128))
            << c.name;
        tjhandle library = tjInitDecompress();
        ASSERT_EQ(tjDecompress2(library, plain.data(), plain.size(), reference.data(), 0, 1024, 0, TJPF_BGRA,
                                TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE),
                  0);
        tjDestroy(library);
        EXPECT_TRUE(ours == reference) << c.name;
    }
}
