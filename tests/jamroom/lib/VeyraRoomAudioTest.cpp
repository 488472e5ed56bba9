/*
 * Exercises the C functions that move a room's audio and list its peers and devices, partly on one
 * handle fed by hand and partly on two handles joined through a fake service and a fake relay. In
 * the two-handle test control comes first: hello, room state, request for relay credentials, then
 * a wait until each side sees the other relayed, and only then do pushes and pulls carry sound.
 * The slot ties the parts together: the number in a peer's record is the one a pull takes and the
 * bit that silencedMask sets. State that changes on other threads is polled until it shows.
 */
#include "FakeRelay.h"
#include "FakeService.h"
#include "HandleRig.h"
#include "RelayMember.h"
#include "RoomTone.h"
#include "TransportRig.h"

#include "jamroom/lib/relay/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

using veyratest::FakeService;
using veyratest::Handle;
using veyratest::HandleRig;
using veyratest::RoomTransport;

TEST(VeyraRoomAudio, DevicesOfTheAccountAreCopiedIntoRecords)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_NE(h, nullptr);
    h->parseLobby(
        R"({"type":"mirrorDevices","devices":[{"id":"d1","name":"Studio","this":true,"online":true,)"
        R"("sameNetwork":false},{"id":"d2","name":"Laptop","canControl":true}]})");
    // With no buffer the call only counts, so a caller can size its array first. The answer is the
    // number of devices, not of records written.
    EXPECT_EQ(veyra_devices(h.get(), nullptr, 0), 2);
    veyra_device out[2];
    // Room for one record still answers 2. The array is not initialised, so out[1] may be read
    // only after the call with room for both.
    EXPECT_EQ(veyra_devices(h.get(), out, 1), 2);
    EXPECT_STREQ(out[0].id, "d1");
    EXPECT_STREQ(out[0].name, "Studio");
    EXPECT_EQ(out[0].is_this, 1);
    EXPECT_EQ(out[0].online, 1);
    EXPECT_EQ(out[0].same_network, 0);
    EXPECT_EQ(veyra_devices(h.get(), out, 2), 2);
    EXPECT_EQ(out[1].can_control, 1);
    // same_network has three values: the first device says false and reads 0, while this one
    // leaves the key out and reads -1, so unknown is not taken for no.
    EXPECT_EQ(out[1].same_network, -1);
    // A null handle counts as having no devices, even with a buffer to fill.
    EXPECT_EQ(veyra_devices(nullptr, out, 2), 0);
}

TEST(VeyraRoomAudio, PullAndPushRefuseWhatTheyCannotTake)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    // A frame is two samples, so 32 frames fill 64 floats and block[63] is the last sample a pull
    // has to clear.
    std::vector<float> block(64, 1.0f);
    // Slots run from 0 to 15, so these are the nearest numbers outside on either side. The pull
    // answers 0 but still clears the buffer, so a caller that ignores the answer plays silence and
    // not its old samples.
    for (const int slot : {-1, 16})
    {
        EXPECT_EQ(veyra_pull_audio(h.get(), slot, block.data(), 32, 48000.0), 0);
        EXPECT_EQ(block[0], 0.0f);
        EXPECT_EQ(block[63], 0.0f);
        // Ones again, so that the next slot's zeros must come from its own pull and the pull of no
        // frames below has something to leave alone.
        block.assign(64, 1.0f);
    }
    EXPECT_EQ(veyra_pull_audio(h.get(), 2, block.data(), 0, 48000.0), 0);
    EXPECT_EQ(block[0], 1.0f) << "no frames, nothing written";
    EXPECT_EQ(veyra_push_audio(h.get(), nullptr, 32, 48000.0), 0);
    EXPECT_EQ(veyra_push_audio(h.get(), block.data(), 32, 48000.0), 0) << "no room takes the block";
    // The mute decides even without a room: the push that was just refused with 0 now answers all
    // 32 frames, so a muted caller sees no short write.
    h->localSilenced = true;
    EXPECT_EQ(veyra_push_audio(h.get(), block.data(), 32, 48000.0), 32)
        << "a muted member's block is dropped";
    EXPECT_EQ(veyra_peers(h.get(), nullptr, 0), 0);
}

