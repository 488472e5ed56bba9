/*
 * Checks how the records of the remote help channel become bytes and are read back, and which
 * messages the readers refuse. A test writes a record, looks at its length or at single bytes,
 * often overwrites a byte at a fixed offset, and reads the result; an empty optional means the
 * message was dropped. The frame chunk tests share three helpers that supply a tile, a filled
 * header and a read over a whole buffer. The offsets are literal numbers, so a change of layout
 * has to be carried into them by hand.
 */
#include "remotehelp/lib/ChannelMessages.h"

#include <gtest/gtest.h>

using namespace norvex::veyra::help;

namespace
{

// The bytes are a pattern, not a real JPEG. The same x and length give the same bytes again, so a
// test can rebuild the expected tile instead of keeping it; the pattern wraps at 256.
Tile tile(uint16_t x, uint16_t y, uint16_t w, uint16_t h, size_t jpegBytes)
{
    Tile t{x, y, w, h, {}};
    t.jpeg.resize(jpegBytes);
    for (size_t i = 0; i < jpegBytes; ++i)
        t.jpeg[i] = uint8_t(i * 7 + x);
    return t;
}

// The values are picked to expose mistakes: four different bytes in the frame number, a negative
// time too large for 32 bits, a negative x. Tiles placed on this surface must fit into 640 x 480
// or the reader drops the chunk.
FrameChunk header()
{
    FrameChunk c;
    c.frame = 0xA1B2C3D4;
    c.captureTime = -1234567890123LL;
    c.paintMicros = 1500;
    c.encodeMicros = 2500;
    c.surface = 7;
    c.layer = 3;
    c.x = -20;
    c.y = 40;
    c.width = 640;
    c.height = 480;
    c.inputApplied = 99;
    return c;
}

std::optional<FrameChunk> read(const Bytes& b)
{
    return readFrameChunk(b.data(), b.size());
}

} // namespace

TEST(FrameChunkMessage, HeaderIsLittleEndianAtItsOffsetsAndReadsBack)
{
    const auto messages = writeFrameChunks(header(), {tile(0, 0, 64, 32, 5)});
    ASSERT_EQ(messages.size(), 1u);
    const Bytes& m = messages[0];
    // 41 header bytes, 12 for the tile's own header and 5 of picture data.
    ASSERT_EQ(m.size(), 41u + 12 + 5);
    EXPECT_EQ(m[0], 0x54);
    // The lowest byte of 0xA1B2C3D4 comes first, at offset 1 after the tag, and the highest at
    // offset 4.
    EXPECT_EQ(m[1], 0xD4);
    EXPECT_EQ(m[4], 0xA1);
    EXPECT_EQ(m[21], 7);
    EXPECT_EQ(m[23], 0xEC); // -20 as signed 16-bit
    EXPECT_EQ(m[24], 0xFF);
    EXPECT_EQ(m[35], 1); // tile total
    EXPECT_EQ(m[39], 1); // count
    // Within the tile header x, y, width and height take two bytes each, so width is at 4 and the
    // four-byte data length at 8.
    EXPECT_EQ(m[41 + 4], 64);
    EXPECT_EQ(m[41 + 8], 5);
    const auto c = read(m);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->frame, 0xA1B2C3D4u);
    EXPECT_EQ(c->captureTime, -1234567890123LL);
    EXPECT_EQ(c->paintMicros, 1500u);
    EXPECT_EQ(c->encodeMicros, 2500u);
    EXPECT_EQ(c->layer, 3);
    EXPECT_EQ(c->x, -20);
    EXPECT_EQ(c->y, 40);
    EXPECT_EQ(c->inputApplied, 99u);
    ASSERT_EQ(c->tiles.size(), 1u);
    EXPECT_EQ(c->tiles[0].jpeg, tile(0, 0, 64, 32, 5).jpeg);
}

