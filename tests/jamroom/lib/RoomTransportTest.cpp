/*
 * Delivers signalling texts to a RoomTransport through the rig's channel and checks what comes
 * back: the peer list with its slots, the texts sent out, and the states and log lines kept by the
 * rig's recorder. Membership has two sources here, the room list from the channel and the member
 * map from the relay, and several tests set one against the other. A slot number is the handle for
 * a peer's audio, so the tests follow which slot a peer gets, keeps or frees. Removals that follow
 * a relay change are waited for, while the effects of a delivered text are read straight after the
 * call.
 */
#include "TransportRig.h"

#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/room/RoomTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

using namespace norvex::veyra;
using veyratest::Recorder;
using veyratest::TransportRig;

namespace
{

// Gives one slot per id, in the order of the ids, with -1 for an id that is not in the list. The
// peer list is fetched once, so the slots in one answer belong to the same moment.
std::vector<int> slotsOf(RoomTransport& t, const std::vector<std::string>& ids)
{
    std::vector<int> result;
    const auto list = t.peerList();
    for (const std::string& id : ids)
    {
        int slot = -1;
        for (const PeerInfo& info : list)
            if (info.id == id)
                slot = info.slot;
        result.push_back(slot);
    }
    return result;
}

} // namespace

TEST(RoomTransport, StartsOnceStopsOnceAndKeepsItsLocalIdThroughout)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    EXPECT_EQ(t.localId(), "me-local");
    t.stop(); // before start: nothing to do
    EXPECT_TRUE(t.start());
    EXPECT_TRUE(t.isRunning());
    EXPECT_TRUE(rig.channel->installed());
    // A second start on a running transport also reports success.
    EXPECT_TRUE(t.start());
    t.stop();
    EXPECT_FALSE(t.isRunning());
    EXPECT_FALSE(rig.channel->installed());
    t.stop();
    EXPECT_EQ(t.localId(), "me-local");
}

TEST(RoomTransport, JoinTagIsTwentyCharactersOfTheUrlSafeAlphabet)
{
    // The tag is made per transport: it has a fixed length and alphabet, but the second rig below
    // must get a different one.
    TransportRig rig;
    const std::string tag = rig.make().joinTagForTest();
    ASSERT_EQ(tag.size(), 20u);
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (char c : tag)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
    TransportRig other;
    EXPECT_NE(other.make().joinTagForTest(), tag);
}

TEST(RoomTransport, OpenChannelReportsConnectedBeforeReplayedMessages)
{
    TransportRig rig;
    // The channel is open with a text waiting before the transport exists, so both reports have to
    // come out of start itself. The link state must come first, or the listener would hear of a
    // peer on a link it still takes for down.
    rig.channel->open = true;
    rig.channel->pending.push_back(R"({"type":"peer-joined","id":"alice-1","s":"A"})");
    rig.make().start();
    const auto states = rig.recorder.copy(rig.recorder.states);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], "link 1 ");
    EXPECT_EQ(states[1], "info alice-1 A 0");
    EXPECT_EQ(rig.recorder.linesWith("signalling connected"), 1u);
}

TEST(RoomTransport, RoomListGivesSlotsToOthersOnlyAndGreetsEach)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    t.start();
    // Of the four entries, the own id and the one without an id use up no slot, so bob-22 gets 1
    // although it is fourth in the list.
    rig.channel->deliver(
        R"({"type":"hello","peers":[{"id":"me-local","s":"X"},{"id":"alice-1","s":"A"},{"s":"none"},{"id":"bob-22","s":"B"}]})");
    EXPECT_EQ(slotsOf(t, {"me-local", "alice-1", "bob-22"}), (std::vector<int>{-1, 0, 1}));
    std::vector<std::string> sent;
    // Other texts may go out too, so the greetings are picked by their type before they are
    // counted.
    for (const std::string& text : rig.recorder.copy(rig.recorder.messages))
        if (text.find("\"type\":\"veyra\"") != std::string::npos)
            sent.push_back(text);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0],
              R"({"kind":"hi","name":"Local Player","proto":1,"to":"alice-1","type":"veyra","v":1})");
    EXPECT_EQ(rig.recorder.linesWith("peer alice joined"), 1u);
}

