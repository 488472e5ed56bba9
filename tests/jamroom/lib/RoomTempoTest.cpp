/*
 * Runs RoomTempo on invented clocks and explicit times, so that every anchor, revision and
 * broadcast can be worked out by hand. A timeline enters through setTimeline, through fromMember
 * or, on the tempo host, through setTempo, and state reads it back in the local clock. What
 * setTempo puts in its optional, or setTempoHost returns, is the timeline to publish. Times are in
 * microseconds, and a timeline's bpm is in thousandths of a beat per minute.
 */
#include "jamroom/lib/clock/RoomTempo.h"
#include "jamroom/lib/room/TransportHost.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using norvex::veyra::ClockConversion;
using norvex::veyra::ClockSource;
using norvex::veyra::RoomTempo;
using norvex::veyra::TempoState;
using norvex::veyra::Timeline;

namespace
{

/** Members' clocks at fixed offsets from ours, with the uncertainty and age each reports. */
struct FixedClocks : ClockSource
{
    struct Member
    {
        // How far the member's clock is ahead of ours; a negative value puts it behind.
        int64_t offsetUs = 0;
        double uncertaintyUs = 1000.0;
        double ageUs = 0.0;
    };
    std::string localId = "me";
    std::map<std::string, Member> members;

    // An id that is neither ours nor in members gets a default conversion, with uncertainty and
    // age left as the caller set them. Both pointers may be null.
    ClockConversion fromPeerClock(const std::string& id, int64_t time, double* uncertainty,
                                  double* age) override
    {
        if (id == localId)
        {
            if (uncertainty)
                *uncertainty = 0.0;
            if (age)
                *age = 0.0;
            return {time, true};
        }
        const auto m = members.find(id);
        if (m == members.end())
            return {};
        if (uncertainty)
            *uncertainty = m->second.uncertaintyUs;
        if (age)
            *age = m->second.ageUs;
        // With an offset of 250000, the member's 50250000 is our 50000000.
        return {time - m->second.offsetUs, true};
    }
    // The inverse of fromPeerClock: the offset is added here, so a time taken there and back is
    // unchanged.
    ClockConversion toPeerClock(const std::string& id, int64_t time) override
    {
        if (id == localId)
            return {time, true};
        const auto m = members.find(id);
        return m == members.end() ? ClockConversion{} : ClockConversion{time + m->second.offsetUs, true};
    }
};

struct TempoRig
{
    FixedClocks clocks;
    std::vector<std::string> lines;
    int64_t lead = 600000;
    // The hooks refer to lead and lines and the tempo to clocks, so all three stand before it. The
    // lead is read through its hook when asked for, so a test may change it after construction.
    RoomTempo tempo{
        "me", clocks,
        RoomTempo::Hooks{[this] { return lead; }, [this](const std::string& l) { lines.push_back(l); }}};

    // Fields not named here, such as the meter and the jam bars, keep Timeline's own defaults; the
    // bar arithmetic in the tests counts on a default of 4 beats.
    static Timeline timeline(uint32_t rev, uint32_t bpm, int64_t anchorUs, const std::string& clockOf)
    {
        Timeline t;
        t.rev = rev;
        t.bpm = bpm;
        t.anchorUs = anchorUs;
        t.clockOf = clockOf;
        return t;
    }
};

// Well above zero, so that times before an anchor stay positive.
constexpr int64_t t0 = 50000000;

} // namespace

TEST(RoomTempo, AFirstTempoIsClampedToTheRangeAndAnchoredNow)
{
    TempoRig rig;
    rig.tempo.setTempoHost("me");
    std::optional<Timeline> published;
    // Both values are out of range and are pulled to the nearest limit, 300 to 208 BPM and 9 beats
    // to 7, instead of being refused. With no tempo running there is no bar to wait for, so the
    // lead plays no part.
    ASSERT_TRUE(rig.tempo.setTempo(300.0, 9, t0, published));
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->rev, 1u);
    EXPECT_EQ(published->bpm, 208000u);
    EXPECT_EQ(published->meter, 7);
    EXPECT_EQ(published->anchorUs, t0);
    EXPECT_EQ(published->clockOf, "me");
    ASSERT_FALSE(rig.lines.empty());
    EXPECT_EQ(rig.lines.back(), "room tempo: 208.0 BPM, 7 beats, rev 1");
}

