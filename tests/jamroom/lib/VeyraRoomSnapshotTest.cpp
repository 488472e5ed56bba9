/*
 * Feeds room and timeline messages to a handle's lobby parser and checks what follows: the queued
 * events, the room's transport, the member's own flags and the send codec. The fixture parses one
 * message and drains the queue right after it, so an expected list is complete and in order.
 * Events are compared as number, value and text: 2 is the message itself, 3 a joined room, 4 a
 * room left, 5 the own flags and 27 a timeline. Each test or case has a fixture of its own,
 * because the room and its transport outlast a message.
 */
#include "HandleRig.h"

#include "jamroom/lib/room/RoomTransport.h"

#include <gtest/gtest.h>

using namespace veyratest;
using norvex::veyra::CodecConfig;
using norvex::veyra::RoomTransport;
using norvex::veyra::Transport;

namespace
{

/** A signed-out handle (it never connects) whose initial events are already taken; room messages are
    handed to its lobby parser as the service socket would. */
struct Room
{
    HandleRig rig;
    Handle h;

    // The initial events have to be drained here, or they would stand in the first list a test
    // compares. A fatal assertion cannot be used in a constructor, hence the plain expectation.
    Room()
    {
        h.reset(veyra_create(&rig.config));
        EXPECT_TRUE(HandleRig::drainUntil(h.get(), "1:2:"));
    }

    std::vector<std::string> read(const std::string& text)
    {
        h->parseLobby(text);
        return HandleRig::drain(h.get());
    }

    /** The running room transport's send codec; kind -1 when none runs. */
    CodecConfig codec()
    {
        CodecConfig c;
        c.kind = -1;
        h->transportHost->withTransport(
            [&](Transport* t, bool)
            {
                // The cast to a reference throws for a transport of another type, so that is not
                // mistaken for no transport, which leaves kind at -1.
                if (t != nullptr)
                    c = dynamic_cast<RoomTransport&>(*t).sendCodecForTest();
            });
        return c;
    }

    // Null when no room transport runs. The pointer is for use at once: a message that leaves or
    // changes the room can end the transport it points to.
    RoomTransport* transport()
    {
        RoomTransport* running = nullptr;
        h->transportHost->withTransport([&](Transport* t, bool)
                                        { running = dynamic_cast<RoomTransport*>(t); });
        return running;
    }
};

// The extra keys are pasted in right after the id, so the text must be empty or begin with a
// comma.
std::string room(const std::string& id, const std::string& extra, const std::string& members)
{
    return R"({"type":"room","room":{"id":")" + id + "\"" + extra + R"(,"members":[)" + members + "]}}";
}

const std::string me = R"({"id":"me","name":"Me","you":true})";
const std::string other = R"({"id":"other","name":"Other"})";

} // namespace

TEST(VeyraRoomSnapshot, RoomWithoutAnOwnMemberChangesNothingAndQueuesNothing)
{
    Room r;
    const std::string text = room("r1", "", other);
    EXPECT_EQ(r.read(text), std::vector<std::string>{"2:0:" + text}) << "only the lobby message";
    EXPECT_EQ(r.transport(), nullptr);
    // The room's id and members are read under the lobby's lock, as the handle's own threads may
    // use them too.
    std::lock_guard<std::mutex> guard(r.h->lobbyMutex);
    EXPECT_TRUE(r.h->roomId.empty());
    EXPECT_TRUE(r.h->members.empty());
}

TEST(VeyraRoomSnapshot, NewRoomStartsItsTransportJoinsOnceAndStatesItsFlags)
{
    Room r;
    // The own member stands second here, so it has to be found by its mark and not by its place.
    const std::string text = room("r1", R"(,"privateOn":true)", other + "," + me);
    EXPECT_EQ(r.read(text), (std::vector<std::string>{"2:0:" + text, "3:0:r1", "5:1:r1"}));
    ASSERT_NE(r.transport(), nullptr);
    EXPECT_EQ(r.transport()->localId(), "me");
    EXPECT_EQ(r.rig.record.linesWith("veyra: joined a private room"), 1u);
    {
        std::lock_guard<std::mutex> guard(r.h->lobbyMutex);
        EXPECT_EQ(r.h->roomMessage, text);
        ASSERT_EQ(r.h->members.size(), 2u);
        EXPECT_EQ(r.h->members[1].name, "Me");
    }
    RoomTransport* first = r.transport();
    // The same room again repeats the message and the flags but not the join, so a host may take
    // event 3 as a real change of room.
    EXPECT_EQ(r.read(text), (std::vector<std::string>{"2:0:" + text, "5:1:r1"})) << "the same room again";
    EXPECT_EQ(r.transport(), first) << "never restarted";

    // Another room is joined without leaving the first, and no event 4 is queued for r1. The flags
    // fall to 0 because this text has no privateOn.
    const std::string next = room("r2", R"(,"visibility":"public")", me);
    EXPECT_EQ(r.read(next), (std::vector<std::string>{"2:0:" + next, "3:0:r2", "5:0:r2"}));
    EXPECT_EQ(r.transport()->isRunning(), true);
    EXPECT_EQ(r.rig.record.linesWith("veyra: joined a public room"), 1u);

    // The reason given by the service becomes the text of the leave event.
    EXPECT_EQ(r.read(R"({"type":"left","reason":"ended"})"),
              (std::vector<std::string>{R"(2:0:{"type":"left","reason":"ended"})", "4:0:ended"}));
    EXPECT_EQ(r.transport(), nullptr) << "leaving stops the transport";
}