namespace
{

/** One member of the room in the two-handle test: its handle, the credentials the relay knows it by. */
struct Member : veyratest::RelayMember
{
    // The token is made from the id, such as token-bob-22, so the two handles sign in with
    // different ones.
    Member(const std::string& id, const std::string& name, uint8_t index, const std::string& url)
        : RelayMember(id, index), name(name), rig(url, "token-" + id)
    {
    }

    std::string name;
    HandleRig rig;
    // Declared after the rig, so it is destroyed before the config it was created from. It starts
    // empty because the test decides when each handle connects.
    Handle handle;
};

// Builds the room's state as self sees it: self is the host and marked as you, so the same room
// needs a different text for each receiver. No member carries a muted key, which is why sending it
// again later lifts a mute.
std::string roomMessage(const Member& self, const Member& other)
{
    return R"({"type":"room","room":{"id":"room-9","visibility":"public","quality":"high","host":")" +
           self.id + R"(","members":[{"id":")" + self.id + R"(","name":")" + self.name +
           R"(","you":true},{"id":")" + other.id + R"(","name":")" + other.name + R"("}]}})";
}

// Names the other member as the only peer and carries the room's media key with epoch 1, the epoch
// the log is searched for. Both members must be given the same secret.
std::string helloMessage(const Member& self, const Member& other, const std::string& secret)
{
    return R"({"type":"hello","id":")" + self.id + R"(","peers":[{"id":")" + other.id + R"(","s":"S)" +
           other.id + R"("}],"mk":")" + secret + R"(","mke":1})";
}

} // namespace

