/*
 * Feeds key messages and missing-epoch reports to a RoomMediaKeys and checks what reaches its
 * ring, its log and the room. The second argument of onMediaKey decides whether an older epoch may
 * replace the current one. onMissingEpoch notes the frame and wakes the owner, and a later
 * requestRoomKey sends the request, at most once a second. Times are passed in as microseconds, so
 * the tests wait for nothing.
 */
#include "jamroom/lib/keys/RoomMediaKeys.h"
#include "jamroom/lib/relay/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using norvex::veyra::MediaKeyRing;
using norvex::veyra::RoomMediaKeys;
namespace json = norvex::veyra::json;

namespace
{

struct KeysRig
{
    MediaKeyRing ring;
    std::vector<std::string> lines;
    std::vector<std::string> sent;
    int wakes = 0;
    // Declared last because its hooks write to the members above: those are built before it and
    // destroyed after it. The captured this also ties the rig to its address, so a copy would
    // still write into the original.
    RoomMediaKeys keys{
        ring, RoomMediaKeys::Hooks{[this](const std::string& l) { lines.push_back(l); }, [this] { ++wakes; },
                                   [this](const json::Value& v) { sent.push_back(v.write()); }}};

    static json::Value message(size_t secretBytes, double epoch, const char* type = "key")
    {
        std::vector<uint8_t> secret(secretBytes);
        for (size_t i = 0; i < secretBytes; ++i)
            secret[i] = static_cast<uint8_t>(i * 7 + static_cast<int>(epoch));
        json::Value v;
        v.set("type", type);
        v.set("mk", norvex::veyra::base64Encode(secret.data(), secret.size()));
        v.set("mke", epoch);
        return v;
    }
};

} // namespace

TEST(RoomMediaKeys, ASecretThatIsNot32BytesChangesNothingAndLogsNothing)
{
    for (const size_t bytes : {31u, 33u, 0u})
    {
        KeysRig rig;
        rig.keys.onMediaKey(KeysRig::message(bytes, 5), true);
        EXPECT_FALSE(rig.ring.hasCurrent()) << bytes;
        // -1 means no epoch is held; the message named epoch 5, so a refused secret must not leave
        // its epoch behind.
        EXPECT_EQ(rig.keys.heldEpoch(), -1);
        EXPECT_TRUE(rig.lines.empty());
    }
    KeysRig rig;
    json::Value notBase64;
    notBase64.set("mk", "@@@@");
    rig.keys.onMediaKey(notBase64, true);
    EXPECT_FALSE(rig.ring.hasCurrent());
    EXPECT_TRUE(rig.lines.empty());
}

TEST(RoomMediaKeys, EpochsBecomeCurrentOrAreKeptForLateAudio)
{
    KeysRig rig;
    rig.keys.onMediaKey(KeysRig::message(32, 5), false);
    ASSERT_EQ(rig.lines.size(), 1u);
    EXPECT_EQ(rig.lines[0], "media key: epoch 5 is current (was none)");
    EXPECT_EQ(rig.ring.currentEpoch(), 5);

    // A member leaving hands an older key: stored, not current, and its frames still open.
    rig.keys.onMediaKey(KeysRig::message(32, 4, "peer-left"), false);
    ASSERT_EQ(rig.lines.size(), 2u);
    EXPECT_EQ(rig.lines[1], "media key: epoch 4 kept for late audio (current 5)");
    EXPECT_EQ(rig.ring.currentEpoch(), 5);
    EXPECT_TRUE(rig.ring.hasKey(4));

    // The same epoch again while current: silent.
    rig.keys.onMediaKey(KeysRig::message(32, 5), true);
    EXPECT_EQ(rig.lines.size(), 2u);

    // The room's hello forces its epoch even behind the current one.
    rig.keys.onMediaKey(KeysRig::message(32, 4, "hello"), true);
    // Epoch 4 came before with false and left 5 current; only the true passed here lets it step
    // back.
    EXPECT_EQ(rig.ring.currentEpoch(), 4);
    EXPECT_EQ(rig.keys.heldEpoch(), 4);
    EXPECT_EQ(rig.lines.back(), "media key: epoch 4 is current (was 5)");
}

TEST(RoomMediaKeys, TheEpochIsTheLowByteOfTheNumbersIntegerPart)
{
    struct Case
    {
        double mke;
        int epoch;
    };
    // 261.9 is cut to 261 = 256 + 5, so 5 remains; -1 has the low byte 0xFF; 1e300 is a multiple
    // of 256 and gives 0.
    for (const Case c : {Case{261.9, 5}, Case{-1.0, 255}, Case{1e300, 0}, Case{7.0, 7}})
    {
        KeysRig rig;
        rig.keys.onMediaKey(KeysRig::message(32, c.mke), true);
        EXPECT_EQ(rig.keys.heldEpoch(), c.epoch) << c.mke;
    }
    KeysRig rig;
    json::Value noEpoch = KeysRig::message(32, 0);
    noEpoch.set("mke", "three");
    rig.keys.onMediaKey(noEpoch, true);
    // An epoch that is not a number counts as 0 and the key is still taken, otherwise this would
    // be -1.
    EXPECT_EQ(rig.keys.heldEpoch(), 0);
}

TEST(RoomMediaKeys, FramesUnderAMissingEpochAskTheRoomOnceASecond)
{
    KeysRig rig;
    rig.keys.onMediaKey(KeysRig::message(32, 3), true);
    const int64_t start = 100000000;
    for (int i = 0; i < 40; ++i)
        rig.keys.onMissingEpoch(9, start + i * 10000);
    // Forty frames 10 ms apart cause a single wake, yet the line logged below counts all forty.
    EXPECT_EQ(rig.wakes, 1);
    rig.keys.requestRoomKey(start + 400000);
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.sent[0], "{\"type\":\"key\"}");
    EXPECT_EQ(rig.lines.back(),
              "media key: 40 frames under unknown epoch 9 (we hold 3), asking for the room's key");

    // A second burst within the same second waits until a second has passed since that request.
    for (int i = 0; i < 5; ++i)
        rig.keys.onMissingEpoch(9, start + 600000 + i * 10000);
    rig.keys.requestRoomKey(start + 700000);
    // Only 0.3 s have passed since the request at 400000, so this call sends nothing and keeps the
    // count.
    EXPECT_EQ(rig.sent.size(), 1u);
    rig.keys.onMissingEpoch(9, start + 1500000);
    EXPECT_EQ(rig.wakes, 2);
    rig.keys.requestRoomKey(start + 1500000);
    ASSERT_EQ(rig.sent.size(), 2u);
    // The five frames held back plus the one at 1500000, which is 1.1 s after the last request.
    EXPECT_EQ(rig.lines.back(),
              "media key: 6 frames under unknown epoch 9 (we hold 3), asking for the room's key");
}