TEST(RoomTransport, RejoinWithANewJoinTagReplacesThePeerAndTheSameTagOnlyEndsLingering)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    t.start();
    // Listed by the relay, so the monitor keeps the lingering member.
    t.applyMemberMap({{3, peerTag("alice-1")}});
    rig.channel->deliver(R"({"type":"peer-joined","id":"alice-1","s":"A"})");
    rig.channel->deliver(R"({"type":"peer-joined","id":"bob-22","s":"B"})");
    // Leaving does not free slot 0 at once. The peer lingers, so the join with the same tag A
    // finds it still there and reports nothing gone.
    rig.channel->deliver(R"({"type":"peer-left","id":"alice-1"})");
    rig.channel->deliver(R"({"type":"peer-joined","id":"alice-1","s":"A"})");
    EXPECT_EQ(rig.count("gone"), 0u);
    EXPECT_EQ(slotsOf(t, {"alice-1"}), std::vector<int>{0});

    // Tag A2 marks a new session of the same id: the old peer is reported gone, and the new one
    // takes the freed slot 0.
    rig.channel->deliver(R"({"type":"peer-joined","id":"alice-1","s":"A2"})");
    EXPECT_EQ(rig.count("gone alice-1 0"), 1u);
    EXPECT_EQ(rig.count("info alice-1 A2 0"), 1u);
    // One message for tag A and one for A2; the return with the unchanged tag sent none.
    EXPECT_EQ(Recorder::countIn(rig.recorder.copy(rig.recorder.messages), "\"to\":\"alice-1\""), 2u);
}

TEST(RoomTransport, SeventeenthMemberGetsNoSlotUntilOneIsFree)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    t.start();
    // Joins m0 to m15 fill slots 0 to 15. The seventeenth, m16, is left out of the peer list and
    // is not greeted either.
    for (int i = 0; i < 17; ++i)
        rig.channel->deliver(R"({"type":"peer-joined","id":"m)" + std::to_string(i) + R"(","s":"s"})");
    EXPECT_EQ(t.peerList().size(), 16u);
    EXPECT_EQ(slotsOf(t, {"m16"}), std::vector<int>{-1});
    EXPECT_EQ(Recorder::countIn(rig.recorder.copy(rig.recorder.messages), "\"to\":\"m16\""), 0u);
}

TEST(RoomTransport, UnlistedMemberLeavesOnceTheRelayNoLongerListsIt)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    t.start();
    // Both peers are known to the relay as members 3 and 4 before the room list names them.
    t.applyMemberMap({{3, peerTag("alice-1")}, {4, peerTag("bob-22")}});
    rig.channel->deliver(R"({"type":"hello","peers":[{"id":"alice-1","s":"A"},{"id":"bob-22","s":"B"}]})");
    // Left the room list but the relay still has them and they were heard just now: kept.
    rig.channel->deliver(R"({"type":"hello","peers":[{"id":"bob-22","s":"B"}]})");
    EXPECT_EQ(rig.recorder.linesWith("peer alice: not in the room list any more"), 1u);
    EXPECT_EQ(slotsOf(t, {"alice-1"}), std::vector<int>{0});

    // Member 3 is now missing from the map as well, so nothing holds alice-1 any longer. Bob-22
    // stays in slot 1 and is not moved down to the free slot 0.
    t.applyMemberMap({{4, peerTag("bob-22")}});
    ASSERT_TRUE(rig.waitState("gone alice-1 0"));
    EXPECT_EQ(slotsOf(t, {"alice-1", "bob-22"}), (std::vector<int>{-1, 1}));
}

TEST(RoomTransport, RelayLinkDownRemovesLingeringMembersButKeepsListedOnes)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    t.start();
    t.applyMemberMap({{3, peerTag("alice-1")}, {4, peerTag("bob-22")}});
    rig.channel->deliver(R"({"type":"hello","peers":[{"id":"alice-1","s":"A"},{"id":"bob-22","s":"B"}]})");
    rig.channel->deliver(R"({"type":"peer-left","id":"alice-1"})");
    // With the link down the relay's listing no longer vouches for a lingering peer, so alice-1
    // goes. Bob-22 is still in the room list and keeps its slot.
    t.onRelayLinkUp(false);
    ASSERT_TRUE(rig.waitState("gone alice-1 0"));
    EXPECT_EQ(rig.recorder.linesWith("relay: connection lost, joining again"), 1u);
    EXPECT_EQ(slotsOf(t, {"bob-22"}), std::vector<int>{1});
}

TEST(RoomTransport, StopEmptiesTheSlotsWithoutTellingTheListener)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    t.start();
    rig.channel->deliver(R"({"type":"hello","peers":[{"id":"alice-1","s":"A"},{"id":"bob-22","s":"B"}]})");
    // Stop writes one log line per peer but gives the listener no gone event, so a listener has to
    // drop its peers itself when it stops the transport.
    t.stop();
    EXPECT_TRUE(t.peerList().empty());
    EXPECT_EQ(rig.count("gone"), 0u);
    EXPECT_EQ(rig.recorder.linesWith("left"), 2u);
}