TEST(RoomTempo, OnlyTheTempoHostChangesTheTempo)
{
    TempoRig rig;
    std::optional<Timeline> published;
    // With no tempo host named yet, nobody may set a tempo, the local member included.
    EXPECT_FALSE(rig.tempo.setTempo(100.0, 4, t0, published));
    rig.tempo.setTempoHost("someone");
    EXPECT_FALSE(rig.tempo.setTempo(100.0, 4, t0, published));
    EXPECT_EQ(rig.tempo.timeline().rev, 0u);
}

TEST(RoomTempo, AChangeFallsOnTheFirstBarBoundaryAfterTheLead)
{
    TempoRig rig;
    rig.tempo.setTempoHost("me");
    rig.tempo.setTimeline(TempoRig::timeline(5, 120000, t0, "me"));
    std::optional<Timeline> published;
    // 2.3 s after the anchor at 120 BPM in 4: with 0.6 s of lead the change lands on bar 3, at 4 s.
    ASSERT_TRUE(rig.tempo.setTempo(119.96, 4, t0 + 2300000, published));
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->bpm, 119960u);
    // A bar lasts 2 s, and 2.3 s plus the lead is 2.9 s, so the boundary at 2 s is too early and
    // the one at 4 s is taken. Bars count from 1 and beats from 0: 4 s is beat 8, the start of bar
    // 3.
    EXPECT_EQ(published->anchorUs, t0 + 4000000);
    EXPECT_EQ(published->anchorBar, 3u);
    EXPECT_EQ(published->anchorBeat, 8);
    EXPECT_EQ(published->rev, 6u);
    // The log cuts the tempo to one decimal; rounding would show 120.0.
    EXPECT_EQ(rig.lines.back(), "room tempo: 119.9 BPM, 4 beats, rev 6");

    // Until that bar the old tempo is in force, and the state says what follows.
    const TempoState before = rig.tempo.state(t0 + 3000000);
    EXPECT_TRUE(before.known);
    EXPECT_DOUBLE_EQ(before.bpm, 120.0);
    EXPECT_TRUE(before.next);
    EXPECT_DOUBLE_EQ(before.nextBpm, 119.96);
    EXPECT_EQ(before.nextAnchorUs, t0 + 4000000);
    EXPECT_EQ(before.nextAnchorBar, 3);

    // A second change while the first is pending is refused.
    EXPECT_FALSE(rig.tempo.setTempo(90.0, 4, t0 + 2500000, published));
    // Past the anchor at 4 s the pending change has become the tempo in force, and nothing follows
    // it.
    const TempoState after = rig.tempo.state(t0 + 4100000);
    EXPECT_FALSE(after.next);
    EXPECT_DOUBLE_EQ(after.bpm, 119.96);
}

TEST(RoomTempo, TheSameTempoAgainChangesNothing)
{
    TempoRig rig;
    rig.tempo.setTempoHost("me");
    rig.tempo.setTimeline(TempoRig::timeline(5, 120000, t0, "me"));
    std::optional<Timeline> published;
    // 120.0004 BPM is 120000 in thousandths, the value already set. The call still succeeds, but
    // with nothing to publish and no new revision the anchor stays put.
    EXPECT_TRUE(rig.tempo.setTempo(120.0004, 4, t0 + 9000000, published));
    EXPECT_FALSE(published.has_value());
    EXPECT_EQ(rig.tempo.timeline().rev, 5u);
}

TEST(RoomTempo, TakesOnlyValidTimelinesWithANewerRevision)
{
    struct Case
    {
        const char* what;
        Timeline candidate;
        bool taken;
    };
    // Above the limit of 208000: a received timeline out of range is dropped, while setTempo
    // clamps.
    Timeline fast = TempoRig::timeline(11, 210000, 0, "a");
    Timeline oddBars = TempoRig::timeline(11, 100000, 0, "a");
    oddBars.jamBars = 3;
    // Newer is judged by the distance modulo 2^32: up to 0x7FFFFFFF ahead counts as newer, and
    // 0x80000000, exactly half the range, does not.
    const std::vector<Case> cases = {
        {"same revision", TempoRig::timeline(10, 100000, 0, "a"), false},
        {"older revision", TempoRig::timeline(9, 100000, 0, "a"), false},
        {"next revision", TempoRig::timeline(11, 100000, 0, "a"), true},
        {"far ahead", TempoRig::timeline(10 + 0x7FFFFFFFu, 100000, 0, "a"), true},
        {"half the range away", TempoRig::timeline(10 + 0x80000000u, 100000, 0, "a"), false},
        {"tempo out of range", fast, false},
        {"jam bars 3", oddBars, false},
    };
    for (const Case& c : cases)
    {
        TempoRig rig;
        rig.tempo.setTimeline(TempoRig::timeline(10, 90000, 0, "a"));
        rig.tempo.setTimeline(c.candidate);
        // No candidate has the 90000 of the first timeline, so the bpm alone tells which of the
        // two is in force.
        EXPECT_EQ(rig.tempo.timeline().bpm == c.candidate.bpm, c.taken) << c.what;
    }
}