// The decoder keeps a frame's header without copying the whole window's JPEG bytes: no field may go
// missing on the way.
TEST(FrameChunkMessage, TheHeaderWithoutTilesKeepsEveryOtherField)
{
    FrameChunk c = header();
    // Neither value is a default, so a copy that forgot one of them would differ from the expected
    // chunk.
    c.tileTotal = 12;
    c.firstIndex = 5;
    c.tiles = {tile(0, 0, 64, 32, 5), tile(64, 0, 32, 32, 9)};
    FrameChunk expected = c;
    expected.tiles.clear();
    EXPECT_EQ(c.withoutTiles(), expected);

    // Every header byte of a message set and none zero, so that every field it carries is set, also one
    // this test does not name: written again from the header alone, the chunk gives the same header bytes.
    Bytes message(FrameChunk::headerBytes, 0);
    message[0] = Tag::frameChunk;
    // The last two bytes, the tile count, stay 0, so the header is a complete message without
    // tiles. Falling values also keep the first index, 0x5A5B, below the tile total, 0x5C5D.
    for (size_t i = 1; i + 2 < message.size(); ++i)
        message[i] = uint8_t(0x80 - i);
    auto read = readFrameChunk(message.data(), message.size());
    ASSERT_TRUE(read);
    // The message just read carries no tiles, so one is added to give withoutTiles() something to
    // remove.
    read->tiles = {tile(0, 0, 64, 32, 5)};
    const FrameChunk alone = read->withoutTiles();
    EXPECT_TRUE(alone.tiles.empty());
    EXPECT_EQ(alone.tileTotal, read->tileTotal);
    EXPECT_EQ(alone.firstIndex, read->firstIndex);
    const auto written = writeFrameChunks(alone, {});
    ASSERT_EQ(written.size(), 1u);
    // The writer puts its own tile total and first index (0 and 0 for no tiles) after the record's fields.
    constexpr size_t recordFieldsEnd = 35;
    EXPECT_EQ(Bytes(written[0].begin(), written[0].begin() + recordFieldsEnd),
              Bytes(message.begin(), message.begin() + recordFieldsEnd));
}

TEST(FrameChunkMessage, TilesAreCutIntoMessagesOfAtMostSixtyThousandBytes)
{
    struct Case
    {
        std::vector<size_t> jpeg;
        std::vector<size_t> sizes;
    };
    // A message costs 41 bytes plus 12 and the data for each tile. In the first case 41 + 40012 =
    // 40053, and the next 25012 would pass 60000, so a second message starts: 41 + 25012 + 5012 =
    // 30065.
    const Case cases[] = {
        {{40000, 25000, 5000}, {40053, 30065}},
        {{30000, 29000, 5000}, {59065, 5053}},
        {{59947}, {60000}},         // exactly the limit
        {{30000, 29935}, {60000}},  // two tiles that fill it exactly
        {{70000, 10}, {70053, 63}}, // a larger tile goes alone
        {{262000}, {262053}},
    };
    for (const auto& c : cases)
    {
        std::vector<Tile> tiles;
        // Tiles of 1 x 1 at x = i stay well inside the surface, so the reader has no reason to
        // refuse them.
        for (size_t i = 0; i < c.jpeg.size(); ++i)
            tiles.push_back(tile(uint16_t(i), 0, 1, 1, c.jpeg[i]));
        const auto messages = writeFrameChunks(header(), tiles);
        std::vector<size_t> sizes;
        // Counts the tiles of the messages before this one, which is what the first index has to
        // say; the total is that of the whole list in each message.
        uint16_t first = 0;
        for (const auto& m : messages)
        {
            sizes.push_back(m.size());
            const auto r = read(m);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->tileTotal, tiles.size());
            EXPECT_EQ(r->firstIndex, first);
            first = uint16_t(first + r->tiles.size());
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(FrameChunkMessage, EmptyListGivesOneMessageAndZeroSizeRemovesTheSurface)
{
    FrameChunk gone = header();
    gone.width = 0;
    gone.height = 0;
    // Even an empty list has to give a message, or the zero size would never reach the other side.
    const auto messages = writeFrameChunks(gone, {});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].size(), 41u);
    const auto r = read(messages[0]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tileTotal, 0);
    EXPECT_EQ(r->width, 0);
    EXPECT_TRUE(r->tiles.empty());
}

TEST(FrameChunkMessage, AReaderDropsBrokenChunksWhole)
{
    // The last tile reaches one pixel past the surface's width: the valid first tile goes with it.
    auto m = writeFrameChunks(header(), {tile(0, 0, 10, 10, 3), tile(600, 0, 41, 10, 3)})[0];
    EXPECT_FALSE(read(m));
    m = writeFrameChunks(header(), {tile(0, 0, 10, 10, 3), tile(600, 0, 40, 10, 3)})[0];
    // 600 + 40 is exactly the width of 640, so a tile may touch the edge.
    EXPECT_TRUE(read(m));

    // Total 3, first index 2, count 2.
    m = writeFrameChunks(header(), {tile(0, 0, 1, 1, 1), tile(0, 0, 1, 1, 1)})[0];
    // Offsets 35 and 37 are the low bytes of total and first index. Tiles 2 and 3 would be
    // announced, but a total of 3 ends at tile 2.
    m[35] = 3;
    m[37] = 2;
    EXPECT_FALSE(read(m));

    // A truncated JPEG, a missing tile header, a short header, another tag.
    m = writeFrameChunks(header(), {tile(0, 0, 1, 1, 10)})[0];
    // The message is 41 + 12 + 10 = 63 bytes long; the three lengths 62, 52 and 40 each fall one
    // byte short of the data, the tile header and the message header.
    EXPECT_FALSE(readFrameChunk(m.data(), m.size() - 1));
    EXPECT_FALSE(readFrameChunk(m.data(), 41 + 11));
    EXPECT_FALSE(readFrameChunk(m.data(), 40));
    m[0] = 0x55;
    EXPECT_FALSE(read(m));

    // Bytes after the last tile are ignored.
    m = writeFrameChunks(header(), {tile(0, 0, 1, 1, 10)})[0];
    m.push_back(0xEE);
    EXPECT_TRUE(read(m));
}

