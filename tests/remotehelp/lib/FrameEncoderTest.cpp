#include "PictureKernelForms.h"
#include "TestPictures.h"
#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/TurboJpeg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

using namespace norvex::veyra::help;

namespace
{

struct Picture
{
    int width, height;
    std::vector<uint8_t> pixels;

    Picture(int w, int h, uint8_t fill = 40) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, fill) {}
    PixelView view() const { return {pixels.data(), width, height, width * 4}; }
    void poke(int x, int y, uint8_t v = 200) { pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 1] = v; }
};

std::vector<Rect> rects(const std::vector<Tile>& tiles)
{
    std::vector<Rect> out;
    for (const auto& t : tiles)
        out.push_back({t.x, t.y, t.width, t.height});
    return out;
}

/** The size of a JPEG file as the library reads its header. */
std::pair<int, int> jpegSize(const std::vector<uint8_t>& jpeg)
{
    auto* h = tj3::tj3Init(tj3::TJINIT_DECOMPRESS);
    std::pair<int, int> size{-1, -1};
    if (tj3::tj3DecompressHeader(h, jpeg.data(), jpeg.size()) == 0)
        size = {tj3::tj3Get(h, tj3::TJPARAM_JPEGWIDTH), tj3::tj3Get(h, tj3::TJPARAM_JPEGHEIGHT)};
    tj3::tj3Destroy(h);
    return size;
}

/** Column and row of every tile with a pixel that differs, pixel by pixel. */
std::set<std::pair<int, int>> tilesWithAChangedPixel(const PixelView& before, const PixelView& after,
                                                     int tile)
{
    std::set<std::pair<int, int>> tiles;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (std::memcmp(before.pixels + size_t(y) * size_t(before.stride) + size_t(x) * 4,
                            after.pixels + size_t(y) * size_t(after.stride) + size_t(x) * 4, 4) != 0)
                tiles.insert({x / tile, y / tile});
    return tiles;
}

/** Column and row of every tile the pieces cover; a tile in two pieces is a failure. */
std::set<std::pair<int, int>> tilesCovered(const std::vector<Rect>& pieces, int tile)
{
    std::set<std::pair<int, int>> tiles;
    for (const Rect& r : pieces)
        for (int ty = r.y / tile; ty < (r.y + r.height + tile - 1) / tile; ++ty)
            for (int tx = r.x / tile; tx < (r.x + r.width + tile - 1) / tile; ++tx)
                if (!tiles.insert({tx, ty}).second)
                    ADD_FAILURE() << "tile " << tx << ", " << ty << " in two pieces";
    return tiles;
}

} // namespace

TEST(FindChangedRects, TheFirstPictureIsCutIntoPiecesOfAtMost256By128)
{
    Picture p(1400, 800);
    const auto pieces = findChangedRects(nullptr, p.view(), 32, 256, 128);
    ASSERT_EQ(pieces.size(), 42u);
    EXPECT_EQ(pieces[0], (Rect{0, 0, 256, 128}));
    EXPECT_EQ(pieces[5], (Rect{1280, 0, 120, 128}));
    EXPECT_EQ(pieces.back(), (Rect{1280, 768, 120, 32}));
}

TEST(FindChangedRects, ChangedTilesMergeOnlyWithARectangleOfTheSameColumns)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> pokes;
        std::vector<Rect> expected;
    };
    const std::vector<Case> cases = {
        {"one pixel", {{100, 40}}, {{96, 32, 32, 32}}},
        {"bottom-right tile cut at the edge", {{1399, 799}}, {{1376, 768, 24, 32}}},
        {"two stacked tiles", {{40, 40}, {40, 70}}, {{32, 32, 32, 64}}},
        {"three over two from the same column",
         {{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}},
         {{0, 0, 96, 32}, {0, 32, 64, 32}}},
        {"identical picture", {}, {}},
    };
    for (const auto& c : cases)
    {
        Picture before(1400, 800), after(1400, 800);
        for (auto [x, y] : c.pokes)
            after.poke(x, y);
        const PixelView b = before.view();
        EXPECT_EQ(findChangedRects(&b, after.view(), 32, 256, 128), c.expected) << c.what;
    }
}

