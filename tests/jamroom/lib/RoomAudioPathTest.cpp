#include "FakeRelay.h"
#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/relay/MediaKeyRing.h"
#include "RoomTone.h"
#include "TransportRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace norvex::veyra;
using veyratest::relayCredentials;
using veyratest::relayKey;
using veyratest::relayToken;
using veyratest::TransportRig;

namespace
{

int pushFrames(RoomTransport& t, int frames)
{
    std::vector<float> block(2 * static_cast<size_t>(frames), 0.25f);
    return t.push(block.data(), frames);
}

// Two members, each with its own relay session, both in the room with one media key and each other's
// member tags; the tests carry packets between the two relays as the real relay would.
struct TwoMembers
{
    FakeRelay relayA{relayKey(), relayToken()}, relayB{relayKey(), relayToken()};
    TransportRig rigA, rigB;
    RoomTransport* a = nullptr;
    RoomTransport* b = nullptr;

    void join(const uint8_t (&secret)[32])
    {
        relayA.setMember(3, 2);
        relayB.setMember(7, 2);
        rigA.config.localId = "alice-1";
        rigB.config.localId = "bob-22";
        a = &rigA.make();
        b = &rigB.make();
        a->installMediaKey(1, secret, true);
        b->installMediaKey(1, secret, true);
        ASSERT_TRUE(a->start());
        ASSERT_TRUE(b->start());
        rigA.channel->deliver(relayCredentials(relayA.udpAddress()));
        rigB.channel->deliver(relayCredentials(relayB.udpAddress()));
        ASSERT_TRUE(rigA.recorder.waitForLine("relay: in the room"));
        ASSERT_TRUE(rigB.recorder.waitForLine("relay: in the room"));
        const std::vector<std::pair<uint8_t, uint32_t>> map = {{3, peerTag("alice-1")},
                                                               {7, peerTag("bob-22")}};
        a->applyMemberMap(map);
        b->applyMemberMap(map);
        rigA.channel->deliver(R"({"type":"peer-joined","id":"bob-22","s":"B"})");
        rigB.channel->deliver(R"({"type":"peer-joined","id":"alice-1","s":"A"})");
    }
};

} // namespace

TEST(RoomAudioPath, SendRingHoldsAPowerOfTwoOfAtLeast4096Frames)
{
    const struct
    {
        int configured;
        int taken;
    } cases[] = {{1000, 4096}, {4096, 4096}, {5000, 8192}, {16384, 16384}};
    for (const auto& c : cases)
    {
        TransportRig rig;
        rig.config.sendRingFrames = c.configured;
        // Not started: nothing reads the ring, so it takes exactly its capacity.
        EXPECT_EQ(pushFrames(rig.make(), 20000), c.taken) << c.configured;
    }
}

TEST(RoomAudioPath, PushStereoStopsAtTheFirstChunkThatDoesNotFitWhole)
{
    TransportRig rig;
    rig.config.sendRingFrames = 4096;
    RoomTransport& t = rig.make();
    ASSERT_EQ(pushFrames(t, 3096), 3096);
    std::vector<float> left(1300, 0.1f), right(1300, -0.1f);
    EXPECT_EQ(t.pushStereo(left.data(), right.data(), 1300), 1000);
    EXPECT_EQ(t.pushStereo(left.data(), right.data(), 10), 0);
}

