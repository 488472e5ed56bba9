/*
 * Checks how a transport host makes, configures, replaces and drops the transport of a room, and
 * how room settings and timelines are converted. The host gets a factory that builds recording
 * transports, and these write their calls as text into a log shared with the test. Comparing that
 * log gives both the calls and their order, including destruction. The tests of the room
 * configuration and the timeline JSON call free functions and need no host.
 */
#include "jamroom/lib/room/TransportHost.h"
#include "jamroom/lib/stats/LinkStats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace norvex::veyra;

namespace
{

/** A transport of the test's own that writes every call it gets into a shared log. */
class RecordingTransport : public Transport, public SendTap
{
public:
    SendTap& sendTap() override { return *this; }
    int push(const float*, int frames) override { return frames; }
    int pushStereo(const float*, const float*, int frames) override { return frames; }
    // The log is held by shared pointer, so the entry written by the destructor has a place to go
    // whoever destroys the transport. The starts flag decides what start returns.
    RecordingTransport(std::shared_ptr<std::vector<std::string>> l, bool starts, std::string room)
        : calls(std::move(l)), startsOk(starts), roomId(std::move(room))
    {
    }
    ~RecordingTransport() override { calls->push_back("destroyed " + roomId); }
    bool start() override
    {
        calls->push_back("start " + roomId);
        return startsOk;
    }
    void stop() override { calls->push_back("stop " + roomId); }
    bool pullAudio(int slot, float* out, int frames) override
    {
        // Two values per frame, left and right interleaved, so 4 frames fill 8 floats. The value
        // 0.5 can't be mistaken for the silence that the host writes itself.
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = 0.5f;
        return true;
    }
    PullLoad pullLoad(int) override { return {}; }
    std::vector<PeerInfo> peerList() override { return {}; }
    LinkStats peerById(const std::string&) override { return {}; }
    LinkStats peerBySlot(int) override { return {}; }
    void setPeerSilenced(const std::string&, int) override {}
    void requestQuality(int) override {}
    void requestMemberRate(const std::string&, int) override {}
    std::string localId() const override { return {}; }
    std::string owner() override { return {}; }
    void setSampleRate(double rate) override { calls->push_back("rate " + std::to_string(int(rate))); }
    void setSendCodec(const CodecConfig& c) override
    {
        // Only these three fields enter the log: kind 0 at 64 with redundancy 1 reads "codec 0 64
        // 1". A change of frame length or delay mode alone would give the same text.
        calls->push_back("codec " + std::to_string(c.kind) + " " + std::to_string(c.bitrateKbps) + " " +
                         std::to_string(c.redundancy));
    }
    void setPlayoutTarget(int samples) override { calls->push_back("playout " + std::to_string(samples)); }
    // The two values are left out of the log, so tests can check when the delays are set but not
    // what they are.
    void setLocalDelays(double, double) override { calls->push_back("delays"); }
    void setTempoHost(const std::string& id) override { calls->push_back("tempo host " + id); }
    void setTimeline(const Timeline& t) override { calls->push_back("timeline " + std::to_string(t.rev)); }

private:
    std::shared_ptr<std::vector<std::string>> calls;
    bool startsOk;
    std::string roomId;
};

struct HostRig
{
    explicit HostRig(bool starts = true)
    {
        TransportHost::Hooks hooks;
        hooks.startFailed = [this](const std::string& room) { failed.push_back(room); };
        host = std::make_unique<TransportHost>(
            [this, starts](const Config& config, TransportListener*)
            {
                // Written before the transport is built, so it records the configuration as the
                // host passes it on. The rooms of this rig set only an id, so the 44100 in the log
                // comes from the host.
                calls->push_back("made " + config.roomId + " at " + std::to_string(int(config.sampleRate)));
                return std::make_unique<RecordingTransport>(calls, starts, config.roomId);
            },
            hooks, 44100.0);
    }

    Config room(const std::string& id)
    {
        Config c;
        c.roomId = id;
        return c;
    }

    size_t countOf(const std::string& entry) const { return std::count(calls->begin(), calls->end(), entry); }

    // Created before the constructor body runs, so it is ready for the factory, and destroyed
    // after the host, which is declared last.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::vector<std::string> failed;
    std::unique_ptr<TransportHost> host;
};

} // namespace

