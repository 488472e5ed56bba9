// The jam room's added latency: two members' room transports in one room carried by the tests' fake relay
// on 127.0.0.1 (tests/jamroom/lib/FakeRelay.h, forwarding each member's media to the other as the real
// relay does), both driven by one audio loop of 128-frame blocks at 48 kHz paced by the clock. One member
// plays a short tone burst every half second into its send tap; the other pulls the first member's slot,
// and the time from a burst's first pushed sample to its first pulled sample is the added latency: the
// send ring, coding, both UDP legs, the receive buffer's playout target and the resampler.
//
// Argument 0 is the room quality (0 standard: Opus 64 kbps in 10 ms frames, 1 high: Opus 192 kbps in
// 5 ms frames, 2 lossless: 24-bit PCM in 2.5 ms frames, each with redundancy and Opus's low-delay mode,
// as a joined room sends). Argument 1 is the relay's playout target in ms, sent with its WELCOME; 0 sends
// none, so the transport host's own default of 2400 samples holds.
//
// Counters: addedMs (median over the measured bursts) and its spread (minMs, maxMs); the receive buffer's
// adaptive target, jitter, long-window 95th-percentile delay, frame and pull period as its link figures
// read at the end; ruleFloorMs is the least target the adaptive rule allows (twice the frame or the
// relay's target, whichever is larger) and p95RuleMs the target the rule would want if its optimum sat
// at the 95th percentile delay (that delay plus a frame and a pull period, kept within the floor and
// 150 ms); the optimum weighs late frames per mille against the delay, so with a tail of late frames
// it sits above that percentile. No Debian package carries audio over this relay, so the case has no peer.
#include <benchmark/benchmark.h>

#include "jamroom/lib/FakeRelay.h"
#include "jamroom/lib/RelayMember.h"
#include "jamroom/lib/TransportRig.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
using norvex::veyra::RoomTransport;

constexpr int block = 128;
constexpr double rate = 48000.0;
constexpr int burstEvery = 24000, burstLength = 240;
constexpr float burstLevel = 0.5f, onsetLevel = 0.05f;

const char* nameOf(int quality)
{
    return quality == 0 ? "standard" : quality == 2 ? "lossless" : "high";
}

/** One member's transport on the shared relay. */
struct Side
{
    Side(const char* id, uint8_t index, int quality) : member(id, index)
    {
        rig.config.localId = id;
        rig.config.sendCodec = norvex::veyra::codecOfRoomQuality(quality);
    }
    veyratest::RelayMember member;
    veyratest::TransportRig rig;
};

void JamRoomAddedLatency(benchmark::State& state)
{
    const int quality = static_cast<int>(state.range(0));
    const int relayTargetMs = static_cast<int>(state.range(1));
    std::vector<double> added;
    norvex::veyra::LinkStats figures;
    for (auto _ : state)
    {
        FakeRelay relay(veyratest::relayKey(), veyratest::relayToken());
        if (relayTargetMs > 0)
            relay.setPolicy({4, 2, static_cast<uint8_t>(relayTargetMs), 0});
        Side alice("alice-1", 3, quality), bob("bob-22", 7, quality);
        relay.addRoomMember(alice.member.relayView());
        relay.addRoomMember(bob.member.relayView());
        RoomTransport& a = alice.rig.make();
        RoomTransport& b = bob.rig.make();
        // The transport host's default until the relay says otherwise.
        a.setPlayoutTarget(2400);
        b.setPlayoutTarget(2400);
        uint8_t secret[32];
        for (int i = 0; i < 32; ++i)
            secret[i] = static_cast<uint8_t>(i * 7 + 2);
        a.installMediaKey(1, secret, true);
        b.installMediaKey(1, secret, true);
        if (!a.start() || !b.start())
        {
            state.SkipWithError("the transports did not start");
            return;
        }
        alice.rig.channel->deliver(alice.member.credentials(relay));
        bob.rig.channel->deliver(bob.member.credentials(relay));
        alice.rig.channel->deliver(R"({"type":"peer-joined","id":"bob-22","s":"B"})");
        bob.rig.channel->deliver(R"({"type":"peer-joined","id":"alice-1","s":"A"})");
        if (!alice.rig.recorder.waitForLine("relay: in the room") ||
            !bob.rig.recorder.waitForLine("relay: in the room") ||
            !veyratest::eventually([&]
                                   { return b.peerById("alice-1").relayed && a.peerById("bob-22").relayed; }))
        {
            state.SkipWithError("the members did not meet through the relay");
            return;
        }
        const int slot = b.peerList().front().slot;

        std::vector<float> pushed(2 * block), pulled(2 * block);
        // Three seconds for the adaptive target to settle, then six of measured bursts.
        const int64_t settle = static_cast<int64_t>(3 * rate), total = static_cast<int64_t>(9 * rate);
        int64_t at = 0, quietRun = 0;
        auto next = std::chrono::steady_clock::now();
        for (; at < total; at += block)
        {
            for (int i = 0; i < block; ++i)
            {
                const int64_t s = at + i;
                const int64_t inBurst = s % burstEvery;
                const float x =
                    inBurst < burstLength
                        ? burstLevel * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * inBurst / rate))
                        : 0.0f;
                pushed[2 * size_t(i)] = pushed[2 * size_t(i) + 1] = x;
            }
            a.push(pushed.data(), block);
            b.pullAudio(slot, pulled.data(), block);
            for (int i = 0; i < block; ++i)
            {
                if (std::abs(pulled[2 * size_t(i)]) < onsetLevel)
                {
                    ++quietRun;
                    continue;
                }
                // A burst's onset follows ten quiet milliseconds; it belongs to the latest burst pushed.
                const int64_t s = at + i;
                const int64_t burst = s - s % burstEvery;
                if (quietRun >= 480 && burst >= settle)
                    added.push_back(static_cast<double>(s - burst) * 1000.0 / rate);
                quietRun = 0;
            }
            next += std::chrono::nanoseconds(static_cast<int64_t>(std::llround(block * 1e9 / rate)));
            std::this_thread::sleep_until(next);
        }
        figures = b.peerById("alice-1");
        a.stop();
        b.stop();
    }
    if (added.empty())
    {
        state.SkipWithError("no burst was heard");
        return;
    }
    std::sort(added.begin(), added.end());
    state.counters["addedMs"] = added[added.size() / 2];
    state.counters["minMs"] = added.front();
    state.counters["maxMs"] = added.back();
    state.counters["bursts"] = static_cast<double>(added.size());
    state.counters["targetMs"] = figures.targetMs;
    state.counters["jitterMs"] = figures.jitterMs;
    state.counters["p95Ms"] = figures.p95DelayMs;
    state.counters["frameMs"] = figures.frameMs;
    state.counters["pullMs"] = figures.pullPeriodMs;
    const double floorMs = std::max(2.0 * figures.frameMs, relayTargetMs > 0 ? relayTargetMs : 2400.0 / 48.0);
    state.counters["ruleFloorMs"] = floorMs;
    state.counters["p95RuleMs"] = std::clamp(figures.p95DelayMs + figures.frameMs + figures.pullPeriodMs,
                                             floorMs, std::max(150.0, floorMs));
    state.SetLabel(std::string(nameOf(quality)) +
                   (relayTargetMs > 0 ? ", relay target " + std::to_string(relayTargetMs) + " ms"
                                      : ", no relay target (2400 samples)"));
}
} // namespace

BENCHMARK(JamRoomAddedLatency)
    ->ArgsProduct({{0, 1, 2}, {0, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
