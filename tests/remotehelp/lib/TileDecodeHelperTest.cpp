#include "TestPictures.h"
#include "remotehelp/lib/FrameEncoder.h"
#include "remotehelp/lib/TileDecodeHelper.h"
#include "remotehelp/lib/TileDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace norvex::veyra::help;

namespace
{

/** A chunk of one whole frame. */
FrameChunk chunkOf(std::vector<Tile> tiles, int width, int height, uint32_t frame)
{
    FrameChunk chunk;
    chunk.frame = frame;
    chunk.width = uint16_t(width);
    chunk.height = uint16_t(height);
    chunk.tileTotal = uint16_t(tiles.size());
    chunk.tiles = std::move(tiles);
    return chunk;
}

/** Where two surfaces first differ, as "x, y", or "none". */
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int stride)
{
    const auto at = size_t(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
    if (at == a.size())
        return "none";
    return std::to_string(at % size_t(stride) / 4) + ", " + std::to_string(at / size_t(stride));
}

// The helper thread is started by the system when it likes, so a case goes on decoding its frames until
// the helper has taken tiles of them; this many frames leave it time on any loaded machine.
constexpr int framesForTheHelper = 2000;

} // namespace

// Guards the sharing of a chunk's tiles between threads: whatever tiles the helper's one or three lanes
// take, a window's first picture and then its changes come out byte for byte as the decoder alone gives
// them, at full and half size, at sizes that are and are not a multiple of the tile, with no tile lost or
// decoded twice (which the counts of failed tiles would show).
TEST(TileDecodeHelper, AWindowComesOutAsTheDecoderAloneGivesItWhicheverTilesTheHelperTakes)
{
    struct Case
    {
        int width, height, rung, lanes;
    };
    for (const Case& c : {Case{1400, 800, 2, 1}, Case{1400, 800, 2, 3}, Case{1400, 800, 8, 3},
                          Case{1401, 803, 7, 1}, Case{1401, 803, 7, 3}, Case{333, 129, 4, 3}})
    {
        const int stride = c.width * 4;
        const std::vector<uint8_t> pictures[2] = {helptest::renderConsole(c.width, c.height, 0.2),
                                                  helptest::renderConsole(c.width, c.height, 0.3)};
        FrameEncoder encoder(85, 2);
        const QualityRung& row = qualityRungs[c.rung];
        encoder.configure({row.quality, row.chroma444, row.half ? 2 : 1});
        std::vector<FrameChunk> chunks;
        for (uint32_t frame = 0; frame < 2; ++frame)
            chunks.push_back(
                chunkOf(encoder.encode({pictures[frame].data(), c.width, c.height, stride}, nullptr).tiles,
                        c.width, c.height, frame + 1));
        ASSERT_GT(chunks[0].tiles.size(), 1u);

        std::vector<std::vector<uint8_t>> expected;
        {
            TileDecoder alone;
            std::vector<uint8_t> surface(pictures[0].size(), 0);
            for (const FrameChunk& chunk : chunks)
            {
                ASSERT_TRUE(alone.apply(chunk, 0, surface.data(), stride).done);
                expected.push_back(surface);
            }
            ASSERT_EQ(alone.failedTiles(), 0);
        }

        TileDecodeHelper helper(c.lanes);
        ASSERT_EQ(helper.laneCount(), c.lanes);
        int frames = 0;
        for (; frames < framesForTheHelper && (frames < 4 || helper.tilesTaken() == 0); frames += 2)
        {
            TileDecoder shared;
            shared.helper = &helper;
            std::vector<uint8_t> surface(pictures[0].size(), 0);
            for (size_t k = 0; k < chunks.size(); ++k)
            {
                ASSERT_TRUE(shared.apply(chunks[k], 0, surface.data(), stride).done);
                ASSERT_EQ(firstDifference(surface, expected[k], stride), "none")
                    << c.width << " x " << c.height << " at rung " << c.rung << ", frame " << k << ", "
                    << c.lanes << " lanes";
            }
            ASSERT_EQ(shared.failedTiles(), 0);
        }
        EXPECT_GT(helper.tilesTaken(), 0) << "the helper took no tile in " << frames << " frames";
    }
}