TEST(TransportHost, StartsAtTheHostRateAndStopsThePreviousRoomFirst)
{
    HostRig rig;
    ASSERT_TRUE(rig.host->start(rig.room("A")));
    EXPECT_EQ(rig.host->roomId(), "A");
    ASSERT_TRUE(rig.host->start(rig.room("B")));
    // The order is the point here: playout and delays are set before start, the tempo host after
    // it, and A is stopped and destroyed before B is even made, so the two rooms never overlap.
    EXPECT_EQ(*rig.calls, (std::vector<std::string>{"made A at 44100", "playout 2400", "delays", "start A",
                                                    "tempo host ", "stop A", "destroyed A", "made B at 44100",
                                                    "playout 2400", "delays", "start B", "tempo host "}));
    float out[8];
    EXPECT_TRUE(rig.host->pullAudio(0, out, 4));
    // Index 7 is the right channel of the fourth and last frame, so the whole block came from the
    // transport.
    EXPECT_EQ(out[7], 0.5f);
}

// Regression: a transport that failed to start was published and its room announced as joined.
TEST(TransportHost, FailedStartIsReportedLeavesNoTransportAndIsTriedAgain)
{
    HostRig rig(false);
    EXPECT_FALSE(rig.host->start(rig.room("A")));
    EXPECT_EQ(rig.failed, std::vector<std::string>{"A"});
    EXPECT_EQ(rig.host->roomId(), "");
    EXPECT_EQ(rig.countOf("destroyed A"), 1u);
    // Filled with ones, so that eight zeros afterwards prove the host wrote silence and did not
    // just leave the buffer alone.
    float out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(rig.host->pullAudio(0, out, 4));
    EXPECT_EQ(std::count(std::begin(out), std::end(out), 0.0f), 8);
    // Asking for the same room again must not be taken as already joined: a second "start A" in
    // the log shows a real new attempt.
    EXPECT_FALSE(rig.host->start(rig.room("A")));
    EXPECT_EQ(rig.countOf("start A"), 2u);
}

TEST(TransportHost, PullWithoutTransportOrWithANegativeSlotIsSilenceOverExactlyTheBlock)
{
    HostRig rig;
    // A block of 4 frames takes 8 floats. The two spare ones keep their 1.0 unless the host writes
    // past the block, which the checks of index 8 would show.
    float out[10];
    std::fill(std::begin(out), std::end(out), 1.0f);
    EXPECT_FALSE(rig.host->pullAudio(0, out, 4));
    EXPECT_EQ(std::count(out, out + 8, 0.0f), 8);
    EXPECT_EQ(out[8], 1.0f);
    rig.host->start(rig.room("A"));
    std::fill(std::begin(out), std::end(out), 1.0f);
    // A transport is running now and would answer with 0.5, so the zeros show that the host turns
    // the negative slot away before asking it.
    EXPECT_FALSE(rig.host->pullAudio(-1, out, 4));
    EXPECT_EQ(std::count(out, out + 8, 0.0f), 8);
    EXPECT_EQ(out[8], 1.0f);
}

TEST(TransportHost, ActivityNeedsMoreThanTheThreshold)
{
    HostRig rig;
    // A magnitude of exactly 0.003 does not count, whatever its sign; the comparison is strict.
    float quiet[4] = {0.0f, -0.003f, 0.003f, 0.0f};
    rig.host->noteActivity(quiet, 2);
    EXPECT_FALSE(rig.host->takeActivity());
    // Only one sample is over the limit, and it is negative: one is enough, and its magnitude is
    // what matters.
    float sound[4] = {0.0f, 0.0f, -0.0031f, 0.0f};
    rig.host->noteActivity(sound, 2);
    EXPECT_TRUE(rig.host->takeActivity());
    // Taking the activity clears it, so the second call returns false until new sound is noted.
    EXPECT_FALSE(rig.host->takeActivity());
}

TEST(TransportHost, TheSameCodecReachesTheTransportOnceAndAChangedFlagAgain)
{
    HostRig rig;
    rig.host->start(rig.room("A"));
    CodecConfig standard;
    standard.bitrateKbps = 64;
    standard.frameMs = 10.0;
    standard.lowDelay = 1;
    standard.redundancy = 1;
    rig.host->setSendCodec(standard);
    rig.host->setSendCodec(standard);
    EXPECT_EQ(rig.countOf("codec 0 64 1"), 1u);
    // Bitrate, frame length and delay mode stay the same, so this one flag is enough for the host
    // to treat the codec as changed.
    standard.redundancy = 0;
    rig.host->setSendCodec(standard);
    EXPECT_EQ(rig.countOf("codec 0 64 0"), 1u);
}

