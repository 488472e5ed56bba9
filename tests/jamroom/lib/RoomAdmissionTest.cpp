/*
 * Drives a RoomTransport through its admission to the relay: the first request, the signed answer
 * to a challenge, accepted, malformed and refused credentials, and the closes a relay may send.
 * Tests that need requests or a join start the transport and speak to it through the rig's
 * channel. The schedule tests leave it unstarted and hand parsed messages straight to
 * onRelayMessage, then read the resulting times with credentialTimesForTest. Those times are
 * compared with a clock reading taken just before the message went in.
 */
#include "FakeRelay.h"
#include "TransportRig.h"

#include "jamroom/lib/DeviceKey.h"
#include "jamroom/lib/relay/Base64.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>

using namespace norvex::veyra;
using veyratest::Recorder;
using veyratest::relayKey;
using veyratest::relayToken;
using veyratest::TransportRig;

namespace
{

std::string b64(const uint8_t* bytes, size_t n)
{
    return base64Encode(bytes, n);
}

// Lengths of 61 and 32 bytes get the token and key the fake relay knows; another length gets
// filler bytes, so only the size is wrong. The extra text is pasted in unescaped before the
// closing brace and must therefore begin with its own comma, as in ,"ttl":900.
std::string credentialsMessage(const std::string& relayAddress, size_t tokenBytes = 61, size_t keyBytes = 32,
                               const std::string& extra = {})
{
    std::vector<uint8_t> token(tokenBytes, 7), key(keyBytes, 9);
    const auto realToken = relayToken();
    const auto realKey = relayKey();
    if (tokenBytes == 61)
        token.assign(realToken.begin(), realToken.end());
    if (keyBytes == 32)
        key.assign(realKey.begin(), realKey.end());
    return R"({"type":"relay","token":")" + b64(token.data(), token.size()) + R"(","key":")" +
           b64(key.data(), key.size()) + R"(","relay":")" + relayAddress + "\"" + extra + "}";
}

// Microseconds on the steady clock, the unit and clock of the transport's credential times; a wall
// clock reading could not be subtracted from them.
int64_t monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/** A device key whose signature is the signed text's first bytes, so the test sees what was signed.
    The transport's monitor and signalling threads may both sign, so the record is guarded. */
struct RecordingKey
{
    struct Record
    {
        // Held by both the signing callback and signedText(), so a read never meets a half-written
        // string.
        std::mutex lock;
        std::string text;
    };

    std::shared_ptr<CallbackKey> key;
    std::shared_ptr<Record> record = std::make_shared<Record>();

    std::string signedText() const
    {
        std::lock_guard<std::mutex> guard(record->lock);
        return record->text;
    }

    // With signs false the callback still records the text and fills the output, but reports
    // failure, which stands for a key that exists and cannot sign.
    explicit RecordingKey(bool signs = true)
    {
        // The leading 4 marks an uncompressed point; the other 64 bytes are merely their own
        // index, since no real signature is made or checked with them.
        uint8_t point[65];
        for (int i = 0; i < 65; ++i)
            point[i] = static_cast<uint8_t>(i == 0 ? 4 : i);
        // The callback captures the shared record, not this object, so the transport may still
        // sign after the RecordingKey is gone.
        auto text = record;
        key = std::make_shared<CallbackKey>(point,
                                            [text, signs](const std::string& t, uint8_t out[64])
                                            {
                                                {
                                                    std::lock_guard<std::mutex> guard(text->lock);
                                                    text->text = t;
                                                }
                                                // Text shorter than 64 bytes is padded with zeros;
                                                // longer text is cut, which is why the full text is
                                                // kept in the record.
                                                for (int i = 0; i < 64; ++i)
                                                    out[i] =
                                                        static_cast<uint8_t>(i < (int) t.size() ? t[i] : 0);
                                                return signs;
                                            });
    }
};

} // namespace

