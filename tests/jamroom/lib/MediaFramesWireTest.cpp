// The media frames against their wire layout, byte for byte: each frame is written out by hand here from
// the documented offsets, so a codec that moves a field, or reads one from the wrong place, fails.
#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/relay/Base64.h"

#include <gtest/gtest.h>

#include <vector>

using namespace norvex::veyra;

namespace
{
using Bytes = std::vector<uint8_t>;

// Takes the length the builder returned, so one comparison checks the size and the bytes together:
// a builder that returned 0 would give an empty vector and fail against the expected frame.
Bytes built(size_t length, const uint8_t* out)
{
    return Bytes(out, out + length);
}
} // namespace

// The header is 12 bytes without redundancy and 14 with it. The second form sets 0x10 in byte 1
// beside the kind, puts the lag in byte 11 and the length of the primary payload in bytes 12 and
// 13, then appends the older payload after the primary one. Without that length a reader could not
// tell where one payload ends and the other begins.
TEST(MediaFramesWire, AudioFramesWithAndWithoutRedundancyHaveTheirBytes)
{
    const uint8_t primary[] = {0xAA, 0xBB, 0xCC};
    const uint8_t older[] = {0x11, 0x22};
    AudioFrame frame;
    frame.kind = 1;
    frame.sequence = 0x1234;
    frame.timestamp = 0x89ABCDEF;
    // Multi-byte fields go out lowest byte first: 480 is 0x01E0 and stands as E0 01 at offset 8.
    frame.frameSamples = 480;
    frame.channels = 2;
    frame.payload = primary;
    frame.payloadLength = sizeof primary;

    uint8_t out[64] = {};
    const Bytes plain = {0x30, 0x01, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89,
                         0xE0, 0x01, 0x02, 0x00, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(built(buildAudioFrame(frame, out, sizeof out), out), plain);

    // The same frame is built again with just the redundancy fields set, so every difference
    // between the two byte lists comes from them.
    frame.redundant = older;
    frame.redundantLength = sizeof older;
    frame.lag = 7; // clamped to 3 on the wire
    const Bytes withRedundant = {0x30, 0x11, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xE0, 0x01,
                                 0x02, 0x03, 0x03, 0x00, 0xAA, 0xBB, 0xCC, 0x11, 0x22};
    EXPECT_EQ(built(buildAudioFrame(frame, out, sizeof out), out), withRedundant);

    AudioFrame read;
    ASSERT_TRUE(parseAudioFrame(withRedundant.data(), withRedundant.size(), read));
    EXPECT_EQ(read.kind, 1);
    EXPECT_EQ(read.sequence, 0x1234);
    EXPECT_EQ(read.timestamp, 0x89ABCDEFu);
    EXPECT_EQ(read.frameSamples, 480);
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.lag, 3);
    ASSERT_EQ(read.payloadLength, 3u);
    // The parser hands back pointers into the packet instead of copies, so the packet's buffer
    // must outlive the parsed frame. The primary payload starts at 14 and the older one at 14 + 3
    // = 17.
    EXPECT_EQ(read.payload, withRedundant.data() + 14);
    ASSERT_EQ(read.redundantLength, 2u);
    EXPECT_EQ(read.redundant, withRedundant.data() + 17);

    // read still holds the redundant payload of the parse before; the null pointer expected below
    // shows that a plain frame resets it.
    ASSERT_TRUE(parseAudioFrame(plain.data(), plain.size(), read));
    EXPECT_EQ(read.payload, plain.data() + 12);
    EXPECT_EQ(read.payloadLength, 3u);
    EXPECT_EQ(read.redundant, nullptr);
    // Twelve bytes are a header without a payload.
    EXPECT_FALSE(parseAudioFrame(plain.data(), 12, read));
}