TEST(TransportHost, AnOlderTimelineIsHandedOnButNotKept)
{
    HostRig rig;
    rig.host->start(rig.room("A"));
    Timeline t;
    t.rev = 5;
    rig.host->setTimeline(t);
    t.rev = 3;
    // Revision 3 arrives after 5 and still reaches the transport: the host does not filter by
    // revision on the way through.
    rig.host->setTimeline(t);
    EXPECT_EQ(rig.countOf("timeline 5"), 1u);
    EXPECT_EQ(rig.countOf("timeline 3"), 1u);
}

TEST(RoomConfig, DropsOnlyATrailingLowerCaseWsAndPrefixesTheLog)
{
    // Only an exact "/ws" at the very end is cut. A trailing slash or capitals keep the address
    // whole, "/ws" alone leaves an empty base, and "ws" has no slash and stays.
    const struct
    {
        const char* address;
        const char* base;
    } cases[] = {{"wss://jam.example/ws", "wss://jam.example"},
                 {"wss://jam.example/ws/", "wss://jam.example/ws/"},
                 {"wss://jam.example/WS", "wss://jam.example/WS"},
                 {"/ws", ""},
                 {"ws", "ws"}};
    for (const auto& c : cases)
    {
        RoomJoin join;
        join.serviceAddress = c.address;
        EXPECT_EQ(roomConfig(join).serviceBase, c.base) << c.address;
    }
    RoomJoin join;
    std::string logged;
    join.log = [&](const std::string& line) { logged = line; };
    const Config config = roomConfig(join);
    // The configuration wraps the log function of the join, putting "veyra: " before the line.
    config.log("relay: in the room");
    EXPECT_EQ(logged, "veyra: relay: in the room");
    EXPECT_FALSE(config.roomRateSettings);
    EXPECT_EQ(config.sendRingFrames, 16384);
}

TEST(TimelineJson, ReadsOnlyValidTimelines)
{
    // A rejected text gives a timeline with revision 0, which is how the cases tell refusal from
    // success. The tempo limits 40000 and 208000 are themselves accepted. Revision -1 is read as
    // unsigned 32-bit and becomes 4294967295.
    const struct
    {
        const char* text;
        uint32_t rev;
    } cases[] = {{R"({"rev":2,"bpm":208000})", 2},
                 {R"({"rev":2,"bpm":208001})", 0},
                 {R"({"rev":2,"bpm":40000})", 2},
                 {R"({"rev":2,"bpm":39999})", 0},
                 {R"({"rev":2,"bpm":90000,"meter":8})", 0},
                 {R"({"rev":2,"bpm":90000,"jamBars":3})", 0},
                 {R"({"rev":2,"bpm":90000,"jamBars":4})", 2},
                 {R"({"rev":0,"bpm":90000})", 0},
                 {R"({"rev":2,"bpm":90000,"meter":260})", 2},
                 {R"({"rev":-1,"bpm":90000})", 4294967295u}};
    for (const auto& c : cases)
        EXPECT_EQ(timelineFromJson(json::Value::parse(c.text)).rev, c.rev) << c.text;
    // 260 keeps its low eight bits: 4.
    EXPECT_EQ(timelineFromJson(json::Value::parse(R"({"rev":2,"bpm":90000,"meter":260})")).meter, 4);
    const Timeline invalid = timelineFromJson(json::Value::parse(R"({"rev":2,"bpm":1})"));
    // A rejected text leaves no trace of its own values: the tempo is the default 120000, not the
    // 1 that was given.
    EXPECT_EQ(invalid.bpm, 120000u);
}

TEST(TimelineJson, WritesTheMembersInKeyOrderAsIntegers)
{
    EXPECT_EQ(
        timelineToJson(Timeline{}, ""),
        R"({"anchorBar":1,"anchorBeat":0,"anchorUs":0,"bpm":120000,"clockOf":"","jamBars":0,"key":"","meter":4,"rev":0,"type":"timeline"})");
    Timeline t = timelineFromJson(json::Value::parse(R"({"rev":-1,"bpm":90000,"clockOf":"m1"})"));
    // The revision is written as an unsigned number, so what came in as -1 goes out as 4294967295
    // and keeps its place as the highest revision.
    EXPECT_NE(timelineToJson(t, "k").find("\"rev\":4294967295"), std::string::npos);
}