// The tiles found changed are exactly those with a pixel that differs, in the plain form and the wide one
// alike, however the changes fall (several in one tile row, on tile edges, in any byte of a pixel, in the
// part of a row the wide steps leave over) and whatever lies in the rows' padding.
TEST(FindChangedRects, FindsExactlyTheTilesWithAChangedPixelInEveryForm)
{
    constexpr int w = 1400, h = 800, tile = 32, stride = w * 4 + 24;
    for (const auto form : PictureKernelForms::available())
    {
        const PictureKernelForms::Use use(form.wide);
        std::mt19937 random(7);
        for (int round = 0; round < 40; ++round)
        {
            std::vector<uint8_t> before(size_t(stride) * h, 40), after = before;
            // The padding after each row differs and must count for nothing.
            for (int y = 0; y < h; ++y)
                after[size_t(y) * stride + size_t(w) * 4 + 5] = 99;
            const int changes = int(random() % 12);
            for (int k = 0; k < changes; ++k)
            {
                const int x = int(random() % w), y = int(random() % h), byte = int(random() % 4);
                after[size_t(y) * stride + size_t(x) * 4 + size_t(byte)] ^= 0x10;
            }
            const PixelView b{before.data(), w, h, stride}, a{after.data(), w, h, stride};
            const auto found = tilesCovered(findChangedRects(&b, a, tile, 256, 128), tile);
            const auto expected = tilesWithAChangedPixel(b, a, tile);
            EXPECT_EQ(found, expected) << form.name << ", round " << round;
        }
    }
}

// The same on pictures of a console, rows padded differently in the two, at sizes that are no multiple of
// the tile: its meters and a knob moving, and single pixels in the last row and column.
TEST(FindChangedRects, FindsExactlyTheTilesWithAChangedPixelOfAConsoleInEveryForm)
{
    struct Case
    {
        int width, height;
        double later;
        std::vector<std::pair<int, int>> pokes;
    };
    const std::vector<Case> cases = {
        {1400, 800, 0.1, {}},           {1401, 803, 0.1, {}},         {1401, 803, 0.0, {{1400, 802}}},
        {1401, 803, 0.0, {{1400, 5}}},  {1401, 803, 0.0, {{7, 802}}}, {45, 33, 0.0, {{44, 32}}},
        {1400, 800, 0.0, {{1399, 799}}}};
    for (const auto form : PictureKernelForms::available())
        for (const Case& c : cases)
        {
            const PictureKernelForms::Use use(form.wide);
            const auto first = helptest::renderConsole(c.width, c.height, 0.0);
            auto second = helptest::renderConsole(c.width, c.height, c.later);
            for (auto [x, y] : c.pokes)
                second[(size_t(y) * size_t(c.width) + size_t(x)) * 4 + 2] ^= 1;
            const int beforeStride = c.width * 4 + 16, afterStride = c.width * 4 + 44;
            std::vector<uint8_t> before(size_t(beforeStride) * size_t(c.height), 1),
                after(size_t(afterStride) * size_t(c.height), 2);
            for (int y = 0; y < c.height; ++y)
            {
                std::memcpy(&before[size_t(y) * size_t(beforeStride)],
                            &first[size_t(y) * size_t(c.width) * 4], size_t(c.width) * 4);
                std::memcpy(&after[size_t(y) * size_t(afterStride)], &second[size_t(y) * size_t(c.width) * 4],
                            size_t(c.width) * 4);
            }
            const PixelView b{before.data(), c.width, c.height, beforeStride},
                a{after.data(), c.width, c.height, afterStride};
            const auto expected = tilesWithAChangedPixel(b, a, 32);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(tilesCovered(findChangedRects(&b, a, 32, 256, 128), 32), expected)
                << form.name << ": " << c.width << " x " << c.height << ", " << c.pokes.size()
                << " pixels poked";
        }
}

TEST(HelpFrameEncoder, SendsTheFirstPictureWholeThenOnlyWhatChanged)
{
    FrameEncoder encoder(85, 2);
    Picture p(1400, 800);
    const auto first = encoder.encode(p.view(), nullptr);
    EXPECT_EQ(first.tiles.size(), 42u);
    EXPECT_EQ(first.pixelCount, 1400 * 800);
    for (const auto& t : first.tiles)
        EXPECT_FALSE(t.jpeg.empty());
    EXPECT_EQ(encoder.encode(p.view(), nullptr).tiles.size(), 0u);
    p.poke(100, 40);
    EXPECT_EQ(rects(encoder.encode(p.view(), nullptr).tiles), (std::vector<Rect>{{96, 32, 32, 32}}));
    encoder.forgetPrevious();
    EXPECT_EQ(encoder.encode(p.view(), nullptr).tiles.size(), 42u);
    Picture smaller(640, 480);
    EXPECT_EQ(encoder.encode(smaller.view(), nullptr).tiles.size(), 3u * 4u);
}

