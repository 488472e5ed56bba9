/*
 * Seals frames with one key ring and opens them with another, the two sharing nothing but the
 * epoch and secret given to installKey. A key has to be installed before a ring can seal. The
 * epoch in a frame's first byte names its key, while the sender's tag is not in the frame and must
 * be supplied by whoever opens it. Further tests cover which epochs a ring keeps and which is
 * current, the change of salt when the counter wraps, and the Base64 and peer tag helpers.
 */
#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/relay/MediaKeyRing.h"
#include "jamroom/lib/relay/PacketProtection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace norvex::veyra;

namespace
{

// The cast keeps the low eight bits, so neighbouring epochs get different secrets (3 starts at 93,
// 4 at 124), while 256 gives the same secret as 0, in step with the one-byte epoch.
std::array<uint8_t, 32> secretOf(int epoch)
{
    std::array<uint8_t, 32> s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<uint8_t>(epoch * 31 + i);
    return s;
}

// A sealed frame is 25 bytes longer than its plaintext: epoch 1, salt 4, counter 4 and the GCM tag
// 16. The check is an EXPECT because ASSERT returns without a value and would not compile in a
// function that returns one.
std::vector<uint8_t> seal(MediaKeyRing& ring, uint32_t tag, const std::vector<uint8_t>& plain)
{
    std::vector<uint8_t> out(plain.size() + 25);
    EXPECT_EQ(ring.sealFrame(tag, plain.data(), plain.size(), out.data()), out.size());
    return out;
}

const std::vector<uint8_t> audio = {0x30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

} // namespace

TEST(MediaKeyRing, FrameOpensOnlyWithTheSameEpochSecretAndSenderTag)
{
    MediaKeyRing sender, receiver, stranger;
    // With no key installed, sealing returns 0. The temporary buffer lives until the end of the
    // full expression, so its pointer stays valid during the call.
    EXPECT_EQ(sender.sealFrame(1, audio.data(), audio.size(), std::vector<uint8_t>(64).data()), 0u);
    ASSERT_TRUE(sender.installKey(3, secretOf(3).data(), false));
    receiver.installKey(3, secretOf(3).data(), false);
    // Same epoch number but another secret: the stranger does have a key for epoch 3, so it is the
    // authentication that must refuse the frame.
    stranger.installKey(3, secretOf(4).data(), false);

    const auto frame = seal(sender, peerTag("alice"), audio);
    EXPECT_EQ(frame[0], 3);
    std::vector<uint8_t> out(frame.size());
    ASSERT_EQ(receiver.openFrame(peerTag("alice"), frame.data(), frame.size(), out.data()), audio.size());
    EXPECT_EQ(std::memcmp(out.data(), audio.data(), audio.size()), 0);
    EXPECT_EQ(receiver.openFrame(peerTag("bob"), frame.data(), frame.size(), out.data()), 0u);
    EXPECT_EQ(stranger.openFrame(peerTag("alice"), frame.data(), frame.size(), out.data()), 0u);

    auto otherEpoch = frame;
    otherEpoch[0] = 4;
    EXPECT_EQ(receiver.openFrame(peerTag("alice"), otherEpoch.data(), otherEpoch.size(), out.data()), 0u);
    // 25 bytes are the overhead alone, with no ciphertext between header and tag. The result is 0,
    // as for the other refusals.
    EXPECT_EQ(receiver.openFrame(peerTag("alice"), frame.data(), 25, out.data()), 0u);
}

TEST(MediaKeyRing, RenewalKeepsThePreviousEpochOpenForLateFrames)
{
    MediaKeyRing sender, receiver;
    sender.installKey(7, secretOf(7).data(), false);
    receiver.installKey(7, secretOf(7).data(), false);
    // Sealed before the renewal and opened after it, as a frame delayed on the way would be.
    const auto late = seal(sender, 42, audio);
    ASSERT_TRUE(sender.installKey(8, secretOf(8).data(), false));
    ASSERT_TRUE(receiver.installKey(8, secretOf(8).data(), false));
    const auto fresh = seal(sender, 42, audio);
    EXPECT_EQ(fresh[0], 8);
    std::vector<uint8_t> out(64);
    EXPECT_EQ(receiver.openFrame(42, late.data(), late.size(), out.data()), audio.size());
    EXPECT_EQ(receiver.openFrame(42, fresh.data(), fresh.size(), out.data()), audio.size());
}

// Epochs are one byte and compared around the wrap. From 255, epoch 1 is two steps ahead and
// becomes current; from 1, epoch 250 is seven steps behind and does not.
TEST(MediaKeyRing, EpochsFollowSerialOrder)
{
    MediaKeyRing ring;
    ASSERT_TRUE(ring.installKey(255, secretOf(255).data(), false));
    EXPECT_TRUE(ring.installKey(1, secretOf(1).data(), false));
    EXPECT_EQ(ring.currentEpoch(), 1);
    // False means that the key did not become current, not that it was dropped: hasKey finds it
    // below. Passing true as the last argument makes even an older epoch current.
    EXPECT_FALSE(ring.installKey(250, secretOf(250).data(), false));
    EXPECT_EQ(ring.currentEpoch(), 1);
    EXPECT_TRUE(ring.hasKey(250));
    EXPECT_TRUE(ring.installKey(250, secretOf(250).data(), true));
    EXPECT_EQ(ring.currentEpoch(), 250);
}

TEST(MediaKeyRing, KeepsTheCurrentAndSevenBefore)
{
    MediaKeyRing ring;
    // Ten installs run through 250 to 255 and then 0 to 3. Eight keys stay, 252 to 255 and 0 to 3,
    // so the two oldest are gone.
    for (int epoch = 250; epoch < 260; ++epoch)
        ASSERT_TRUE(ring.installKey(epoch % 256, secretOf(epoch).data(), false));
    EXPECT_EQ(ring.keyCount(), 8u);
    EXPECT_EQ(ring.currentEpoch(), 3);
    EXPECT_FALSE(ring.hasKey(250));
    EXPECT_FALSE(ring.hasKey(251));
    for (int epoch = 252; epoch < 260; ++epoch)
        EXPECT_TRUE(ring.hasKey(epoch % 256)) << epoch;
}

// Salt and counter are part of the nonce, and GCM breaks down when a nonce repeats under one key.
// A counter that started over with the old salt would repeat them.
TEST(MediaKeyRing, CounterWrapDrawsAFreshSalt)
{
    MediaKeyRing ring;
    ring.installKey(0, secretOf(0).data(), false);
    const uint32_t salt = ring.saltForTest();
    // The counter is advanced before use: the next frame carries 0xFFFFFFFF, and the one after it
    // wraps past 0 to 1 with the new salt.
    ring.setCounterForTest(0xFFFFFFFEu);
    auto frame = seal(ring, 1, audio);
    EXPECT_EQ(frame[5] | frame[6] << 8 | frame[7] << 16 | static_cast<uint32_t>(frame[8]) << 24, 0xFFFFFFFFu);
    frame = seal(ring, 1, audio);
    EXPECT_EQ(frame[5] | frame[6] << 8 | frame[7] << 16 | static_cast<uint32_t>(frame[8]) << 24, 1u);
    const uint32_t newSalt =
        frame[1] | frame[2] << 8 | frame[3] << 16 | static_cast<uint32_t>(frame[4]) << 24;
    EXPECT_EQ(newSalt, ring.saltForTest());
    EXPECT_NE(newSalt, salt);
}

TEST(Base64, EncodesWithPaddingAndDecodesBothAlphabets)
{
    const uint8_t bytes[] = {0xfb, 0xff, 0xbf, 0x00, 'a'};
    EXPECT_EQ(base64Encode(bytes, 5), "+/+/AGE=");
    EXPECT_EQ(base64Encode(bytes, 3), "+/+/");
    EXPECT_EQ(base64Encode(bytes, 1), "+w==");
    EXPECT_EQ(base64Encode(bytes, 0), "");
    std::vector<uint8_t> out;
    // Seven characters without padding mix the URL-safe and the standard alphabet: - equals + and
    // _ equals /, so the first four characters decode like "+/+/".
    ASSERT_TRUE(base64Decode("-_+/AGE", out));
    EXPECT_EQ(out, std::vector<uint8_t>(bytes, bytes + 5));
    ASSERT_TRUE(base64Decode("+w==", out));
    EXPECT_EQ(out, std::vector<uint8_t>{0xfb});
    ASSERT_TRUE(base64Decode("+w", out));
    EXPECT_EQ(out, std::vector<uint8_t>{0xfb});
    EXPECT_FALSE(base64Decode("+ w", out));
    ASSERT_TRUE(base64Decode("", out));
    EXPECT_TRUE(out.empty());
}

// The tag enters the nonce and the authenticated bytes of sealed frames, so two ends with
// different hashes could not open each other's frames.
TEST(PeerTag, IsFnv1a)
{
    EXPECT_EQ(peerTag(""), 0x811C9DC5u);
    EXPECT_EQ(peerTag("a"), 0xE40C292Cu);
    EXPECT_EQ(peerTag("foobar"), 0xBF9CF968u);
}

TEST(MediaKeyRing, ASealedFrameOpensWithTheNonceAndAuthenticatedBytesOfItsLayout)
{
    // The frame is opened here by hand: the key is the HMAC of the label under the secret, the nonce the
    // clear salt and counter followed by the sender's tag, the authenticated bytes the clear header
    // followed by the tag. A ring that built either from other bytes would not open here.
    MediaKeyRing ring;
    ring.installKey(5, secretOf(5).data(), false);
    // Advanced before use, this goes out as 0x0A0B0C0D, the bytes 0D 0C 0B 0A at the end of the
    // clear header.
    ring.setCounterForTest(0x0A0B0C0Cu);
    const uint32_t senderTag = 0x11223344u;
    auto frame = seal(ring, senderTag, audio);
    ASSERT_EQ(frame.size(), audio.size() + 25);
    EXPECT_EQ(frame[0], 5);
    const uint32_t salt = ring.saltForTest();
    const std::vector<uint8_t> clear = {
        5,    uint8_t(salt), uint8_t(salt >> 8), uint8_t(salt >> 16), uint8_t(salt >> 24), 0x0D, 0x0C,
        0x0B, 0x0A};
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 9), clear);

    const char label[] = "tessaro room media key";
    // sizeof counts the terminating zero of the label, which is not part of the HMAC input.
    const auto key = relay::hmacSha256(secretOf(5).data(), 32,
                                       {{reinterpret_cast<const uint8_t*>(label), sizeof label - 1}});
    uint8_t nonce[12] = {clear[1], clear[2], clear[3], clear[4], clear[5], clear[6],
                         clear[7], clear[8], 0x44,     0x33,     0x22,     0x11};
    uint8_t aad[13];
    std::memcpy(aad, clear.data(), 9);
    aad[9] = 0x44;
    aad[10] = 0x33;
    aad[11] = 0x22;
    aad[12] = 0x11;
    // The ciphertext lies between the 9 clear bytes and the 16-byte tag. It is copied out because
    // gcmCrypt works in place.
    std::vector<uint8_t> body(frame.begin() + 9, frame.end() - 16);
    uint8_t tag[16];
    std::memcpy(tag, frame.data() + frame.size() - 16, 16);
    ASSERT_TRUE(relay::gcmCrypt(false, key.data(), nonce, aad, sizeof aad, body.data(), body.size(), tag));
    EXPECT_EQ(body, audio);
}