// Two library instances join one room through the fake service and one relay that carries both, as a
// user's two computers would; one plays a tone into the room and the other hears it in its member's slot.
TEST(VeyraRoomAudio, ToneFromOneHandleArrivesInTheOthersSlotThroughServiceAndRelay)
{
    // The service and the relay are declared before the members, so they are destroyed after the
    // handles that talk to them.
    FakeService service;
    FakeRelay relay(veyratest::relayKey(), veyratest::relayToken());
    Member alice("alice-1", "Alice", 3, service.url()), bob("bob-22", "Bob", 7, service.url());
    relay.addRoomMember(alice.relayView());
    relay.addRoomMember(bob.relayView());
    // Created one after the other, so the service numbers their connections 0 and 1.
    alice.handle.reset(veyra_create(&alice.rig.config));
    ASSERT_TRUE(service.waitForConnections(1));
    bob.handle.reset(veyra_create(&bob.rig.config));
    ASSERT_TRUE(service.waitForConnections(2));

    uint8_t secret[32];
    // The bytes run 2, 9, 16 and so on up to 31 * 7 + 2 = 219, so they all differ and none
    // overflows.
    for (int i = 0; i < 32; ++i)
        secret[i] = static_cast<uint8_t>(i * 7 + 2);
    const std::string mediaKey = norvex::veyra::base64Encode(secret, sizeof(secret));
    Member* const both[2] = {&alice, &bob};
    // n is both the index here and the service's connection number, 0 for Alice and 1 for Bob; 1 -
    // n is the other member.
    for (size_t n = 0; n < 2; ++n)
    {
        Member& self = *both[n];
        const Member& other = *both[1 - n];
        service.sendTo(n, helloMessage(self, other, mediaKey));
        service.sendTo(n, roomMessage(self, other));
    }
    // Each member has to join, take the key and ask for the relay before its credentials are sent,
    // so a failure names the step that went missing.
    for (size_t n = 0; n < 2; ++n)
    {
        Member& self = *both[n];
        ASSERT_TRUE(HandleRig::drainUntil(self.handle.get(), "3:0:room-9")) << self.id;
        EXPECT_EQ(self.rig.record.linesWith("veyra: joined a public room"), 1u);
        // The room's media key comes with the service's hello, the way a member's own client takes it.
        ASSERT_TRUE(self.rig.record.waitForLine("media key: epoch 1 is current")) << self.id;
        ASSERT_TRUE(service.waitForTextFrom(n, "\"type\":\"relay\""))
            << self.id << " asks for relay credentials";
        service.sendTo(n, self.credentials(relay));
    }
    for (Member* m : both)
    {
        ASSERT_TRUE(m->rig.record.waitForLine("relay: in the room")) << m->id;
        // The member is reachable once the relay's member map names the other one.
        veyra_peer peer{};
        // The record is read anew on each try, and the count is tested first because only a count
        // of 1 means that peer was filled.
        ASSERT_TRUE(veyratest::eventually(
            [&] { return veyra_peers(m->handle.get(), &peer, 1) == 1 && peer.stats.relayed == 1; }))
            << m->id;
    }
    veyra_peer heardFrom{};
    ASSERT_EQ(veyra_peers(bob.handle.get(), &heardFrom, 1), 1);
    EXPECT_STREQ(heardFrom.id, "alice-1");
    EXPECT_STREQ(heardFrom.name, "Alice") << "the name the room's state gives";
    EXPECT_EQ(heardFrom.may_speak, 1);
    // Some slot other than Alice's; the remainder keeps it in range, so slot 15 gives 0.
    const int slot = heardFrom.slot, otherSlot = (slot + 1) % 16;

    const std::vector<float> quiet(2 * veyratest::RoomTone::block, 0.0f);
    // Both members' audio devices; what their audio threads do in a room neither allocates nor locks.
    veyratest::RoomTone run;
    // One step of both devices: Alice pushes the tone, Bob pushes silence, and Bob pulls Alice's
    // slot and an unused one. The step is true when the pull of her slot answered 1, which it does
    // for received audio.
    const auto audio = [&]
    {
        EXPECT_EQ(veyra_push_audio(alice.handle.get(), run.tone.data(), run.block, 48000.0), run.block);
        veyra_push_audio(bob.handle.get(), quiet.data(), run.block, 48000.0);
        const int got = veyra_pull_audio(bob.handle.get(), slot, run.heard.data(), run.block, 48000.0);
        // The unused slot is pulled as well to prove that the tone does not leak into it;
        // otherSlotSilent is checked after the first play.
        veyra_pull_audio(bob.handle.get(), otherSlot, run.other.data(), run.block, 48000.0);
        return got == 1;
    };
    // This room's path is the machine's own threads and sockets, and on a loaded machine they hold a frame
    // longer than Bob's buffer now and then: the frames that come too late are concealed, as on any
    // network. The tone's level is that of what he played from frames that came in time.
    veyratest::InTimeWatch inTime(
        [&]
        {
            // The count is copied out while withTransport lends the transport, so no pointer to it
            // is kept between the calls.
            int64_t concealed = 0;
            bob.handle->transportHost->withTransport(
                [&](norvex::veyra::Transport* t, bool)
                { concealed = static_cast<int64_t>(t->peerById("alice-1").concealed); });
            return concealed;
        });
    // The level is relative to the tone: near 0 when it arrives as loud as it was sent, and below
    // -200 when the slot is silent.
    EXPECT_NEAR(run.play(300, audio, inTime), 0.0, 1.0);
    // The silent plays measure every block, and the watch follows the stream through them too.
    const auto everyBlock = [&]
    {
        inTime();
        return true;
    };
    // Of 300 steps at least 201 must deliver, which leaves room for up to 99 that find no received
    // audio ready.
    EXPECT_GT(run.delivered, 200) << "the slot answers that it delivered received audio";
    EXPECT_TRUE(run.otherSlotSilent);
    EXPECT_GT(relay.forwarded(), 100u) << "the audio went through the relay";
    // Zeros prove something only where allocations and locks are really counted, so elsewhere the
    // two checks are left out.
    if (veyratest::RoomTone::counting())
    {
        EXPECT_EQ(run.allocations, 0);
        EXPECT_EQ(run.locks, 0);
    }
    bob.handle->transportHost->withTransport(
        [&](norvex::veyra::Transport* t, bool)
        {
            // The figures only have to be above zero: that shows the pulls were measured, without
            // setting a limit that a loaded machine would miss.
            const auto load = t->pullLoad(5);
            EXPECT_GT(load.maxPullUs, 0.0);
            EXPECT_GT(load.maxWork, 0);
        });

    // The room mutes Alice: Bob's slot for her falls silent and says so, though her audio still comes.
    const std::string muted = R"({"type":"room","room":{"id":"room-9","quality":"high","members":[)"
                              R"({"id":"bob-22","name":"Bob","you":true},{"id":"alice-1","muted":true}]}})";
    // Only connection 1, Bob's, gets this state, so Alice knows nothing of the mute and goes on
    // sending. The silence has to be made on Bob's side.
    service.sendTo(1, muted);
    // The whole mask is compared, so no other slot may be silenced: for slot 0 it must be exactly
    // 1, for slot 2 exactly 4.
    ASSERT_TRUE(veyratest::eventually([&] { return bob.handle->silencedMask.load() == (1u << slot); }));
    EXPECT_LT(run.play(60, audio, everyBlock), -200.0);
    // The count starts afresh with each play. A slot muted by the room answers 0 in all 60 steps,
    // though frames still arrive for it.
    EXPECT_EQ(run.delivered, 0);
    service.sendTo(1, roomMessage(bob, alice));
    ASSERT_TRUE(veyratest::eventually([&] { return bob.handle->silencedMask.load() == 0; }));
    EXPECT_NEAR(run.play(60, audio, inTime), 0.0, 1.0)
        << "her slot kept moving while muted, so she is heard again at once";
    // All 60 steps deliver, the first included; a slot that had stood still while muted would
    // first have to catch up.
    EXPECT_EQ(run.delivered, 60);

    // Silenced in the transport itself, her stream still plays out, as silence.
    const auto silence = [&](int on)
    {
        bob.handle->transportHost->withTransport([&](norvex::veyra::Transport* t, bool)
                                                 { t->setPeerSilenced("alice-1", on); });
    };
    // Unlike the room's mute, this one leaves the pull's answer at 1 and silences only the
    // samples, so the 60 steps still count as delivered.
    silence(1);
    EXPECT_LT(run.play(60, audio, everyBlock), -200.0);
    EXPECT_EQ(run.delivered, 60) << "the stream plays on";
    silence(0);
    EXPECT_NEAR(run.play(60, audio, inTime), 0.0, 1.0);
}