TEST(SurfaceInfoMessage, TitlesAreCutWithoutSplittingACharacter)
{
    EXPECT_EQ(shortenTitle(std::string(120, 'a')).size(), 120u);
    EXPECT_EQ(shortenTitle(std::string(121, 'a')).size(), 120u);
    // The two-byte character takes positions 119 and 120, so a cut at 120 would keep half of it
    // and the title ends at 119 instead.
    std::string twoByte = std::string(119, 'a') + "\xc3\xa9" + std::string(9, 'b'); // 130 bytes
    ASSERT_EQ(twoByte.size(), 130u);
    EXPECT_EQ(shortenTitle(twoByte).size(), 119u);
    // Four bytes from position 118 on reach past the limit, so the cut goes back to 118.
    std::string fourByte = std::string(118, 'a') + "\xf0\x9f\x8e\xb5" + "zz";
    EXPECT_EQ(shortenTitle(fourByte).size(), 118u);
    // Nothing but continuation bytes steps back over them all.
    EXPECT_EQ(shortenTitle(std::string(130, '\x80')).size(), 0u);

    // The full title is handed over: the writer shortens it and masks the flags itself, so callers
    // need not.
    const Bytes b = write(SurfaceInfo{9, 0xFF, twoByte});
    ASSERT_EQ(b.size(), 5u + 119);
    EXPECT_EQ(b[2], 7); // only the three defined flags
    EXPECT_EQ(b[3], 119);
    const auto r = readSurfaceInfo(b.data(), b.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->surface, 9);
    EXPECT_EQ(r->title, twoByte.substr(0, 119));
}

TEST(SurfaceInfoMessage, TitleLengthAboveTheLimitOrBeyondTheMessageIsDropped)
{
    Bytes b = write(SurfaceInfo{1, 1, std::string(120, 't')});
    EXPECT_TRUE(readSurfaceInfo(b.data(), b.size()));
    EXPECT_FALSE(readSurfaceInfo(b.data(), b.size() - 1));
    // With the extra byte present the message really holds 121 title bytes, so the limit alone
    // causes the refusal.
    b.push_back('t');
    b[3] = 121;
    EXPECT_FALSE(readSurfaceInfo(b.data(), b.size()));
    // Length 0 makes the first five bytes a whole message again, and shows that the reader masks
    // the flags as well.
    b[2] = 0xFF;
    b[3] = 0;
    EXPECT_EQ(readSurfaceInfo(b.data(), 5)->flags, 7);
}