TEST(RoomAdmission, FirstRequestGoesWithoutProofAndAChallengeBringsASignedOneAtOnce)
{
    TransportRig rig;
    RecordingKey key;
    rig.config.clientId = "build-7";
    rig.config.deviceKey = key.key;
    rig.make().start();
    ASSERT_TRUE(rig.recorder.waitFor([&] { return !rig.recorder.messages.empty(); }));
    EXPECT_EQ(rig.recorder.copy(rig.recorder.messages)[0], R"({"build":"build-7","rp":2,"type":"relay"})");

    // No wait follows: the signed request has to be sent before deliver() returns.
    rig.channel->deliver(R"({"type":"relayChal","chal":"C-123"})");
    const auto sent = rig.recorder.copy(rig.recorder.messages);
    ASSERT_EQ(sent.size(), 2u);
    const json::Value request = json::Value::parse(sent[1]);
    EXPECT_EQ(request.get("chal").text, "C-123");
    std::vector<uint8_t> pub, sig;
    ASSERT_TRUE(base64Decode(request.get("pub").text, pub));
    ASSERT_TRUE(base64Decode(request.get("sig").text, sig));
    EXPECT_EQ(pub.size(), 65u);
    EXPECT_EQ(sig.size(), 64u);
    // Pins the signed bytes: label, challenge, room and build, in this order, separated by single
    // newlines.
    EXPECT_EQ(key.signedText(), std::string(RoomTransport::proofLabel) + "\nC-123\nroom-1\nbuild-7");
}

TEST(RoomAdmission, WithoutAUsableKeyTheRequestGoesUnsignedAndSaysWhy)
{
    // The two ways to lack a signature: no key configured, then a key whose callback fails.
    for (bool haveKey : {false, true})
    {
        TransportRig rig;
        RecordingKey failing(false);
        if (haveKey)
            rig.config.deviceKey = failing.key;
        rig.make().start();
        rig.channel->deliver(R"({"type":"relayChal","chal":"C"})");
        ASSERT_TRUE(rig.recorder.waitFor([&] { return rig.recorder.messages.size() >= 2; }));
        for (const std::string& text : rig.recorder.copy(rig.recorder.messages))
            EXPECT_EQ(text.find("\"sig\""), std::string::npos) << text;
        EXPECT_GE(rig.recorder.linesWith(haveKey ? "relay: this device's key could not sign"
                                                 : "relay: no device key, relay access is not possible"),
                  1u);
    }
}

TEST(RoomAdmission, CredentialsJoinTheRelayAndScheduleTheRenewalByTheirLifetime)
{
    // Declared before the rig, so it is destroyed after the transport that talks to it.
    FakeRelay relay(relayKey(), relayToken());
    relay.setMember(2, 2);
    TransportRig rig;
    RoomTransport& t = rig.make();
    t.start();
    const int64_t before = monotonicNow();
    rig.channel->deliver(credentialsMessage(relay.udpAddress()));
    ASSERT_TRUE(rig.recorder.waitForLine("relay: in the room"));
    EXPECT_TRUE(t.relayForTest().isJoined());
    const auto times = t.credentialTimesForTest();
    EXPECT_EQ(times.lastRequestAt, 0);
    // Without "ttl" the credentials last 900 s and are renewed after 600 s.
    EXPECT_GE(times.nextRequestAt - before, 600 * 1000000LL);
    // The extra second allows for the time between reading the clock and handling the message.
    EXPECT_LT(times.nextRequestAt - before, 601 * 1000000LL);
    t.stop();
}

