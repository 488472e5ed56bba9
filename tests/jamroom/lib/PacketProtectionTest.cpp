/*
 * Builds relay packets and opens them again, with keys derived from a 32-byte secret and a
 * direction label. Opening works in place: on success the caller's buffer holds the plaintext and
 * the parsed packet points into it, while a refused packet keeps its ciphertext. The tests
 * therefore work on copies where they need the sealed bytes again. The hello packet, the GCM
 * primitive underneath and the window that refuses repeated packet numbers are tested on their
 * own.
 */
#include "jamroom/lib/relay/PacketProtection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace norvex::veyra::relay;

namespace
{

std::array<uint8_t, 32> secret(uint8_t seed)
{
    std::array<uint8_t, 32> s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<uint8_t>(seed + i * 7);
    return s;
}

// The 27 bytes around the payload are the connection id 4, the masked number 4, the type and two
// further bytes 3, and the tag 16. Type 16 and the bytes 5 and 6 are fixed here, and the tests
// compare against them.
std::vector<uint8_t> sealedData(const PacketKeys& keys, uint32_t number, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> packet(27 + payload.size());
    EXPECT_EQ(
        buildDataPacket(keys, packet.data(), 0x01020304u, number, 16, 5, 6, payload.data(), payload.size()),
        packet.size());
    return packet;
}

} // namespace

TEST(PacketProtection, DirectionsAndLabelsGiveDifferentKeys)
{
    const auto s = secret(1);
    const PacketKeys c2r = derivePacketKeys(s.data(), "c2r"), r2c = derivePacketKeys(s.data(), "r2c");
    EXPECT_NE(c2r.key, r2c.key);
    // The body and the packet number are protected with separate keys from the same derivation.
    // The next line checks that it is repeatable, without which two ends could not arrive at the
    // same keys.
    EXPECT_NE(c2r.key, c2r.headerKey);
    EXPECT_EQ(c2r.key, derivePacketKeys(s.data(), "c2r").key);
    EXPECT_NE(c2r.key, derivePacketKeys(secret(2).data(), "c2r").key);
}

TEST(PacketProtection, DataPacketOpensWithItsKeysAndCarriesItsFields)
{
    const auto keys = derivePacketKeys(secret(3).data(), "c2r");
    const std::vector<uint8_t> payload = {'h', 'e', 'l', 'l', 'o', ' ', 'r', 'e', 'l', 'a', 'y'};
    auto packet = sealedData(keys, 77, payload);
    // Clear connection id, masked number, encrypted body.
    EXPECT_EQ(packet[0], 0x04);
    // The connection id is written lowest byte first, so 0x01020304 starts with 04 and ends with
    // 01 at offset 3.
    EXPECT_EQ(packet[3], 0x01);
    EXPECT_EQ(std::memcmp(packet.data() + 11, payload.data(), payload.size()) == 0, false);
    // The cast keeps the top byte unsigned; as a plain int, a value of 0x80 or more shifted by 24
    // would reach the sign bit.
    uint32_t clearNumber =
        packet[4] | packet[5] << 8 | packet[6] << 16 | static_cast<uint32_t>(packet[7]) << 24;
    EXPECT_NE(clearNumber, 77u);

    DataPacket opened;
    ASSERT_TRUE(parseDataPacket(keys, packet.data(), packet.size(), opened));
    EXPECT_EQ(opened.type, 16);
    EXPECT_EQ(opened.byte9, 5);
    EXPECT_EQ(opened.byte10, 6);
    EXPECT_EQ(opened.number, 77u);
    ASSERT_EQ(opened.length, payload.size());
    EXPECT_EQ(std::memcmp(opened.payload, payload.data(), payload.size()), 0);
    // Opened in place, the body stands at its offsets: type, byte 9, byte 10, then the payload.
    EXPECT_EQ(packet[8], 16);
    EXPECT_EQ(packet[9], 5);
    EXPECT_EQ(packet[10], 6);
    EXPECT_EQ(opened.payload, packet.data() + 11);
}

TEST(PacketProtection, WrongKeyOrAlteredBytesDoNotOpenAndLeaveTheCiphertext)
{
    const auto keys = derivePacketKeys(secret(4).data(), "r2c");
    const std::vector<uint8_t> payload(40, 0x5a);
    const auto original = sealedData(keys, 9, payload);

    auto wrongKey = original;
    DataPacket opened;
    EXPECT_FALSE(
        parseDataPacket(derivePacketKeys(secret(5).data(), "r2c"), wrongKey.data(), wrongKey.size(), opened));
    // The whole packet is compared, so the masked number at offsets 4 to 7 must also be as it was
    // after a refusal. That leaves the same buffer fit for the next attempt, which has the right
    // secret but the other direction's label.
    EXPECT_EQ(wrongKey, original);
    EXPECT_FALSE(
        parseDataPacket(derivePacketKeys(secret(4).data(), "c2r"), wrongKey.data(), wrongKey.size(), opened));

    // Each of: connection id, masked number, body, tag.
    for (size_t at : {size_t{1}, size_t{5}, size_t{12}, original.size() - 1})
    {
        auto altered = original;
        altered[at] ^= 0x10;
        EXPECT_FALSE(parseDataPacket(keys, altered.data(), altered.size(), opened)) << "byte " << at;
        // The comparison starts at byte 8, where the encrypted part begins. A flip at 1 or 5 lies
        // before it, so the rest must still equal the original; a flip at 12 or in the tag is
        // itself a difference.
        EXPECT_EQ(std::memcmp(altered.data() + 8, original.data() + 8, original.size() - 8) == 0, at < 8);
    }
}