// Guards against a revision of -1 (0xFFFFFFFF) freezing the tempo for good under a plain comparison.
TEST(RoomTempo, ARevisionOfMinusOneOrAWrapNeverFreezesTheTempo)
{
    TempoRig rig;
    rig.tempo.setTimeline(TempoRig::timeline(0xFFFFFFFEu, 90000, 0, "a"));
    rig.tempo.setTimeline(TempoRig::timeline(0xFFFFFFFFu, 91000, 0, "a"));
    EXPECT_EQ(rig.tempo.timeline().bpm, 91000u);
    // Past the wrap the revisions go on from 1 (0 means none).
    rig.tempo.setTimeline(TempoRig::timeline(1, 92000, 0, "a"));
    // From 0xFFFFFFFF to 1 is a step of 2 modulo 2^32, so 1 is newer although the plain number is
    // smaller.
    EXPECT_EQ(rig.tempo.timeline().bpm, 92000u);
    rig.tempo.setTimeline(TempoRig::timeline(2, 93000, 0, "a"));
    EXPECT_EQ(rig.tempo.timeline().bpm, 93000u);

    // The host's own change after -1 skips 0 as well.
    EXPECT_EQ(RoomTempo::nextRevision(0xFFFFFFFFu), 1u);
    TempoRig host;
    host.tempo.setTempoHost("me");
    host.tempo.setTimeline(TempoRig::timeline(0xFFFFFFFFu, 120000, t0, "me"));
    std::optional<Timeline> published;
    ASSERT_TRUE(host.tempo.setTempo(100.0, 4, t0 + 10000000, published));
    EXPECT_EQ(host.tempo.timeline().rev, 1u);
    EXPECT_EQ(host.tempo.timeline().bpm, 100000u);
    // The change before falls on the bar at 12 s, the first after 10 s plus the lead. At 30 s it
    // is no longer pending, so this one is not refused.
    ASSERT_TRUE(host.tempo.setTempo(90.0, 4, t0 + 30000000, published));
    EXPECT_EQ(host.tempo.timeline().bpm, 90000u);
}

TEST(RoomTempo, TakingOverTheHostRoleRewritesTheTimelineInTheLocalClock)
{
    TempoRig rig;
    rig.clocks.members["old"] = {250000, 800.0, 0.0};
    rig.tempo.setTimeline(TempoRig::timeline(4, 120000, t0 + 250000, "old"));
    const std::optional<Timeline> published = rig.tempo.setTempoHost("me");
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(published->rev, 5u);
    EXPECT_EQ(published->clockOf, "me");
    // The old host's clock is 250000 ahead, so its anchor t0 + 250000 is t0 in ours. The beat
    // stays at the same moment; only the clock it is written in changes, under a new revision so
    // that the others take it.
    EXPECT_EQ(published->anchorUs, t0);
    EXPECT_EQ(rig.lines.back(), "room tempo: now written in our own clock (host handover)");
    // It is broadcast on the next three passes, then once a second.
    int sent = 0;
    for (int pass = 0; pass < 6; ++pass)
        sent += rig.tempo.broadcastDue(t0 + pass * 150000).has_value() ? 1 : 0;
    // The passes at 0, 150 and 300 ms send and the next three do not. The second then runs from
    // the last one sent: 1000000 is only 0.7 s after it, 1300000 exactly 1 s.
    EXPECT_EQ(sent, 3);
    EXPECT_FALSE(rig.tempo.broadcastDue(t0 + 1000000).has_value());
    EXPECT_TRUE(rig.tempo.broadcastDue(t0 + 1300000).has_value());
}

TEST(RoomTempo, TakingOverWithoutAClockForTheOldHostKeepsTheTimeline)
{
    TempoRig rig;
    rig.tempo.setTimeline(TempoRig::timeline(4, 120000, t0, "gone"));
    // "gone" is not among the members, so its anchor cannot be converted. Nothing is published,
    // and the revision and the clock's owner stay as they were.
    EXPECT_FALSE(rig.tempo.setTempoHost("me").has_value());
    EXPECT_EQ(rig.lines.back(), "room tempo: no clock for the old host, the timeline is kept as it was");
    EXPECT_EQ(rig.tempo.timeline().rev, 4u);
    EXPECT_EQ(rig.tempo.timeline().clockOf, "gone");
}