// Guards the count of failed tiles, which the receiver reports: a tile that fails on either thread is
// counted once, and the good tiles around it are still decoded.
TEST(TileDecodeHelper, EveryFailedTileIsCountedOnWhicheverThreadItFailed)
{
    const int width = 1400, height = 800;
    const auto picture = helptest::renderConsole(width, height, 0.1);
    FrameEncoder encoder(85, 2);
    std::vector<Tile> tiles = encoder.encode({picture.data(), width, height, width * 4}, nullptr).tiles;
    int broken = 0;
    for (size_t i = 0; i < tiles.size(); i += 3, ++broken)
        tiles[i].jpeg = {0xff, 0xd8, 1, 2, 3};
    const FrameChunk chunk = chunkOf(tiles, width, height, 1);

    std::vector<uint8_t> expected(picture.size(), 0), surface = expected;
    TileDecoder alone;
    alone.apply(chunk, 0, expected.data(), width * 4);
    ASSERT_EQ(alone.failedTiles(), broken);

    TileDecodeHelper helper;
    TileDecoder shared;
    shared.helper = &helper;
    int rounds = 0;
    while (rounds < framesForTheHelper && (rounds < 2 || helper.tilesTaken() == 0))
    {
        shared.apply(chunk, 0, surface.data(), width * 4);
        ++rounds;
        ASSERT_EQ(shared.failedTiles(), broken * rounds);
    }
    EXPECT_GT(helper.tilesTaken(), 0);
    EXPECT_EQ(firstDifference(surface, expected, width * 4), "none");
}

// Guards against two threads writing the same pixels: tiles that overlap, which no sender makes but any
// chunk may carry, are all decoded by the caller in their order, so the last one wins.
TEST(TileDecodeHelper, OverlappingTilesAreDecodedInTheirOrderByTheCallerAlone)
{
    const int width = 256, height = 128;
    FrameEncoder encoder(85, 1);
    std::vector<Tile> tiles;
    for (int k = 0; k < 8; ++k)
    {
        const auto picture = helptest::renderConsole(width, height, 0.1 * k);
        encoder.forgetPrevious();
        const auto r = encoder.encode({picture.data(), width, height, width * 4}, nullptr).tiles;
        ASSERT_EQ(r.size(), 1u);
        tiles.push_back(r[0]);
    }
    // Moved by a pixel each, so every tile overlaps the next.
    for (size_t k = 0; k < tiles.size(); ++k)
        tiles[k].x = int(k);
    const int surfaceWidth = width + 8;
    std::vector<uint8_t> expected(size_t(surfaceWidth) * height * 4, 0), surface = expected;
    TileDecoder alone;
    alone.apply(chunkOf(tiles, surfaceWidth, height, 1), 0, expected.data(), surfaceWidth * 4);

    TileDecodeHelper helper;
    for (int round = 0; round < 50; ++round)
    {
        TileDecoder shared;
        shared.helper = &helper;
        shared.apply(chunkOf(tiles, surfaceWidth, height, 1), 0, surface.data(), surfaceWidth * 4);
        ASSERT_EQ(firstDifference(surface, expected, surfaceWidth * 4), "none") << "round " << round;
    }
    EXPECT_EQ(helper.tilesTaken(), 0);
}

// Guards the receiver against a chunk of very many tiles, whose pairwise overlap check would take seconds:
// up to the bound the lanes share the tiles, beyond it the caller decodes them alone, and either way the
// picture comes out as the decoder alone gives it.
TEST(TileDecodeHelper, AChunkOfMoreTilesThanTheBoundIsDecodedByTheCallerAlone)
{
    const int piece = 32, across = 40;
    const auto picture = helptest::renderConsole(piece, piece, 0.3);
    FrameEncoder encoder(85, 1);
    const auto one = encoder.encode({picture.data(), piece, piece, piece * 4}, nullptr).tiles;
    ASSERT_EQ(one.size(), 1u);
    for (const size_t count : {TileDecodeHelper::maxSharedTiles, TileDecodeHelper::maxSharedTiles + 1})
    {
        SCOPED_TRACE(testing::Message() << count << " tiles");
        std::vector<Tile> tiles(count, one[0]);
        for (size_t k = 0; k < count; ++k)
        {
            tiles[k].x = int(k % across) * piece;
            tiles[k].y = int(k / across) * piece;
        }
        const int width = across * piece, height = int((count + across - 1) / across) * piece;
        const FrameChunk chunk = chunkOf(tiles, width, height, 1);
        std::vector<uint8_t> expected(size_t(width) * size_t(height) * 4, 0), surface = expected;
        TileDecoder alone;
        alone.apply(chunk, 0, expected.data(), width * 4);

        TileDecodeHelper helper;
        TileDecoder shared;
        shared.helper = &helper;
        const bool sharedOut = count <= TileDecodeHelper::maxSharedTiles;
        // Shared, the frames go on until the lanes took some; beyond the bound a few frames give them
        // every chance to take tiles they must not.
        const int frames = sharedOut ? framesForTheHelper : 20;
        for (int f = 0; f < frames && (!sharedOut || helper.tilesTaken() == 0); ++f)
            shared.apply(chunk, 0, surface.data(), width * 4);
        EXPECT_EQ(shared.failedTiles(), 0);
        EXPECT_EQ(helper.tilesTaken() > 0, sharedOut);
        EXPECT_EQ(firstDifference(surface, expected, width * 4), "none");
    }
}