TEST(PacketProtection, SmallestDataPacketIs27BytesAnd26IsRefused)
{
    const auto keys = derivePacketKeys(secret(6).data(), "c2r");
    auto packet = sealedData(keys, 1, {});
    ASSERT_EQ(packet.size(), 27u);
    DataPacket opened;
    // The refused attempt gets its own copy, so the packet opened afterwards is as it was built.
    auto shorter = packet;
    EXPECT_FALSE(parseDataPacket(keys, shorter.data(), 26, opened));
    ASSERT_TRUE(parseDataPacket(keys, packet.data(), packet.size(), opened));
    EXPECT_EQ(opened.length, 0u);
    EXPECT_EQ(opened.type, 16);
}

TEST(PacketProtection, HelloIs101BytesWithTheTokenInTheClear)
{
    const auto keys = derivePacketKeys(secret(7).data(), "c2r");
    uint8_t token[61];
    for (int i = 0; i < 61; ++i)
        token[i] = static_cast<uint8_t>(100 + i);
    uint8_t hello[101];
    // The layout adds up to 101: 4 bytes in front, the token 61 at offset 4, the masked number 4
    // at 65, the encrypted body 16 at 69 and the tag 16 at 85.
    ASSERT_EQ(buildHello(keys, hello, token, 3, 0x1122334455667788ull, 0xabcdef01u), 101u);
    EXPECT_EQ(std::memcmp(hello + 4, token, 61), 0);
    uint32_t number = 0;
    // 65 is the offset of the masked number; the encrypted body follows it. The call decrypts in
    // place, so the checks from hello[69] on read plaintext and would fail before it.
    ASSERT_TRUE(openPacket(keys, hello, sizeof(hello), 65, number));
    EXPECT_EQ(number, 3u);
    EXPECT_EQ(hello[69], 1);
    EXPECT_EQ(hello[70], 0);
    EXPECT_EQ(hello[71], 0);
    EXPECT_EQ(hello[72], 0x88);
    EXPECT_EQ(hello[79], 0x11);
    EXPECT_EQ(hello[80], 2);
    EXPECT_EQ(hello[81], 0x01);
    EXPECT_EQ(hello[84], 0xab);
}

TEST(PacketProtection, GcmMatchesAKnownAnswer)
{
    // AES-256-GCM with an all-zero key, IV and one zero block: the published test vector.
    uint8_t key[32] = {}, iv[12] = {}, data[16] = {}, tag[16];
    ASSERT_TRUE(gcmCrypt(true, key, iv, nullptr, 0, data, 16, tag));
    const uint8_t cipher[16] = {0xce, 0xa7, 0x40, 0x3d, 0x4d, 0x60, 0x6b, 0x6e,
                                0x07, 0x4e, 0xc5, 0xd3, 0xba, 0xf3, 0x9d, 0x18};
    const uint8_t expectedTag[16] = {0xd0, 0xd1, 0xc8, 0xa7, 0x99, 0x99, 0x6b, 0xf0,
                                     0x26, 0x5b, 0x98, 0xb5, 0xd4, 0x8a, 0xb9, 0x19};
    EXPECT_EQ(std::memcmp(data, cipher, 16), 0);
    EXPECT_EQ(std::memcmp(tag, expectedTag, 16), 0);
    // data and tag still hold the results of the encryption, so this call undoes it in the same
    // buffer.
    ASSERT_TRUE(gcmCrypt(false, key, iv, nullptr, 0, data, 16, tag));
    EXPECT_EQ(data[0], 0);
}

TEST(ReplayWindow, AcceptsEachNumberOnceWithin64)
{
    ReplayWindow window;
    // Number 0 is refused even by a fresh window, so a sender has to start at 1.
    EXPECT_FALSE(window.accept(0));
    EXPECT_TRUE(window.accept(5));
    // Numbers may arrive out of order: 3 and 4 come after 5 and are still accepted, once.
    EXPECT_TRUE(window.accept(3));
    EXPECT_TRUE(window.accept(4));
    EXPECT_FALSE(window.accept(4));
    EXPECT_FALSE(window.accept(5));
    EXPECT_TRUE(window.accept(200));
    // With 200 as the highest, the window covers 137 to 200. 136 is 64 behind and refused although
    // it was not seen before; 137 is 63 behind and still fits.
    EXPECT_FALSE(window.accept(136));
    EXPECT_TRUE(window.accept(137));
    EXPECT_FALSE(window.accept(137));
    // Clearing forgets the highest number too; otherwise 4 would be 196 behind and refused.
    window.clear();
    EXPECT_TRUE(window.accept(4));
}
