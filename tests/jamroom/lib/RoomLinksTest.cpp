#include "FakeRelay.h"
#include "TransportRig.h"

#include "jamroom/lib/relay/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace veyratest;
using norvex::veyra::base64Encode;
using norvex::veyra::LinkStats;
using norvex::veyra::peerTag;
using norvex::veyra::steadyMicros;
using norvex::veyra::TempoState;
using norvex::veyra::Timeline;
namespace relay = norvex::veyra::relay;

namespace
{

std::string keyMessage(const char* type, int epoch)
{
    uint8_t secret[32];
    for (int i = 0; i < 32; ++i)
        secret[i] = static_cast<uint8_t>(i * 5 + epoch);
    return std::string(R"({"type":")") + type + R"(","mk":")" + base64Encode(secret, 32) + R"(","mke":)" +
           std::to_string(epoch) + "}";
}

/** Two members, alice (relay member 3) and bob (member 7), each on a fake relay of its own; a thread
    carries each one's media packets to the other's relay as the real relay would. */
struct TwoMembers
{
    FakeRelay relayA{relayKey(), relayToken()}, relayB{relayKey(), relayToken()};
    TransportRig rigA, rigB;
    RoomTransport* a = nullptr;
    RoomTransport* b = nullptr;
    std::atomic<bool> bridging{true};
    /** While set, alice's packets wait at the bridge and go on to bob once it is cleared. */
    std::atomic<bool> holdingAlice{false};
    std::thread bridge;

    /** The largest gap in ms between two of alice's packets to the whole room as the bridge passed them
        on to bob: the stream his arrivals are measured on, with whatever gaps this machine's load put
        into her playing and the bridge's carrying. */
    int largestGapPassedOn() const
    {
        std::lock_guard<std::mutex> guard(passedLock);
        int largest = 0;
        for (size_t i = 1; i < passedOn.size(); ++i)
            largest = std::max(largest, (int) std::chrono::duration_cast<std::chrono::milliseconds>(
                                            passedOn[i] - passedOn[i - 1])
                                            .count());
        return largest;
    }

    explicit TwoMembers(int epochA = 1, int epochB = 1, std::vector<uint8_t> policyA = {})
    {
        relayA.setMember(3, 2, std::move(policyA));
        relayB.setMember(7, 2);
        rigA.config.localId = "alice-1";
        rigB.config.localId = "bob-22";
        a = &rigA.make();
        b = &rigB.make();
        EXPECT_TRUE(a->start());
        EXPECT_TRUE(b->start());
        rigA.channel->deliver(keyMessage("key", epochA));
        rigB.channel->deliver(keyMessage("key", epochB));
        rigA.channel->deliver(relayCredentials(relayA.udpAddress()));
        rigB.channel->deliver(relayCredentials(relayB.udpAddress()));
        EXPECT_TRUE(rigA.recorder.waitForLine("relay: in the room"));
        EXPECT_TRUE(rigB.recorder.waitForLine("relay: in the room"));
        const std::vector<std::pair<uint8_t, uint32_t>> map = {{3, peerTag("alice-1")},
                                                               {7, peerTag("bob-22")}};
        a->applyMemberMap(map);
        b->applyMemberMap(map);
        rigA.channel->deliver(R"({"type":"peer-joined","id":"bob-22","s":"B"})");
        rigB.channel->deliver(R"({"type":"peer-joined","id":"alice-1","s":"A"})");
        // Carries each member's packets to the other as the relay does, keeping their type: only those
        // to the whole room count as the member's arrivals.
        bridge = std::thread(
            [this]
            {
                size_t fromA = 0, fromB = 0;
                while (bridging.load())
                {
                    for (const auto& packet : relayA.receivedFrom(fromA))
                    {
                        if (holdingAlice.load())
                            break;
                        ++fromA;
                        if (packet.type == relay::packet::mediaAll || packet.type == relay::packet::mediaTo)
                            relayB.send(packet.type, 3, packet.payload);
                        if (packet.type == relay::packet::mediaAll)
                        {
                            std::lock_guard<std::mutex> guard(passedLock);
                            passedOn.push_back(std::chrono::steady_clock::now());
                        }
                    }
                    for (const auto& packet : relayB.receivedFrom(fromB))
                    {
                        ++fromB;
                        if (packet.type == relay::packet::mediaAll || packet.type == relay::packet::mediaTo)
                            relayA.send(packet.type, 7, packet.payload);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    }

    mutable std::mutex passedLock;
    std::vector<std::chrono::steady_clock::time_point> passedOn;

    ~TwoMembers()
    {
        bridging.store(false);
        bridge.join();
        a->stop();
        b->stop();
    }
};

} // namespace

TEST(RoomTransportLinks, ClockPingsBuildAUsableModelOfTheOtherMembersClock)
{
    TwoMembers room;
    // Both members run on this machine's steady clock: the model must find an offset of about zero.
    ASSERT_TRUE(eventually([&] { return room.a->peerById("bob-22").clockReady; }));
    const LinkStats s = room.a->peerById("bob-22");
    EXPECT_GE(s.clockProbes, 8);
    EXPECT_GE(s.clockWindows, 1);
    EXPECT_NEAR(s.clockOffsetMs, 0.0, 2.0);
    EXPECT_TRUE(s.relayed);
    EXPECT_GT(s.rttMs, 0.0);
    EXPECT_LT(s.rttMs, 1000.0);
    EXPECT_GT(s.rttBaseMs, 0.0);
    EXPECT_GE(s.rttPeakMs, s.rttBaseMs);
    // Feedback about our stream comes back every 150 ms.
    ASSERT_TRUE(eventually([&] { return room.a->peerById("bob-22").feedbackAgeMs >= 0.0; }));
    EXPECT_EQ(room.a->peerById("nobody").state, norvex::veyra::LinkState::closed);
}

TEST(RoomTransportLinks, TheTempoHostsChangeReachesTheOtherMemberOnItsOwnClock)
{
    TwoMembers room;
    room.a->setTempoHost("alice-1");
    room.b->setTempoHost("alice-1");
    ASSERT_TRUE(eventually([&] { return room.b->peerById("alice-1").clockReady; }));
    ASSERT_TRUE(room.a->setTempo(100.0, 3));
    EXPECT_TRUE(room.rigA.recorder.waitForLine("room tempo: 100.0 BPM, 3 beats, rev 1"));
    EXPECT_FALSE(room.b->setTempo(90.0, 4)) << "only the tempo host changes the tempo";

    ASSERT_TRUE(eventually([&] { return room.b->timeline().rev == 1; }));
    const Timeline t = room.b->timeline();
    EXPECT_EQ(t.bpm, 100000u);
    EXPECT_EQ(t.meter, 3);
    EXPECT_EQ(t.clockOf, "alice-1");
    const TempoState state = room.b->tempoState(steadyMicros());
    EXPECT_TRUE(state.known);
    EXPECT_GE(state.sync, 2);
    EXPECT_NEAR(static_cast<double>(state.anchorUs), static_cast<double>(room.a->timeline().anchorUs),
                2000.0);
}

TEST(RoomTransportLinks, FramesUnderAnEpochThisMemberLacksMakeItAskForTheRoomsKey)
{
    // Alice seals under epoch 1; bob only holds epoch 2.
    TwoMembers room(1, 2);
    std::vector<float> tone(2 * 480, 0.25f);
    ASSERT_TRUE(eventually(
        [&]
        {
            room.a->push(tone.data(), 480);
            return room.rigB.recorder.linesWith(
                       "frames under unknown epoch 1 (we hold 2), asking for the room's key") > 0;
        }));
    EXPECT_TRUE(room.rigB.recorder.waitFor(
        [&] { return Recorder::countIn(room.rigB.recorder.messages, "{\"type\":\"key\"}") > 0; }));
    // The answer is forced current, and the frames open from then on.
    room.rigB.channel->deliver(keyMessage("key", 1));
    EXPECT_TRUE(room.rigB.recorder.waitForLine("media key: epoch 1 is current (was 2)"));
}

TEST(RoomTransportLinks, TheRelaysBitrateCapLowersTheSendCodec)
{
    // Policy entries: cap 48 kbps, reason 2 for several receivers.
    TwoMembers room(1, 1, {1, 2, 48, 0, 9, 2, 2, 255});
    EXPECT_TRUE(room.rigA.recorder.waitForLine(
        "send: 48 kbps at 10.0 ms frames (the relay asked for less: our uplink is losing packets)"));
    EXPECT_EQ(room.a->currentCodecForTest().bitrateKbps, 48);
    const LinkStats s = room.a->peerById("bob-22");
    EXPECT_TRUE(s.limited);
    EXPECT_EQ(s.limitReason, 2);
    EXPECT_EQ(s.sendKbps, 48);
}

// Guards against one of the two policy consumers being lost: the relay's later policy both caps the send
// codec and moves the playout target of a member already in its slot.
TEST(RoomTransportLinks, ALaterRelayPolicyCapsTheSendCodecAndSetsThePlayoutTargetOfMembersPresent)
{
    TwoMembers room;
    ASSERT_LT(room.a->peerById("bob-22").targetMs, 120.0) << "the default target before the relay speaks";
    // Version 2; entries: cap 48 kbps, playout target 120 ms for all.
    room.relayA.send(relay::packet::policy, 0, {2, 0, 0, 0, 1, 2, 48, 0, 4, 2, 120, 0});
    EXPECT_TRUE(room.rigA.recorder.waitForLine("send: 48 kbps"));
    EXPECT_EQ(room.a->currentCodecForTest().bitrateKbps, 48);
    EXPECT_TRUE(eventually([&] { return room.a->peerById("bob-22").targetMs >= 120.0; }));
    EXPECT_EQ(room.a->peerById("bob-22").targetSamples, 5760);
}

// The relay's report about a member carries the arrival record: a pause in her audio is its largest gap.
TEST(RoomTransportLinks, APauseInAMembersAudioReachesTheRelayAsHerLargestGap)
{
    TwoMembers room;
    std::vector<float> tone(2 * 480, 0.25f);
    const auto play = [&](int blocks)
    {
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < blocks; ++i)
        {
            room.a->push(tone.data(), 480);
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    };
    // The largest gap bob's relay session reports for alice (member 3) since the packet at first.
    const auto largestGapFrom = [&](size_t first)
    {
        int largest = -1;
        for (const auto& packet : room.relayB.receivedFrom(first))
        {
            const auto& p = packet.payload;
            if (packet.type != relay::packet::report || p.size() < 11)
                continue;
            for (size_t i = 0, at = 11; i < p[10] && at + 11 <= p.size(); ++i, at += 11)
                if (p[at] == 3)
                    largest = std::max(largest, p[at + 7] | p[at + 8] << 8);
        }
        return largest;
    };
    // A steady stream: every report in a second of it names alice with short gaps only.
    play(20);
    const size_t steady = room.relayB.received().size();
    for (int i = 0; i < 300 && largestGapFrom(steady) < 0; ++i)
        play(1);
    const int steadyGap = largestGapFrom(steady);
    ASSERT_GE(steadyGap, 0) << "bob reports on alice";
    // A loaded machine may hold this test's playing or its bridge a while, a gap in the stream bob is
    // given; what he reports adds little to the largest one.
    const int streamGap = room.largestGapPassedOn();
    EXPECT_LT(steadyGap - streamGap, 190)
        << "the stream bob was given had gaps of up to " << streamGap << " ms";
    // Alice's audio stops for 400 ms, then goes on until bob's next report tells of the pause. What she
    // sent before it is held at the bridge with it, so however late her last packets are on their way,
    // bob is given none of them within the pause.
    room.holdingAlice = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const size_t resumed = room.relayB.received().size();
    room.holdingAlice = false;
    for (int i = 0; i < 300 && largestGapFrom(resumed) < 300; ++i)
        play(1);
    EXPECT_GE(largestGapFrom(resumed), 300);
}

TEST(RoomTransportLinks, AMemberWhoseAudioArrivesIsConnectedAndItsStatisticsReachTheLogEveryTenSeconds)
{
    TwoMembers room;
    // Both members play a tone and hear each other, paced like an audio device: 10 ms blocks.
    std::vector<float> tone(2 * 480), heard(2 * 480);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            static_cast<float>(0.3 * std::sin(static_cast<double>(i / 2) * 2.0 * M_PI * 440.0 / 48000.0));
    const auto seen = [&]
    {
        return room.rigA.recorder.linesWith("peer bob-2: relay udp, rtt ") > 0 &&
               room.rigA.recorder.linesWith("peer bob-2: clock offset ") > 0;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto next = std::chrono::steady_clock::now();
    while (!seen() && std::chrono::steady_clock::now() < until)
    {
        room.a->push(tone.data(), 480);
        room.b->push(tone.data(), 480);
        room.a->pullAudio(0, heard.data(), 480);
        room.b->pullAudio(0, heard.data(), 480);
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    ASSERT_TRUE(seen());
    EXPECT_GT(room.rigA.count("peerlink bob-22 1"), 0u);
    const LinkStats s = room.a->peerById("bob-22");
    EXPECT_GT(s.received, 0u);
    EXPECT_GT(s.receiveKbps, 0.0);
    EXPECT_GT(s.latencyMs, 0.0);
    EXPECT_NEAR(s.networkMs, s.rttBaseMs / 2.0, 1e-9);
    EXPECT_EQ(s.path, 1);
}