TEST(VeyraRoomSnapshot, OwnFlagsComeFromTheLastMemberMarkedYou)
{
    // The flags add up: 1 for privateOn, 2 for muted, 4 for not allowed to speak, so the fourth
    // case is 1 + 4 = 5. Either of the last two silences the member, privateOn alone does not.
    // Only a real false takes the right to speak away; the text "no" counts as allowed.
    const struct
    {
        std::string members;
        std::string extra;
        int flags;
        bool silenced;
    } cases[] = {
        {R"({"id":"me","you":true,"muted":true},{"id":"me2","you":true})", "", 0, false},
        {R"({"id":"me","you":true},{"id":"me2","you":true,"muted":true})", "", 2, true},
        {R"({"id":"me","you":true,"maySpeak":false,"muted":false})", "", 4, true},
        {R"({"id":"me","you":true,"maySpeak":false})", R"(,"privateOn":true)", 5, true},
        {R"({"id":"me","you":true,"maySpeak":"no"})", "", 0, false},
    };
    for (const auto& c : cases)
    {
        Room r;
        const auto events = r.read(room("r1", c.extra, c.members));
        ASSERT_FALSE(events.empty());
        // The flags are the last event of a room message, after the message and the join.
        EXPECT_EQ(events.back(), "5:" + std::to_string(c.flags) + ":r1") << c.members;
        EXPECT_EQ(r.h->localSilenced.load(), c.silenced) << c.members;
    }
}

TEST(VeyraRoomSnapshot, QualityOfTheRoomOrOfEachMemberChoosesTheSendCodec)
{
    const std::string lossless = R"({"id":"me","you":true,"quality":"lossless"})";
    // With scope each the member's own quality wins, so lossless gives pcm24 in 2.5 ms frames.
    // With scope room the same member gets the room's standard, Opus at 64 kbps in 10 ms frames.
    // An unknown or absent quality is treated as high.
    const struct
    {
        std::string extra;
        std::string members;
        int kind, kbps;
        double frameMs;
    } cases[] = {
        {R"(,"scope":"each","quality":"standard")", lossless, CodecConfig::pcm24, 192, 2.5},
        {R"(,"scope":"room","quality":"standard")", lossless, CodecConfig::opus, 64, 10.0},
        {R"(,"quality":"high")", me, CodecConfig::opus, 192, 5.0},
        {R"(,"quality":"whatever")", me, CodecConfig::opus, 192, 5.0},
        {"", me, CodecConfig::opus, 192, 5.0},
    };
    for (const auto& c : cases)
    {
        Room r;
        r.read(room("r1", c.extra, c.members));
        const CodecConfig codec = r.codec();
        EXPECT_EQ(codec.kind, c.kind) << c.extra;
        EXPECT_EQ(codec.bitrateKbps, c.kbps) << c.extra;
        EXPECT_EQ(codec.frameMs, c.frameMs) << c.extra;
        EXPECT_EQ(codec.lowDelay, 1);
        EXPECT_EQ(codec.redundancy, 1);
    }
}

TEST(VeyraRoomSnapshot, NewQualityInTheSameRoomChangesTheCodecWithoutJoiningAgain)
{
    Room r;
    r.read(room("r1", R"(,"quality":"high")", me));
    const std::string text = room("r1", R"(,"quality":"standard")", me);
    // No event 3 in the list: the codec changes from 192 to 64 kbps within the room already
    // joined.
    EXPECT_EQ(r.read(text), (std::vector<std::string>{"2:0:" + text, "5:0:r1"}));
    EXPECT_EQ(r.codec().bitrateKbps, 64);
    EXPECT_EQ(r.codec().frameMs, 10.0);
}

TEST(VeyraRoomSnapshot, TimelineMessagesReachTheHostOnlyWithARevision)
{
    Room r;
    // The values sit on the edge of what is accepted: the cases below are refused at a bpm of
    // 208001, a meter of 8 and 3 jamBars. A revision of 0 is refused too.
    const std::string valid = R"({"type":"timeline","rev":-1,"bpm":208000,"meter":7,"jamBars":4})";
    EXPECT_EQ(r.read(valid), (std::vector<std::string>{"2:0:" + valid, "27:-1:" + valid}))
        << "rev -1 reads as 4294967295, handed on as it is";
    for (const std::string text :
         {R"({"type":"timeline","rev":0,"bpm":120000})", R"({"type":"timeline","rev":3,"bpm":208001})",
          R"({"type":"timeline","rev":3,"bpm":120000,"meter":8})",
          R"({"type":"timeline","rev":3,"bpm":120000,"jamBars":3})"})
        EXPECT_EQ(r.read(text), std::vector<std::string>{"2:0:" + text}) << text;
}

TEST(VeyraRoomSnapshot, PublishedTimelineIsSentAndToldToTheHost)
{
    Room r;
    norvex::veyra::Timeline t;
    t.rev = 9;
    t.bpm = 96000;
    // The second argument says whether this member may publish; with false nothing reaches the
    // host.
    r.h->publishTimeline(t, false);
    EXPECT_TRUE(HandleRig::drain(r.h.get()).empty()) << "not this member's to publish";
    r.h->publishTimeline(t, true);
    // The expected text comes from the same serialiser, so this pins the event and its revision,
    // not the layout of the JSON.
    const std::string text = norvex::veyra::timelineToJson(t, {});
    EXPECT_EQ(HandleRig::drain(r.h.get()), std::vector<std::string>{"27:9:" + text});
}