TEST(RoomTempo, TimelinesFromMembersOtherThanTheHostAreIgnored)
{
    TempoRig rig;
    rig.tempo.setTempoHost("host");
    // The sender decides, not the timeline's clockOf: this one names the host's clock but comes
    // from another member.
    EXPECT_FALSE(rig.tempo.fromMember("other", TempoRig::timeline(3, 100000, 0, "host")));
    EXPECT_TRUE(rig.tempo.fromMember("host", TempoRig::timeline(3, 100000, 0, "host")));
    // Being the host is not enough: revision 3 is already in force, so its different tempo is
    // ignored until revision 4.
    EXPECT_FALSE(rig.tempo.fromMember("host", TempoRig::timeline(3, 110000, 0, "host")));
    EXPECT_TRUE(rig.tempo.fromMember("host", TempoRig::timeline(4, 110000, 0, "host")));
    // Only the local tempo host broadcasts.
    EXPECT_FALSE(rig.tempo.broadcastDue(t0).has_value());
}

TEST(RoomTempo, TheSyncGradeFollowsTheClocksUncertaintyAndAge)
{
    struct Case
    {
        double uncertaintyUs, ageUs;
        int sync;
    };
    // Each case raises either the uncertainty or the age and keeps the other low, so the grade can
    // be traced to one cause. The ages are 11 s and 31 s.
    const std::vector<Case> cases = {
        {4000.0, 0.0, 2}, {5001.0, 0.0, 3}, {10001.0, 0.0, 4}, {1000.0, 1.1e7, 3}, {1000.0, 3.1e7, 4}};
    for (const Case& c : cases)
    {
        TempoRig rig;
        rig.clocks.members["host"] = {1000, c.uncertaintyUs, c.ageUs};
        rig.tempo.setTimeline(TempoRig::timeline(2, 100000, t0, "host"));
        const TempoState s = rig.tempo.state(t0 + 5000000);
        EXPECT_TRUE(s.known);
        EXPECT_EQ(s.sync, c.sync) << c.uncertaintyUs << " " << c.ageUs;
        // The anchor is given in our clock: the host's is 1000 ahead, so t0 there is t0 - 1000
        // here.
        EXPECT_EQ(s.anchorUs, t0 - 1000);
        EXPECT_DOUBLE_EQ(s.bpm, 100.0);
    }
    TempoRig unknown;
    unknown.tempo.setTimeline(TempoRig::timeline(2, 100000, t0, "stranger"));
    const TempoState s = unknown.tempo.state(t0);
    // Without a clock for its owner the timeline cannot be placed in time, but its tempo can still
    // be shown. Grade 1 marks this case, and 0 below that there is no timeline at all.
    EXPECT_FALSE(s.known);
    EXPECT_EQ(s.sync, 1);
    EXPECT_DOUBLE_EQ(s.bpm, 100.0);
    EXPECT_EQ(TempoRig{}.tempo.state(t0).sync, 0);
}

// Guards against the room's timeline message with "rev":-1 leaving every later timeline unapplied.
TEST(RoomTempo, TheRoomsTimelineWithRevisionMinusOneIsFollowedByTheNextOnes)
{
    TempoRig rig;
    // Goes through JSON text so that the parser's handling of a negative revision is tested along
    // with the comparison.
    const auto fromRoom = [](int rev, int bpm)
    {
        return norvex::veyra::timelineFromJson(norvex::veyra::json::Value::parse(
            "{\"rev\":" + std::to_string(rev) + ",\"bpm\":" + std::to_string(bpm) +
            ",\"meter\":4,\"anchorUs\":0,\"clockOf\":\"a\"}"));
    };
    rig.tempo.setTimeline(fromRoom(-1, 95000));
    EXPECT_EQ(rig.tempo.timeline().bpm, 95000u);
    rig.tempo.setTimeline(fromRoom(1, 96000));
    EXPECT_EQ(rig.tempo.timeline().bpm, 96000u);
    // Read as 0xFFFFFFFF, -1 lies two steps behind 1, so it is old now although it was taken as
    // the first timeline.
    rig.tempo.setTimeline(fromRoom(-1, 97000));
    EXPECT_EQ(rig.tempo.timeline().bpm, 96000u) << "an older revision is not applied";
}
