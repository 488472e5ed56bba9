#include "FakeRelay.h"
#include "TransportRig.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include "jamroom/lib/relay/Base64.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace norvex::veyra;
using veyratest::relayKey;
using veyratest::relayToken;
using veyratest::TransportRig;

namespace
{

std::string credentialsFor(const FakeRelay& relay)
{
    const auto token = relayToken();
    const auto key = relayKey();
    return R"({"type":"relay","token":")" + base64Encode(token.data(), token.size()) + R"(","key":")" +
           base64Encode(key.data(), key.size()) + R"(","relay":")" + relay.udpAddress() + "\"}";
}

int pushFrames(RoomTransport& t, int frames)
{
    std::vector<float> block(2 * static_cast<size_t>(frames), 0.25f);
    return t.push(block.data(), frames);
}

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

// Two members, each with its own relay session; the test carries A's media packets to B's relay as
// the real relay would, and B plays A's tone in A's slot at the level A sent it.
TEST(RoomAudioPath, AToneSentByOneMemberPlaysInTheOthersSlotAtItsLevel)
{
    FakeRelay relayA(relayKey(), relayToken()), relayB(relayKey(), relayToken());
    relayA.setMember(3, 2);
    relayB.setMember(7, 2);
    TransportRig rigA, rigB;
    rigA.config.localId = "alice-1";
    rigB.config.localId = "bob-22";
    RoomTransport& a = rigA.make();
    RoomTransport& b = rigB.make();
    uint8_t secret[32];
    for (int i = 0; i < 32; ++i)
        secret[i] = static_cast<uint8_t>(i * 7 + 2);
    a.installMediaKey(1, secret, true);
    b.installMediaKey(1, secret, true);
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    rigA.channel->deliver(credentialsFor(relayA));
    rigB.channel->deliver(credentialsFor(relayB));
    ASSERT_TRUE(rigA.recorder.waitForLine("relay: in the room"));
    ASSERT_TRUE(rigB.recorder.waitForLine("relay: in the room"));
    const std::vector<std::pair<uint8_t, uint32_t>> map = {{3, peerTag("alice-1")}, {7, peerTag("bob-22")}};
    a.applyMemberMap(map);
    b.applyMemberMap(map);
    rigA.channel->deliver(R"({"type":"peer-joined","id":"bob-22","s":"B"})");
    rigB.channel->deliver(R"({"type":"peer-joined","id":"alice-1","s":"A"})");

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

    // The two members' audio devices, paced by the clock as a device would be: 10 ms blocks at 48 kHz.
    constexpr int block = 480, blocks = 300;
    std::vector<float> tone(2 * block), heard(2 * block), other(2 * block);
    std::vector<float> lastHalfSecond;
    double phase = 0.0;
    bool otherSlotSilent = true;
    long allocations = 0, locks = 0;
    auto next = std::chrono::steady_clock::now();
    for (int n = 0; n < blocks; ++n)
    {
        for (int i = 0; i < block; ++i)
        {
            const float s = static_cast<float>(0.5 * std::sin(phase));
            phase += 2.0 * M_PI * 1000.0 / 48000.0;
            tone[2 * i] = s;
            tone[2 * i + 1] = s;
        }
        {
            // What the audio thread does in a room: neither allocates nor takes a lock.
            AllocationCounter allocated;
            LockCounter locked;
            a.push(tone.data(), block);
            b.pullAudio(0, heard.data(), block);
            b.pullAudio(1, other.data(), block);
            allocations += allocated.count();
            locks += locked.count();
        }
        for (float x : other)
            otherSlotSilent = otherSlotSilent && x == 0.0f;
        if (n >= blocks - 50)
            lastHalfSecond.insert(lastHalfSecond.end(), heard.begin(), heard.end());
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    bridging.store(false);
    bridge.join();

    double sum = 0.0;
    for (float x : lastHalfSecond)
        sum += static_cast<double>(x) * x;
    const double rms = std::sqrt(sum / static_cast<double>(lastHalfSecond.size()));
    const double db = 20.0 * std::log10(rms / (0.5 / std::sqrt(2.0)));
    EXPECT_NEAR(db, 0.0, 1.0) << "rms " << rms;
    EXPECT_TRUE(otherSlotSilent);
    if (AllocationCounter::available() && LockCounter::available())
    {
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(locks, 0);
    }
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