TEST(HelpFrameEncoder, AForgottenPictureIsSentWholeAgainWithTheFilesOfAFreshEncoder)
{
    // Guards the buffer a forgotten picture leaves behind: it must neither hide a change nor alter a file.
    for (int workers : {1, 3})
    {
        Picture a(700, 300), b(700, 300);
        for (size_t i = 0; i < a.pixels.size(); ++i)
            a.pixels[i] = b.pixels[i] = uint8_t((i * 7 + i / 2800 * 13) % 251);
        b.poke(400, 200);
        FrameEncoder kept(85, workers), fresh(85, workers);
        kept.encode(a.view(), nullptr);
        kept.encode(b.view(), nullptr);
        kept.forgetPrevious();
        EXPECT_FALSE(kept.hasPrevious());
        const auto again = kept.encode(a.view(), nullptr);
        const auto first = fresh.encode(a.view(), nullptr);
        ASSERT_EQ(rects(again.tiles), rects(first.tiles)) << workers << " workers";
        JpegCompressor plain(85, true);
        for (size_t i = 0; i < again.tiles.size(); ++i)
        {
            const Tile& t = again.tiles[i];
            std::vector<uint8_t> expected;
            ASSERT_TRUE(plain.compress(a.view(), {t.x, t.y, t.width, t.height}, &expected, 1));
            EXPECT_EQ(t.jpeg, first.tiles[i].jpeg) << "tile " << i << ", " << workers << " workers";
            EXPECT_EQ(t.jpeg, expected) << "tile " << i << ", " << workers << " workers";
        }
        // The next picture is compared with the one sent again, not with what the buffer held before.
        const auto change = kept.encode(b.view(), nullptr);
        EXPECT_EQ(rects(change.tiles), (std::vector<Rect>{{384, 192, 32, 32}})) << workers << " workers";
        ASSERT_EQ(change.tiles.size(), 1u);
        EXPECT_EQ(change.tiles[0].jpeg, fresh.encode(b.view(), nullptr).tiles[0].jpeg);
    }
}

TEST(HelpFrameEncoder, HintsLimitWhatIsExaminedAndCopied)
{
    FrameEncoder encoder(85, 1);
    Picture p(640, 480);
    encoder.encode(p.view(), nullptr);
    const std::vector<Rect> none;
    p.poke(10, 10);
    EXPECT_TRUE(encoder.encode(p.view(), &none).tiles.empty()) << "an empty hint list examines nothing";
    // The change outside the hints was not copied either: without hints it is still found.
    EXPECT_EQ(rects(encoder.encode(p.view(), nullptr).tiles), (std::vector<Rect>{{0, 0, 32, 32}}));

    p.poke(300, 200);
    const std::vector<Rect> hints = {
        {-50, -50, 10, 10}, {290, 190, 0, 40}, {290, 190, 40, 40}, {280, 180, 40, 40}};
    // The tile grid starts at each hint's corner; overlapping hints are examined separately.
    EXPECT_EQ(rects(encoder.encode(p.view(), &hints).tiles),
              (std::vector<Rect>{{290, 190, 32, 32}, {280, 180, 32, 32}}));
}

TEST(HelpFrameEncoder, HalfSizeKeepsTheTilePlaceButHalvesTheImage)
{
    FrameEncoder encoder(75, 1);
    encoder.configure({75, false, 2});
    Picture p(255, 127);
    const auto r = encoder.encode(p.view(), nullptr);
    ASSERT_EQ(r.tiles.size(), 1u);
    EXPECT_EQ(rects(r.tiles), (std::vector<Rect>{{0, 0, 255, 127}}));
    EXPECT_EQ(jpegSize(r.tiles[0].jpeg), std::make_pair(128, 64));
}

TEST(HelpFrameEncoder, EmptyViewGivesNoTiles)
{
    FrameEncoder encoder(85, 2);
    Picture p(0, 0);
    EXPECT_TRUE(encoder.encode(p.view(), nullptr).tiles.empty());
}

TEST(HelpFrameEncoder, ConfigureTouchesTheCompressorsOnlyForQualityOrChroma)
{
    FrameEncoder encoder(85, 3);
    encoder.configure({85, true, 2});
    EXPECT_EQ(encoder.scale(), 2);
    EXPECT_EQ(encoder.compressor(0).quality(), 85);
    encoder.configure({0, true, 1});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(encoder.compressor(k).quality(), 1);
    encoder.configure({150, false, 7});
    EXPECT_EQ(encoder.compressor(2).quality(), 100);
    EXPECT_FALSE(encoder.compressor(1).chroma444());
    EXPECT_EQ(encoder.scale(), 1) << "a scale other than 2 is stored as 1";
}

TEST(HelpFrameEncoder, WorkersShareManyPiecesAndEveryTileIsCompressed)
{
    // Four pieces with two compressors run on two threads; three pieces with four run on the caller alone.
    for (int pieces : {3, 4, 42})
    {
        FrameEncoder encoder(85, pieces == 3 ? 4 : 2);
        Picture p(256 * std::min(pieces, 6), 128 * ((pieces + 5) / 6));
        const auto r = encoder.encode(p.view(), nullptr);
        ASSERT_EQ(int(r.tiles.size()), pieces);
        for (const auto& t : r.tiles)
            EXPECT_EQ(jpegSize(t.jpeg), std::make_pair(int(t.width), int(t.height)));
    }
}