TEST(VeyraRoomAudio, PeersAreListedInSlotOrderWithTheRoomsFlagsAndNames)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    ASSERT_TRUE(HandleRig::drainUntil(h.get(), "1:2:"));
    // One character more than the record's id can hold: 47 of the 48 are kept, followed by the
    // terminating zero.
    const std::string longId(48, 'x');
    // The list is uneven so that each source of a peer's record shows: p3 stands in it twice with
    // different flags, p2 has no name, and p4 is missing and comes only with the hello below.
    h->parseLobby(R"({"type":"room","room":{"id":"r1","members":[{"id":"me","you":true},)"
                  R"({"id":"p1","name":"Paula","muted":true},{"id":"p2"},{"id":"p3","maySpeak":false},)"
                  R"({"id":"p3","name":"Piet"},{"id":")" +
                  longId + R"(","name":"Long"}]}})");
    // The pointer is used after withTransport has returned, so it holds only while this room's
    // transport keeps running.
    RoomTransport* transport = nullptr;
    h->transportHost->withTransport([&](norvex::veyra::Transport* t, bool)
                                    { transport = dynamic_cast<RoomTransport*>(t); });
    ASSERT_NE(transport, nullptr);
    // The room's members arrive on the room's signalling as the service would send them.
    transport->onSignallingMessage(norvex::veyra::json::Value::parse(
        R"({"type":"hello","id":"me","peers":[{"id":"p1"},{"id":"p2"},{"id":"p3"},{"id":"p4"},{"id":")" +
        longId + R"("}]})"));
    // The room gives p2 no name, so the one from its own greeting is taken.
    transport->onSignallingMessage(
        norvex::veyra::json::Value::parse(R"({"type":"veyra","v":1,"kind":"hi","from":"p2","name":"Pete"})"));

    EXPECT_EQ(veyra_peers(h.get(), nullptr, 0), 5);
    veyra_peer out[5];
    // A marker in every byte: an untouched int reads 0x55555555, which tells a record that was not
    // written from one that holds zeros.
    std::memset(out, 0x55, sizeof(out));
    EXPECT_EQ(veyra_peers(h.get(), out, 2), 5);
    EXPECT_STREQ(out[1].id, "p2");
    EXPECT_EQ(out[2].slot, 0x55555555) << "nothing written beyond max";

    // A member listed but not heard yet is connecting once the monitor has looked at its link.
    ASSERT_TRUE(veyratest::eventually(
        [&]
        {
            veyra_peer now[5];
            if (veyra_peers(h.get(), now, 5) != 5)
                return false;
            // All five must be connecting in the same listing. The records are looked at only
            // after the count was 5, since they are not initialised.
            return std::all_of(std::begin(now), std::end(now),
                               [](const veyra_peer& p) { return p.stats.state == 0; });
        }));
    ASSERT_EQ(veyra_peers(h.get(), out, 5), 5);
    // The names come from the room for p1, p3 and the long id, and from its greeting for p2; p4
    // has none and reads as an empty string. A member the room does not list may speak and is not
    // muted.
    const struct
    {
        std::string id, name;
        int muted, maySpeak;
    } expected[] = {{"p1", "Paula", 1, 1},
                    {"p2", "Pete", 0, 1},
                    {"p3", "Piet", 0, 1},
                    {"p4", "", 0, 1},
                    {longId.substr(0, 47), "Long", 0, 1}};
    // Slots follow the order of the peers in the hello, so record i belongs to slot i.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(out[i].slot, i);
        EXPECT_EQ(out[i].id, expected[i].id) << i;
        EXPECT_EQ(out[i].name, expected[i].name) << i;
        EXPECT_EQ(out[i].muted, expected[i].muted) << i;
        EXPECT_EQ(out[i].owner, 0);
        EXPECT_EQ(out[i].stats.state, 0) << "not heard yet: a connecting link";
        EXPECT_EQ(out[i].stats.clock_quality, 1);
    }
    EXPECT_EQ(out[2].may_speak, 1) << "the later entry of a member listed twice decides the record";
    // Either entry of p3 silences its slot: one of them may not speak.
    EXPECT_EQ(h->silencedMask.load(), (1u << 0) | (1u << 2));
    std::vector<float> block(64, 1.0f);
    // Slot 0 is p1's: a silenced slot answers 0 and clears all 64 samples, as a slot out of range
    // does.
    EXPECT_EQ(veyra_pull_audio(h.get(), 0, block.data(), 32, 48000.0), 0);
    EXPECT_EQ(std::count(block.begin(), block.end(), 0.0f), 64);

    // The owner comes with the room's signalling and not with the lobby's message; p4 holds slot
    // 3, whose owner field was 0 above.
    transport->onSignallingMessage(
        norvex::veyra::json::Value::parse(R"({"type":"settings","owner":"p4","room":0})"));
    ASSERT_EQ(veyra_peers(h.get(), out, 5), 5);
    EXPECT_EQ(out[3].owner, 1);
}