// A's media packets go to B's relay as the real relay would carry them, and B plays A's tone in A's
// slot at the level A sent it.
TEST(RoomAudioPath, AToneSentByOneMemberPlaysInTheOthersSlotAtItsLevel)
{
    uint8_t secret[32];
    for (int i = 0; i < 32; ++i)
        secret[i] = static_cast<uint8_t>(i * 7 + 2);
    TwoMembers room;
    ASSERT_NO_FATAL_FAILURE(room.join(secret));
    RoomTransport& a = *room.a;
    RoomTransport& b = *room.b;
    FakeRelay& relayA = room.relayA;
    FakeRelay& relayB = room.relayB;

    std::atomic<bool> bridging{true};
    std::thread bridge(
        [&]
        {
            size_t forwarded = 0;
            while (bridging.load())
            {
                for (const auto& packet : relayA.receivedFrom(forwarded))
                {
                    ++forwarded;
                    if (packet.type == relay::packet::mediaAll)
                        relayB.send(relay::packet::mediaAll, 3, packet.payload);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    // What the audio thread does in a room: neither allocates nor takes a lock.
    veyratest::RoomTone run;
    const double db = run.play(300,
                               [&]
                               {
                                   a.push(run.tone.data(), run.block);
                                   const bool got = b.pullAudio(0, run.heard.data(), run.block);
                                   b.pullAudio(1, run.other.data(), run.block);
                                   return got;
                               });
    bridging.store(false);
    bridge.join();
    EXPECT_NEAR(db, 0.0, 1.0);
    EXPECT_TRUE(run.otherSlotSilent);
    if (veyratest::RoomTone::counting())
    {
        EXPECT_EQ(run.allocations, 0);
        EXPECT_EQ(run.locks, 0);
    }
    a.stop();
    b.stop();
}

// The bytes of a media envelope as the relay carries them, written out here on their own so that both
// ends of the room cannot drift together: the sender's clock as four bytes low first, then the frame
// sealed for the member's tag (epoch, salt, counter, cipher text, authentication tag).
TEST(RoomAudioPath, AMediaEnvelopeIsTheSendersClockThenTheSealedFrame)
{
    constexpr size_t stampBytes = 4, sealBytes = 25;
    uint8_t secret[32];
    for (int i = 0; i < 32; ++i)
        secret[i] = static_cast<uint8_t>(i * 5 + 1);
    MediaKeyRing reader;
    reader.installKey(1, secret, true);
    auto stampOf = [](const std::vector<uint8_t>& p)
    { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
    auto microsNow = [] { return static_cast<uint32_t>(steadyMicros()); };

    TwoMembers room;
    ASSERT_NO_FATAL_FAILURE(room.join(secret));
    RoomTransport& a = *room.a;
    RoomTransport& b = *room.b;
    FakeRelay& relayA = room.relayA;
    FakeRelay& relayB = room.relayB;

    // What a member sends: its audio frame in an envelope to all.
    const uint32_t before = microsNow();
    const std::vector<float> tone(2 * 480, 0.25f);
    for (int i = 0; i < 500 && relayA.count(relay::packet::mediaAll) == 0; ++i)
    {
        a.push(tone.data(), 480);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const uint32_t after = microsNow();
    FakeRelay::Received sent;
    for (const auto& packet : relayA.received())
        if (packet.type == relay::packet::mediaAll)
        {
            sent = packet;
            break;
        }
    ASSERT_GT(sent.payload.size(), stampBytes + sealBytes);
    EXPECT_LE(stampOf(sent.payload) - before, after - before) << "the clock when it was sent";
    EXPECT_EQ(sent.payload[stampBytes], 1) << "sealed under epoch 1";
    std::vector<uint8_t> plain(sent.payload.size());
    const size_t opened = reader.openFrame(peerTag("alice-1"), sent.payload.data() + stampBytes,
                                           sent.payload.size() - stampBytes, plain.data());
    ASSERT_EQ(opened, sent.payload.size() - stampBytes - sealBytes);
    EXPECT_EQ(plain[0], mediaframe::audio);

    // What a member reads: a clock ping written here by hand is answered to its sender alone.
    uint8_t ping[mediaframe::clockPingBytes];
    ASSERT_EQ(buildClockPing(77, 123456, ping), mediaframe::clockPingBytes);
    MediaKeyRing writer;
    writer.installKey(1, secret, true);
    std::vector<uint8_t> envelope(stampBytes + sizeof(ping) + sealBytes);
    envelope[0] = 0x78, envelope[1] = 0x56, envelope[2] = 0x34, envelope[3] = 0x12;
    ASSERT_EQ(writer.sealFrame(peerTag("alice-1"), ping, sizeof(ping), envelope.data() + stampBytes),
              sizeof(ping) + sealBytes);
    const size_t seenBefore = relayB.received().size();
    // Too short to hold a sealed byte: nothing is answered to it.
    relayB.send(relay::packet::mediaAll, 3,
                std::vector<uint8_t>(envelope.begin(), envelope.begin() + stampBytes + sealBytes));
    relayB.send(relay::packet::mediaAll, 3, envelope);
    // The member pings the others' clocks on its own too: what answers this ping is its one pong.
    auto pongs = [&]
    {
        std::vector<FakeRelay::Received> found;
        for (const auto& packet : relayB.receivedFrom(seenBefore))
            if (packet.type == relay::packet::mediaTo && packet.payload.size() > stampBytes &&
                reader.openFrame(peerTag("bob-22"), packet.payload.data() + stampBytes,
                                 packet.payload.size() - stampBytes, plain.data()) > 0 &&
                plain[0] == mediaframe::clockPong)
                found.push_back(packet);
        return found;
    };
    ASSERT_TRUE(relayB.waitFor([&] { return !pongs().empty(); }));
    const auto answers = pongs();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].byte9, 3) << "to the member that asked";
    EXPECT_EQ(answers[0].payload.size(), stampBytes + mediaframe::clockPongBytes + sealBytes);
    a.stop();
    b.stop();
}

TEST(RoomAudioPath, PlayoutTargetIsTheRelaysValueForTheMemberThenForAllThenTheDefault)
{
    relay::Policy none, forAll, forMember;
    forAll.playoutTargetMs = 40;
    forMember.playoutTargetMs = 40;
    forMember.memberPlayoutMs[3] = 300;
    forMember.memberPlayoutMs[4] = 1;
    const struct
    {
        const relay::Policy* policy;
        int32_t memberIndex, fallback, samples;
    } cases[] = {
        {&none, 3, 2400, 2400},          {&none, -1, 0, 0},         {&forAll, -1, 2400, 40 * 48},
        {&forMember, 3, 2400, 7200},     {&forMember, 4, 2400, 96}, {&forMember, 5, 2400, 40 * 48},
        {&forMember, 16, 2400, 40 * 48},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoomTransport::playoutSamplesFor(*c.policy, c.memberIndex, c.fallback), c.samples)
            << c.memberIndex << " " << c.fallback;
}

TEST(RoomAudioPath, QualityRequestsNameTheLevelOverTheServicesChannel)
{
    const std::pair<int, const char*> cases[] = {
        {96, "standard"}, {97, "high"}, {256, "high"}, {257, "lossless"}};
    for (const auto& [kbps, quality] : cases)
    {
        TransportRig rig;
        RoomTransport& t = rig.make();
        t.requestQuality(kbps);
        t.requestMemberRate("bob", kbps);
        EXPECT_EQ(rig.recorder.copy(rig.recorder.messages),
                  std::vector<std::string>{std::string(R"({"quality":")") + quality +
                                           R"(","scope":"room","type":"set"})"})
            << kbps << ": the rate of one member is not asked for over the service's channel";
    }
}