TEST(RoomTransport, SettingsDecideOwnerAndEffectiveMemberRate)
{
    // The expected text holds the owner, the room rate and the rate for this member. A member rate
    // of 0, a missing one and a "per" that is no object fall back to the room's 128. A rate of 1.9
    // is cut to 1, and 256 stands although it exceeds the room rate.
    struct Case
    {
        const char* per;
        const char* expected;
    } cases[] = {{R"({"me-local":0})", "settings bob-22 128 128"},
                 {R"({})", "settings bob-22 128 128"},
                 {R"(7)", "settings bob-22 128 128"},
                 {R"({"me-local":1.9})", "settings bob-22 128 1"},
                 {R"({"me-local":256})", "settings bob-22 128 256"}};
    for (const Case& c : cases)
    {
        // A new rig for each case starts with no owner and an empty recorder, so a count of 1
        // belongs to this case.
        TransportRig rig;
        RoomTransport& t = rig.make();
        t.start();
        rig.channel->deliver(R"({"type":"peer-joined","id":"bob-22","s":"B"})");
        EXPECT_FALSE(t.peerList()[0].owner);
        rig.channel->deliver(std::string(R"({"type":"settings","owner":"bob-22","room":128.7,"per":)") +
                             c.per + "}");
        EXPECT_EQ(rig.count(c.expected), 1u) << c.per;
        EXPECT_EQ(t.owner(), "bob-22");
        EXPECT_TRUE(t.peerList()[0].owner);
    }
}

TEST(RoomTransport, SettingsNumbersOutsideTheIntRangeReadAsMissing)
{
    // Converting a double outside the int range is undefined in C++, so such numbers must be
    // caught first. 4294967297 is 2^32 + 1 and would become 1 if it merely wrapped; the expected
    // member rate is the room's 96. With the room rate missing too, both read 0.
    const struct
    {
        const char* message;
        const char* expected;
    } cases[] = {
        {R"({"type":"settings","owner":"p1","room":1e10})", "settings p1 0 0"},
        {R"({"type":"settings","owner":"p1","room":-1e300,"per":{"me-local":64}})", "settings p1 0 64"},
        {R"({"type":"settings","owner":"p1","room":96,"per":{"me-local":-1e300}})", "settings p1 96 96"},
        {R"({"type":"settings","owner":"p1","room":96,"per":{"me-local":4294967297}})", "settings p1 96 96"},
    };
    for (const auto& c : cases)
    {
        TransportRig rig;
        rig.make().start();
        rig.channel->deliver(c.message);
        EXPECT_EQ(rig.count(c.expected), 1u) << c.message;
    }
}

TEST(RoomTransport, GreetingNameIsCutAtSixtyFourBytesOnACharacterBoundary)
{
    TransportRig rig;
    rig.make().start();
    // 63 ASCII bytes and a two-byte character straddling the cut: the character goes whole.
    const std::string name = std::string(63, 'n') + "\xC3\xA9" + "tail";
    // The name comes to 69 bytes, and a plain cut at 64 would leave the lone lead byte C3 at the
    // end. Version 1.5 is accepted here, while the greeting with version 2 below gives no name.
    rig.channel->deliver(R"({"type":"veyra","v":1.5,"from":"carol","kind":"hi","name":")" + name + "\"}");
    rig.channel->deliver(R"({"type":"veyra","v":2,"from":"dave","kind":"hi","name":"D"})");
    EXPECT_EQ(rig.count("name carol " + std::string(63, 'n')), 1u);
    EXPECT_EQ(rig.count("name carol " + std::string(63, 'n') + "\xC3"), 0u);
    EXPECT_EQ(rig.count("name dave"), 0u);
}

TEST(RoomTransport, PullOutsideTheSlotsOrFromAnEmptySlotIsSilence)
{
    TransportRig rig;
    RoomTransport& t = rig.make();
    float out[64];
    // -1 and 16 lie just outside the slots; 0 and 15 are the first and last slot, both empty.
    for (int slot : {-1, 0, 15, 16})
    {
        // Filling with 1.0 first proves that the call writes the zeros itself. A count of 32
        // clears all 64 floats, two per frame, even though the call returns false.
        std::fill(std::begin(out), std::end(out), 1.0f);
        EXPECT_FALSE(t.pullAudio(slot, out, 32));
        EXPECT_EQ(std::count(std::begin(out), std::end(out), 0.0f), 64);
    }
}