TEST(ChannelMessages, FixedSizeMessagesHaveTheirLengthsAndReadBack)
{
    PictureState ps{1, 4, 62, 70, PictureState::halfSize | PictureState::belowBest, 29, 4500, 12, 15};
    const Bytes psb = write(ps);
    EXPECT_EQ(psb.size(), 16u);
    const auto psr = readPictureState(psb.data(), psb.size());
    ASSERT_TRUE(psr);
    EXPECT_EQ(psr->rung, 4);
    EXPECT_EQ(psr->kbitPerSecond, 4500u);
    EXPECT_EQ(psr->frameRateFloor, 15);

    const Bytes pu = write(PointerUpdate{0, true, 0.25f, 0.75f});
    EXPECT_EQ(pu.size(), 11u);
    EXPECT_FLOAT_EQ(readPointerUpdate(pu.data(), pu.size())->y, 0.75f);
    // A pointer outside loses its position: the 0.5 given here reads back as -1.
    const Bytes out = write(PointerUpdate{0, false, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(readPointerUpdate(out.data(), out.size())->x, -1.0f);

    const Bytes pong = write(Pong{-5, 1LL << 40});
    EXPECT_EQ(pong.size(), 17u);
    EXPECT_EQ(readPong(pong.data(), pong.size())->pingTime, -5);
    EXPECT_EQ(readPong(pong.data(), pong.size())->answerTime, 1LL << 40);
    const Bytes ping = write(Ping{123456789012345LL});
    EXPECT_EQ(ping.size(), 9u);
    EXPECT_EQ(readPing(ping.data(), ping.size())->time, 123456789012345LL);
    EXPECT_FALSE(readPing(ping.data(), 8));
    const Bytes ack = write(FrameAck{0xFFFFFFFF});
    EXPECT_EQ(ack.size(), 5u);
    EXPECT_EQ(readFrameAck(ack.data(), ack.size())->frame, 0xFFFFFFFFu);
    EXPECT_FALSE(readPong(ping.data(), ping.size())); // wrong tag
}

TEST(ChannelMessages, OutOfRangeModesReadAsBalanceAndBadKindsAreDropped)
{
    Bytes v = write(PictureModeRequest{2, true});
    EXPECT_EQ(v.size(), 3u);
    // Mode 7 falls back to 0, and 0xFE has every bit set except bit 0, so half size stays refused.
    v[1] = 7;
    v[2] = 0xFE; // only bit 0 counts
    auto r = readPictureModeRequest(v.data(), v.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mode, 0);
    EXPECT_FALSE(r->halfSizeAllowed);

    Bytes ps = write(PictureState{});
    ps[1] = 3;
    EXPECT_EQ(readPictureState(ps.data(), ps.size())->mode, 0);

    // Through the cast below, -1 becomes the byte 0xFF.
    for (int kind : {0, 3, -1})
    {
        Bytes w = write(WindowCommand{WindowCommand::close, 4, 0, 0});
        w[1] = uint8_t(kind);
        EXPECT_FALSE(readWindowCommand(w.data(), w.size())) << kind;
    }
    Bytes e = write(InputEvent{});
    // The kind sits at offset 5, after the tag and the four bytes of the sequence.
    e[5] = 6;
    EXPECT_FALSE(readInputEvent(e.data(), e.size()));
    e[5] = 0;
    EXPECT_FALSE(readInputEvent(e.data(), e.size()));
}

TEST(ChannelMessages, WindowMovesAreLimitedAndClosesCarryNoPosition)
{
    // 40000 does not fit into a signed 16-bit field and would wrap to -25536, so the limit of
    // 30000 has to act before the value is narrowed.
    const Bytes move = write(WindowCommand{WindowCommand::move, 3, 40000, -40000});
    ASSERT_EQ(move.size(), 7u);
    const auto r = readWindowCommand(move.data(), move.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, WindowCommand::move);
    EXPECT_EQ(r->surface, 3);
    EXPECT_EQ(r->x, 30000);
    EXPECT_EQ(r->y, -30000);
    const Bytes close = write(WindowCommand{WindowCommand::close, 3, 100, 100});
    EXPECT_EQ(readWindowCommand(close.data(), close.size())->x, 0);
}

TEST(ChannelMessages, InputEventsAreFortyOneBytesAndLongerOnesReadTheirFields)
{
    InputEvent e;
    e.sequence = 0x01020304;
    e.kind = InputEvent::key;
    e.surface = 2;
    e.x = 0.5f;
    e.y = 0.125f;
    e.buttons = 5;
    e.modifiers = 0x0A;
    e.wheelX = -1.5f;
    e.wheelY = 3.0f;
    e.wheelSmooth = true;
    e.keyCode = 27;
    e.character = 0x1F3B5;
    e.time = -42;
    Bytes b = write(e);
    ASSERT_EQ(b.size(), 41u);
    EXPECT_EQ(b[1], 0x04);
    EXPECT_EQ(b[27], 27);
    EXPECT_FALSE(readInputEvent(b.data(), 40));
    // Extra bytes at the end are tolerated and do not shift the fields, which are counted from the
    // front.
    b.insert(b.end(), {9, 9, 9, 9});
    const auto r = readInputEvent(b.data(), b.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sequence, 0x01020304u);
    EXPECT_EQ(r->modifiers, 0x0A);
    EXPECT_FLOAT_EQ(r->wheelX, -1.5f);
    EXPECT_TRUE(r->wheelSmooth);
    EXPECT_FALSE(r->wheelReversed);
    EXPECT_EQ(r->character, 0x1F3B5u);
    EXPECT_EQ(r->time, -42);
}

TEST(ChannelMessages, AcknowledgementCoversEarlierFramesAcrossTheWrap)
{
    EXPECT_TRUE(frameAcknowledged(5, 3));
    EXPECT_TRUE(frameAcknowledged(5, 5));
    EXPECT_FALSE(frameAcknowledged(5, 6));
    // Frame numbers wrap at 32 bits: 2 - 0xFFFFFFFF is 3, so frame 2 comes three after it and
    // covers it. A plain comparison would give the opposite answer here and in the next line.
    EXPECT_TRUE(frameAcknowledged(2, 0xFFFFFFFF));
    EXPECT_FALSE(frameAcknowledged(0xFFFFFFFF, 2));
}