TEST(RoomAdmission, RenewalFollowsTheLifetime)
{
    // The values fit the later of half the lifetime and 300 s before its end, but at least 30 s:
    // 30 gives 30, 100 gives 50, 601 gives 301 and 3600 gives 3300.
    const struct
    {
        const char* ttl;
        int64_t renewSeconds;
    } cases[] = {{"30", 30}, {"60", 30}, {"100", 50}, {"600", 300}, {"601", 301}, {"3600", 3300}};
    for (const auto& c : cases)
    {
        TransportRig rig;
        RoomTransport& t = rig.make();
        const int64_t before = monotonicNow();
        // Not started: the relay address is never joined, only the schedule is looked at.
        t.onRelayMessage(
            json::Value::parse(credentialsMessage("127.0.0.1:9", 61, 32, std::string(",\"ttl\":") + c.ttl)));
        const auto times = t.credentialTimesForTest();
        EXPECT_GE(times.nextRequestAt - before, c.renewSeconds * 1000000LL) << c.ttl;
        EXPECT_LT(times.nextRequestAt - before, (c.renewSeconds + 1) * 1000000LL) << c.ttl;
    }
}

TEST(RoomAdmission, MalformedCredentialsChangeNothing)
{
    // Each case spoils one field and leaves the other two well formed.
    const struct
    {
        size_t token, key;
        const char* relay;
    } cases[] = {{60, 32, "127.0.0.1:9"},
                 {62, 32, "127.0.0.1:9"},
                 {61, 31, "127.0.0.1:9"},
                 {61, 33, "127.0.0.1:9"},
                 {61, 32, ""}};
    for (const auto& c : cases)
    {
        TransportRig rig;
        RoomTransport& t = rig.make();
        t.onRelayMessage(json::Value::parse(credentialsMessage(c.relay, c.token, c.key)));
        EXPECT_EQ(rig.recorder.linesWith("relay: credentials malformed"), 1u) << c.token << " " << c.key;
        // Zero means no credentials were taken.
        EXPECT_EQ(t.credentialTimesForTest().expireAt, 0);
    }
}

TEST(RoomAdmission, RefusalBacksOffLongerForVersionAndDevice)
{
    const struct
    {
        const char* error;
        int64_t seconds;
    } cases[] = {{"version", 300}, {"device", 300}, {"busy", 30}};
    for (const auto& c : cases)
    {
        TransportRig rig;
        RoomTransport& t = rig.make();
        const int64_t before = monotonicNow();
        // A refusal even though it carries a token.
        t.onRelayMessage(json::Value::parse(
            credentialsMessage("127.0.0.1:9", 61, 32, std::string(",\"error\":\"") + c.error + "\"")));
        const auto times = t.credentialTimesForTest();
        // The error outranks the otherwise valid token and key, so nothing is stored.
        EXPECT_EQ(times.expireAt, 0);
        EXPECT_GE(times.nextRequestAt - before, c.seconds * 1000000LL);
        EXPECT_LT(times.nextRequestAt - before, (c.seconds + 1) * 1000000LL);
        EXPECT_EQ(
            rig.recorder.linesWith(std::string("relay: the service refused credentials (") + c.error + ")"),
            1u);
    }
}

TEST(RoomAdmission, ExpiredCloseBringsTheRequestForwardAndFullRoomKeepsTheSchedule)
{
    for (uint8_t code : {uint8_t(3), uint8_t(4)})
    {
        TransportRig rig;
        RoomTransport& t = rig.make();
        // Puts a renewal about 600 s ahead first; without it the zero expected after code 3 would
        // prove nothing.
        t.onRelayMessage(json::Value::parse(credentialsMessage("127.0.0.1:9", 61, 32, ",\"ttl\":900")));
        t.onRelayClose(code);
        if (code == 3)
        {
            // Zero lies before every clock reading, so the request is due at once.
            EXPECT_EQ(t.credentialTimesForTest().nextRequestAt, 0);
            EXPECT_EQ(rig.recorder.linesWith("relay: credentials expired, asking for new ones"), 1u);
        }
        else
        {
            EXPECT_GT(t.credentialTimesForTest().nextRequestAt, 0);
            EXPECT_EQ(rig.recorder.linesWith("relay: the room is full"), 1u);
        }
    }
}