TEST(MediaFramesWire, ClockPingAndPongCarryTheirTimesAtTheirOffsets)
{
    uint8_t ping[20];
    ASSERT_EQ(buildClockPing(0xBEEF, 0x0102030405060708ull, ping), 20u);
    const Bytes pingBytes = {0x31, 0, 0xEF, 0xBE, 0, 0, 0, 0, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(built(20, ping), pingBytes);

    uint8_t pong[36];
    ASSERT_EQ(buildClockPong(ping, sizeof ping, 0x1112131415161718ull, 0x2122232425262728ull, pong), 36u);
    // A pong is the ping's 20 bytes with another type byte, followed by the arrival time at offset
    // 20 and the pong's own send time at 28. The ping's id and send time therefore come back
    // unchanged.
    Bytes pongBytes = pingBytes;
    pongBytes[0] = 0x32;
    for (uint8_t b :
         {0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x28, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21})
        pongBytes.push_back(b);
    EXPECT_EQ(built(36, pong), pongBytes);

    ClockPong read;
    ASSERT_TRUE(parseClockPong(pongBytes.data(), pongBytes.size(), read));
    EXPECT_EQ(read.pingId, 0xBEEF);
    EXPECT_EQ(read.pingSentUs, 0x0102030405060708ull);
    EXPECT_EQ(read.pingArrivedUs, 0x1112131415161718ull);
    EXPECT_EQ(read.pongSentUs, 0x2122232425262728ull);
    EXPECT_FALSE(parseClockPong(pongBytes.data(), 35, read));
}

TEST(MediaFramesWire, FeedbackHasItsBytesAndAShortFrameReadsTheLastValueAsNone)
{
    FeedbackValues values;
    values.lossPermille = 0x0102;
    values.jitterUs = 0x03040506;
    values.nextSeq = 0x0708;
    // Each queue loss has a single byte, so it is clamped, not cut: 300 cut to eight bits would
    // read as 44, and -4 as 252.
    values.queueLoss[0] = 300; // clamped to 255
    values.queueLoss[1] = -4;  // clamped to 0
    values.latePermille = 0x0209;
    values.maxLateRun = 17;
    values.extra = 0x0A0B;
    uint8_t out[18];
    ASSERT_EQ(buildFeedback(values, out), 18u);
    const Bytes bytes = {0x33, 0,   0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x08,
                         0x07, 255, 0,    0x09, 0x02, 17,   0,    0x0B, 0x0A};
    EXPECT_EQ(built(18, out), bytes);

    FeedbackValues read;
    ASSERT_TRUE(parseFeedback(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.lossPermille, 0x0102);
    EXPECT_EQ(read.jitterUs, 0x03040506u);
    EXPECT_EQ(read.nextSeq, 0x0708);
    EXPECT_EQ(read.queueLoss[0], 255);
    EXPECT_EQ(read.queueLoss[1], 0);
    EXPECT_EQ(read.latePermille, 0x0209);
    EXPECT_EQ(read.maxLateRun, 17);
    EXPECT_EQ(read.extra, 0x0A0B);

    // The last value stands at offsets 16 and 17, so 16 bytes hold everything before it. The parse
    // then succeeds and sets -1 over the 0x0A0B left from the previous one; with 15 bytes it
    // fails.
    ASSERT_TRUE(parseFeedback(bytes.data(), 16, read));
    EXPECT_EQ(read.extra, -1);
    EXPECT_FALSE(parseFeedback(bytes.data(), 15, read));
}

TEST(MediaFramesWire, TempoHasItsBytesAndReadsBack)
{
    Timeline timeline;
    timeline.meter = 4;
    timeline.jamBars = 2;
    timeline.rev = 0x01020304;
    timeline.bpm = 120000;
    timeline.anchorBar = 0x05060708;
    timeline.anchorBeat = -2;
    timeline.anchorUs = 0x1122334455667788ll;
    timeline.clockOf = "peer";
    uint8_t out[36];
    ASSERT_EQ(buildTempo(timeline, out), 36u);

    // The name of the clock's owner does not travel, just its four-byte tag at offset 16. A hash
    // cannot be turned back into a name, so the parser returns the tag separately and leaves
    // clockOf empty.
    const uint32_t tag = peerTag("peer");
    Bytes bytes = {0x34, 4, 2, 0, 0x04, 0x03, 0x02, 0x01, 0xC0, 0xD4, 0x01, 0x00, 0x08, 0x07, 0x06, 0x05};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(tag >> (8 * i)));
    // The anchor beat is signed and eight bytes wide: -2 is FE followed by seven FF bytes. The
    // anchor time fills the last eight, from offset 28 to 35.
    for (uint8_t b :
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11})
        bytes.push_back(b);
    EXPECT_EQ(built(36, out), bytes);

    Timeline read;
    uint32_t clockTag = 0;
    ASSERT_TRUE(parseTempo(bytes.data(), bytes.size(), read, clockTag));
    EXPECT_EQ(read.meter, 4);
    EXPECT_EQ(read.jamBars, 2);
    EXPECT_EQ(read.rev, 0x01020304u);
    EXPECT_EQ(read.bpm, 120000u);
    EXPECT_EQ(read.anchorBar, 0x05060708u);
    EXPECT_EQ(read.anchorBeat, -2);
    EXPECT_EQ(read.anchorUs, 0x1122334455667788ll);
    EXPECT_EQ(clockTag, tag);
    EXPECT_TRUE(read.clockOf.empty());
}
