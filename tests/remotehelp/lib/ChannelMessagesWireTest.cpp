// Every channel message against its wire layout, byte for byte: the bytes are written out by hand from
// the documented offsets, so a writer that moves a field or a reader that reads one from the wrong place
// fails here even when the two agree with each other.
#include "remotehelp/lib/ChannelMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace norvex::veyra::help;

namespace
{
/** Little-endian bytes of a value, for writing the expected messages. */
struct Wire
{
    // Each method appends and returns the same object, so a message can be written as one chain;
    // the finished bytes are copied out before the temporary goes.
    Bytes bytes;
    Wire& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Shifting takes the lowest byte first whatever the machine's own byte order: le(0x0102, 2)
    // appends 02, then 01. Bits above the given width are left out.
    Wire& le(uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Wire& u16(uint16_t v) { return le(v, 2); }
    Wire& u32(uint32_t v) { return le(v, 4); }
    // The cast keeps the two's complement pattern, so -2 becomes FE followed by seven FF.
    Wire& i64(int64_t v) { return le(uint64_t(v), 8); }
    Wire& f32(float v)
    {
        // The bits are copied, not the value converted: 0.5f is 0x3F000000 and goes out as 00 00
        // 00 3F, where a plain cast to an integer would give 0.
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return le(bits, 4);
    }
    // Neither a length nor the closing zero is written, so the caller puts the length in front.
    Wire& text(const char* s)
    {
        for (; *s != 0; ++s)
            bytes.push_back(uint8_t(*s));
        return *this;
    }
};

// Shared by the layout table and the flag test. The InputEvent row spells out these values by
// hand, so a change here has to be made there too.
InputEvent anInputEvent()
{
    InputEvent e;
    e.sequence = 0x0A0B0C0D;
    e.kind = InputEvent::wheel;
    e.surface = 3;
    e.x = 0.25f;
    e.y = 0.75f;
    e.buttons = 4;
    e.modifiers = 9;
    e.wheelX = -2.5f;
    e.wheelY = 1.0f;
    e.wheelSmooth = true;
    e.wheelReversed = true;
    e.keyCode = 0x0102;
    e.character = 0x0001F600;
    e.time = -3;
    return e;
}
} // namespace

TEST(ChannelMessagesWire, EachMessageHasTheBytesOfItsLayoutAndReadsThemBack)
{
    struct Case
    {
        const char* name;
        Bytes written;
        Bytes expected;
        /** Reads the expected bytes and writes the record again: the same bytes come back. */
        std::function<Bytes(const Bytes&)> roundTrip;
    };
    // Turns a reader into a function from bytes to bytes; the record type it returns selects the
    // matching write(). A refused message gives empty bytes, which the check for shortened
    // messages relies on.
    const auto again = [](auto reader)
    {
        return [reader](const Bytes& b)
        {
            const auto m = reader(b.data(), b.size());
            return m ? write(*m) : Bytes{};
        };
    };
    // Constants and negative numbers appear as their plain bytes: titled and mayMove together are
    // 5, and -300 is 0xFED4, sent as D4 FE.
    const Case cases[] = {
        {"SurfaceInfo", write(SurfaceInfo{5, SurfaceInfo::titled | SurfaceInfo::mayMove, "Mix"}),
         Wire{}.u8(0x47).u8(5).u8(5).u16(3).text("Mix").bytes, again(readSurfaceInfo)},
        {"PictureState",
         write(PictureState{2, 3, 75, 80, PictureState::fullChroma, 0x1234, 0x89ABCDEF, 0x0102, 24}),
         Wire{}
             .u8(0x4B)
             .u8(2)
             .u8(3)
             .u8(75)
             .u8(80)
             .u8(1)
             .u16(0x1234)
             .u32(0x89ABCDEF)
             .u16(0x0102)
             .u16(24)
             .bytes,
         again(readPictureState)},
        {"PointerUpdate", write(PointerUpdate{0, true, 0.5f, -0.25f}),
         Wire{}.u8(0x43).u8(0).u8(1).f32(0.5f).f32(-0.25f).bytes, again(readPointerUpdate)},
        {"Pong", write(Pong{-2, 0x0102030405060708LL}),
         Wire{}.u8(0x51).i64(-2).i64(0x0102030405060708LL).bytes, again(readPong)},
        {"Ping", write(Ping{0x1122334455667788LL}), Wire{}.u8(0x50).i64(0x1122334455667788LL).bytes,
         again(readPing)},
        {"FrameAck", write(FrameAck{0xDEADBEEF}), Wire{}.u8(0x41).u32(0xDEADBEEF).bytes, again(readFrameAck)},
        {"PictureModeRequest", write(PictureModeRequest{2, true}), Wire{}.u8(0x56).u8(2).u8(1).bytes,
         again(readPictureModeRequest)},
        {"WindowCommand", write(WindowCommand{WindowCommand::move, 7, -300, 1200}),
         Wire{}.u8(0x57).u8(2).u8(7).u16(uint16_t(-300)).u16(1200).bytes, again(readWindowCommand)},
        {"InputEvent", write(anInputEvent()),
         Wire{}
             .u8(0x49)
             .u32(0x0A0B0C0D)
             .u8(4)
             .u8(3)
             .f32(0.25f)
             .f32(0.75f)
             .u8(4)
             .u8(9)
             .f32(-2.5f)
             .f32(1.0f)
             .u8(1)
             .u8(1)
             .u16(0x0102)
             .u32(0x0001F600)
             .i64(-3)
             .bytes,
         again(readInputEvent)},
    };
    for (const auto& c : cases)
    {
        // The first check tests the writer alone. The second starts from the bytes written by
        // hand, so a reader that took a field from the wrong place would give other bytes when the
        // record is written again.
        EXPECT_EQ(c.written, c.expected) << c.name;
        EXPECT_EQ(c.roundTrip(c.expected), c.expected) << c.name;
        // One byte short of the layout is not a message.
        Bytes shorter = c.expected;
        shorter.pop_back();
        EXPECT_TRUE(c.roundTrip(shorter).empty()) << c.name;
    }
}

// Frame chunks stand apart from the table because their writer takes a list of tiles and returns a
// list of messages, so the simple round trip does not fit them.
TEST(ChannelMessagesWire, AFrameChunkHasItsHeaderAndTileBytes)
{
    FrameChunk base;
    base.frame = 0x01020304;
    base.captureTime = -1;
    base.paintMicros = 0x0A0B0C0D;
    base.encodeMicros = 0x11121314;
    base.surface = 2;
    base.layer = 9;
    base.x = -2;
    base.y = 0x0305;
    base.width = 0x0280;
    base.height = 0x01E0;
    base.inputApplied = 0x21222324;
    // The tile ends at 0x40 across and 0x60 down, inside the surface of 0x280 x 0x1E0, as the
    // reader demands. Its three data bytes need not form a whole picture.
    Tile tile{0x10, 0x20, 0x30, 0x40, {0xFF, 0xD8, 0xFF}};
    const auto messages = writeFrameChunks(base, {tile});
    ASSERT_EQ(messages.size(), 1u);

    // The header takes 41 bytes and the tile 12 + 3, so 56 in all. The three 16-bit values 1, 0, 1
    // after the last 32-bit header field are tile total, first index and count, which the writer
    // fills in itself.
    const Bytes expected = Wire{}
                               .u8(0x54)
                               .u32(0x01020304)
                               .i64(-1)
                               .u32(0x0A0B0C0D)
                               .u32(0x11121314)
                               .u8(2)
                               .u8(9)
                               .u16(uint16_t(-2))
                               .u16(0x0305)
                               .u16(0x0280)
                               .u16(0x01E0)
                               .u32(0x21222324)
                               .u16(1)
                               .u16(0)
                               .u16(1)
                               .u16(0x10)
                               .u16(0x20)
                               .u16(0x30)
                               .u16(0x40)
                               .u32(3)
                               .u8(0xFF)
                               .u8(0xD8)
                               .u8(0xFF)
                               .bytes;
    EXPECT_EQ(messages[0], expected);

    // Reads the bytes written by hand rather than the writer's, so the reader is tested on its
    // own.
    const auto read = readFrameChunk(expected.data(), expected.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frame, 0x01020304u);
    EXPECT_EQ(read->captureTime, -1);
    EXPECT_EQ(read->paintMicros, 0x0A0B0C0Du);
    EXPECT_EQ(read->encodeMicros, 0x11121314u);
    EXPECT_EQ(read->surface, 2);
    EXPECT_EQ(read->layer, 9);
    EXPECT_EQ(read->x, -2);
    EXPECT_EQ(read->y, 0x0305);
    EXPECT_EQ(read->width, 0x0280);
    EXPECT_EQ(read->height, 0x01E0);
    EXPECT_EQ(read->inputApplied, 0x21222324u);
    EXPECT_EQ(read->tileTotal, 1);
    EXPECT_EQ(read->firstIndex, 0);
    ASSERT_EQ(read->tiles.size(), 1u);
    EXPECT_EQ(read->tiles[0].x, 0x10);
    EXPECT_EQ(read->tiles[0].y, 0x20);
    EXPECT_EQ(read->tiles[0].width, 0x30);
    EXPECT_EQ(read->tiles[0].height, 0x40);
    EXPECT_EQ(read->tiles[0].jpeg, tile.jpeg);
}

TEST(ChannelMessagesWire, FlagBytesOtherThanZeroAndOneReadAsEachMessageReadsThem)
{
    // Peers of other builds may set the unused bits: each reader keeps its own rule for them.
    const Bytes pointer = Wire{}.u8(0x43).u8(0).u8(2).f32(0.5f).f32(0.5f).bytes;
    // The value 2 does not count as inside, unlike the wheel flags below, where the same value
    // counts as set.
    EXPECT_FALSE(readPointerUpdate(pointer.data(), pointer.size())->inside);

    const Bytes titled = Wire{}.u8(0x47).u8(1).u8(0xFF).u16(0).bytes;
    // The bits above the three defined flags are masked away, so 0xFF gives 7.
    EXPECT_EQ(readSurfaceInfo(titled.data(), titled.size())->flags, 7);

    // Starts from a valid event and changes just the two flag bytes, at offsets 25 and 26 behind
    // the wheel distances. A value other than zero is enough for either flag, as 2 and 0x80 show.
    Bytes wheel = write(anInputEvent());
    wheel[25] = 2;    // smooth
    wheel[26] = 0x80; // reversed
    const auto event = readInputEvent(wheel.data(), wheel.size());
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->wheelSmooth);
    EXPECT_TRUE(event->wheelReversed);

    const Bytes mode = Wire{}.u8(0x56).u8(1).u8(3).bytes;
    // Here bit 0 decides: 3 has it set, so half size is allowed despite the extra bit.
    EXPECT_TRUE(readPictureModeRequest(mode.data(), mode.size())->halfSizeAllowed);
}