TEST(VeyraRoomAudio, LinkFiguresBecomeTheCRecordWithItsVerdictAndClockQuality)
{
    using norvex::veyra::LinkState;
    // Latency decides the verdict: below 25 ms is 1, from 25 to 50 is 2, above 50 is 3. It is 0
    // while the link is connecting or when either figure is 0, as nothing has been measured then.
    const struct
    {
        LinkState state;
        double rttMs, latencyMs;
        int verdict;
    } verdicts[] = {{LinkState::connected, 20, 24.9, 1}, {LinkState::connected, 20, 25, 2},
                    {LinkState::degraded, 20, 50, 2},    {LinkState::connected, 20, 50.1, 3},
                    {LinkState::connecting, 20, 10, 0},  {LinkState::connected, 0, 10, 0},
                    {LinkState::connected, 20, 0, 0}};
    for (const auto& c : verdicts)
    {
        norvex::veyra::LinkStats s;
        s.state = c.state;
        s.rttMs = c.rttMs;
        s.latencyMs = c.latencyMs;
        const veyra_link_stats r = veyra::linkStatsRecord(s);
        EXPECT_EQ(r.verdict, c.verdict) << c.rttMs << " " << c.latencyMs;
        // The one-way time is the latency itself and not half the round trip: 24.9 in the first
        // row, not 10.
        EXPECT_EQ(r.oneway_ms, c.latencyMs);
        EXPECT_EQ(r.state, static_cast<int>(c.state));
    }
    // The worse of error and age decides. Up to 5 ms and 10000 ms is 2, with both limits included
    // as the last row shows; 5.001 ms or 10000.5 ms is 3; 10.5 ms or 30000.5 ms is 4. A clock that
    // is not ready is 1 whatever its figures.
    const struct
    {
        bool ready;
        double errorMs, ageMs;
        int quality;
    } clocks[] = {{false, 0, 0, 1},   {true, 1, 100, 2},     {true, 5.001, 100, 3}, {true, 1, 10000.5, 3},
                  {true, 10.5, 0, 4}, {true, 1, 30000.5, 4}, {true, 5, 10000, 2}};
    for (const auto& c : clocks)
    {
        norvex::veyra::LinkStats s;
        s.clockReady = c.ready;
        s.clockErrorMs = c.errorMs;
        s.clockAgeMs = c.ageMs;
        EXPECT_EQ(veyra::linkStatsRecord(s).clock_quality, c.quality) << c.errorMs << " " << c.ageMs;
    }
    norvex::veyra::LinkStats pcm;
    // The config still holds 192, the same bitrate as the default one below, so the 0 must come
    // from the codec's kind.
    pcm.codec = {norvex::veyra::CodecConfig::pcm24, 192, 2.5, 1, 1};
    EXPECT_EQ(veyra::linkStatsRecord(pcm).send_bitrate_kbps, 0) << "only Opus has a bitrate";
    EXPECT_EQ(veyra::linkStatsRecord(pcm).frame_ms, 2.5);
    EXPECT_EQ(veyra::linkStatsRecord(norvex::veyra::LinkStats{}).send_bitrate_kbps, 192);
}

TEST(VeyraRoomAudio, ANewDeviceRateSeenByTheAudioFunctionsReachesTheTransportHost)
{
    HandleRig rig;
    Handle h(veyra_create(&rig.config));
    std::vector<float> block(64, 0.0f);
    veyra_push_audio(h.get(), block.data(), 32, 0.0);
    EXPECT_EQ(h->transportHost->sampleRateNow(), 48000.0) << "a rate of 0 changes nothing";
    veyra_push_audio(h.get(), block.data(), 32, 44100.0);
    // The host may take up the new rate after the push has returned, so it is polled.
    ASSERT_TRUE(veyratest::eventually([&] { return h->transportHost->sampleRateNow() == 44100.0; }));
    // A pull reports the rate as well, even without a room and for a slot nobody holds.
    veyra_pull_audio(h.get(), 0, block.data(), 32, 96000.0);
    ASSERT_TRUE(veyratest::eventually([&] { return h->transportHost->sampleRateNow() == 96000.0; }));
}
