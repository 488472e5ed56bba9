/*
 * Feeds lobby messages into VeyraModel::readLobby and checks the state they leave, then checks the
 * functions that turn such state into lines for the user. No client, service or thread takes part:
 * the current time is simply the number passed to readLobby, and an empty EngineText leaves the
 * English wording as it is. State carries over from one message to the next, so the order of the
 * calls within a test matters.
 */
#include "jamroom/client/VeyraModel.h"
#include "jamroom/client/VeyraTexts.h"

#include <gtest/gtest.h>

namespace
{

juce::var json(const char* text)
{
    return juce::JSON::parse(juce::String(text));
}

} // namespace

TEST(VeyraLobby, RefusalsBecomeNotices)
{
    struct Case
    {
        const char* reason;
        const char* detail;
        const char* notice;
    };
    // A known reason has its own wording, whatever the detail says. An unknown one shows the
    // detail, unless that is empty or only repeats the reason, and then the general sentence is
    // used.
    for (const auto& c :
         {Case{"full", "", "That room is full."}, Case{"password", "x", "That password is not right."},
          Case{"expired", "", "That room is not there any more."}, Case{"odd", "Try later", "Try later"},
          Case{"odd", "", "That did not work."}, Case{"odd", "odd", "That did not work."}})
    {
        VeyraModel::State m;
        // The var made from this pointer below takes a counted reference, so the object is freed
        // without a delete.
        auto* o = new juce::DynamicObject();
        o->setProperty("type", "refused");
        o->setProperty("reason", c.reason);
        o->setProperty("detail", c.detail);
        VeyraModel::readLobby(m, juce::var(o), 0, {});
        EXPECT_EQ(m.notice, c.notice) << c.reason << "/" << c.detail;
    }
}

// An empty or absent inviter's name is looked up by id in the friends list, which must have been
// read before: u1 becomes Rina, while u9 is not listed and becomes a friend without a name. The
// link may come as "link" or as "invite", and it serves as the invitation's id.
TEST(VeyraLobby, InvitationNamesTheInviterFromTheFriendsList)
{
    VeyraModel::State m;
    VeyraModel::readLobby(m, json(R"({"type":"friends","friends":[{"id":"u1","name":"Rina"}]})"), 0, {});
    VeyraModel::readLobby(
        m, json(R"({"type":"invite","from":{"id":"u1","name":""},"room":{"name":"Jam"},"link":"L1"})"), 100,
        {});
    VeyraModel::readLobby(m, json(R"({"type":"invite","from":{"id":"u9"},"invite":"L2"})"), 100, {});
    ASSERT_EQ(m.invites.size(), 2u);
    EXPECT_EQ(m.invites[0].from, "Rina");
    EXPECT_EQ(m.invites[0].roomName, "Jam");
    EXPECT_EQ(m.invites[0].id, "L1");
    // An invitation lasts 30000 ms from the time passed in: 100 + 30000.
    EXPECT_EQ(m.invites[0].expiresAt, 30100);
    EXPECT_EQ(m.invites[1].from, "A friend");
    EXPECT_EQ(m.invites[1].link, "L2");

    // The made-up name is told in the language the reader is handed.
    const EngineText bracketing([](const juce::String& english) { return "[" + english + "]"; });
    VeyraModel::readLobby(m, json(R"({"type":"invite","from":{"id":"u8"},"invite":"L3"})"), 100, bracketing);
    ASSERT_EQ(m.invites.size(), 3u);
    EXPECT_EQ(m.invites[2].from, "[A friend]");
}

TEST(VeyraLobby, SameLinkReplacesTheInvitationInItsPlace)
{
    VeyraModel::State m;
    VeyraModel::readLobby(
        m, json(R"({"type":"invite","friend":"u1","name":"Ann","roomName":"A","link":"L"})"), 0, {});
    VeyraModel::readLobby(m, json(R"({"type":"invite","friend":"u2","name":"Bo","roomName":"B","link":"M"})"),
                          0, {});
    VeyraModel::readLobby(m, json(R"({"type":"invite","friend":"u3","name":"Cy","roomName":"C","link":"L"})"),
                          500, {});
    // The link decides what counts as the same invitation. The third message repeats L, so it
    // overwrites Ann's entry at index 0 and starts its time again, 500 + 30000, instead of adding
    // a third entry.
    ASSERT_EQ(m.invites.size(), 2u);
    EXPECT_EQ(m.invites[0].from, "Cy");
    EXPECT_EQ(m.invites[0].roomName, "C");
    EXPECT_EQ(m.invites[0].expiresAt, 30500);
    // An empty link drops the invitation; an empty "link" is not replaced by "invite".
    VeyraModel::readLobby(m, json(R"({"type":"invite","name":"D","link":"","invite":"Z"})"), 0, {});
    EXPECT_EQ(m.invites.size(), 2u);

    // The invitation for M is due at exactly 30000, so reaching the deadline already counts as
    // expired; L, due at 30500, stays.
    m.dropExpiredInvites(30000);
    ASSERT_EQ(m.invites.size(), 1u);
    EXPECT_EQ(m.invites[0].id, "L");
}

TEST(VeyraLobby, PresenceReplacesKnownFriendsWhole)
{
    VeyraModel::State m;
    VeyraModel::readLobby(m, json(R"({"type":"presence","changes":[{"id":"u1"}]})"), 0, {});
    EXPECT_TRUE(m.friends.isVoid()) << "presence before any friends list changes nothing";
    VeyraModel::readLobby(m, json(R"({"type":"friends","friends":[{"id":"u1","name":"Rina","room":"R"}]})"),
                          0, {});
    VeyraModel::readLobby(m, json(R"({"type":"presence","changes":[{"id":"u1","name":"Rina"},{"id":"u7"}]})"),
                          0, {});
    // The entry for u1 is exchanged, not merged, so the room it had is gone because the change did
    // not mention one. The unknown u7 is not added.
    const auto* list = m.friends["friends"].getArray();
    ASSERT_EQ(list->size(), 1);
    EXPECT_FALSE(list->getReference(0).hasProperty("room"));
}

TEST(VeyraLobby, RoomAccountAndRole)
{
    VeyraModel::State m;
    m.serviceAccount = "from-connection";
    EXPECT_EQ(m.accountName(), "from-connection");
    VeyraModel::readLobby(m, json(R"({"type":"account","username":"r"})"), 0, {});
    // The name reported by the connection stays in use although the account message brought a
    // username.
    EXPECT_EQ(m.accountName(), "from-connection");
    VeyraModel::readLobby(
        m, json(R"({"type":"room","room":{"members":[{"id":"a","role":"owner","you":true}]}})"), 0, {});
    EXPECT_TRUE(m.myRole().isEmpty()) << "no role outside a room";
    m.inRoom = true;
    // The role is that of the member marked as "you", and it counts only while inRoom is set.
    EXPECT_EQ(m.myRole(), "owner");
    // A room message without a room in it empties the stored one.
    VeyraModel::readLobby(m, json(R"({"type":"room"})"), 0, {});
    EXPECT_TRUE(m.room.isVoid());
}

// Up to 44 seconds the text counts seconds; from 45 on it says one minute, even for 600. Zero and
// below give no text. The clock shows negative times as 00:00 and does not turn minutes into
// hours, so 6000 seconds read 100:00.
TEST(VeyraTexts, ClosingCountdownAndClock)
{
    EXPECT_EQ(VeyraUi::closingText(0, {}), "");
    EXPECT_EQ(VeyraUi::closingText(-5, {}), "");
    EXPECT_EQ(VeyraUi::closingText(1, {}), "Room closes in 1 seconds because nobody is playing.");
    EXPECT_EQ(VeyraUi::closingText(44, {}), "Room closes in 44 seconds because nobody is playing.");
    EXPECT_EQ(VeyraUi::closingText(45, {}), "Room closes in 1 minute because nobody is playing.");
    EXPECT_EQ(VeyraUi::closingText(600, {}), "Room closes in 1 minute because nobody is playing.");
    for (const auto& [s, t] :
         {std::pair{-3, "00:00"}, {59, "00:59"}, {60, "01:00"}, {3599, "59:59"}, {6000, "100:00"}})
        EXPECT_EQ(VeyraUi::minutesSeconds(s), t);
}

TEST(VeyraTexts, LinkLines)
{
    // Halves go to the even neighbour: 40.5 becomes 40 and 41.5 becomes 42.
    EXPECT_EQ(VeyraUi::msText(40.5), "40 ms");
    EXPECT_EQ(VeyraUi::msText(41.5), "42 ms");
    EXPECT_EQ(VeyraUi::msText(12.4), "12 ms");
    VeyraModel::Link fast;
    fast.delayMs = 30;
    fast.spikesMs = 0.6;
    // A link that is not on the slow path does not have its delay told, here 30 ms, and spikes of
    // 0.6 ms are too small to mention, although they would round to 1.
    EXPECT_EQ(VeyraUi::delayText(fast, {}), "");
    fast.spikesMs = 3.2;
    EXPECT_EQ(VeyraUi::delayText(fast, {}), "Spikes 3 ms");
    VeyraModel::Link slow;
    slow.slowPath = true;
    slow.delayMs = 41.5;
    slow.spikesMs = 2;
    EXPECT_EQ(VeyraUi::delayText(slow, {}), "Delay 42 ms - Spikes 2 ms");
    slow.networkMs = 10;
    slow.bufferMs = 20.2;
    slow.codecMs = 5;
    EXPECT_EQ(VeyraUi::networkText(slow, {}), "Network 10 ms, buffer 20 ms, codec 5 ms");
    slow.hiccups = 1;
    EXPECT_EQ(VeyraUi::hiccupText(slow, {}), "Smoothed 1 hiccup in the last minute");
    slow.hiccups = 3;
    EXPECT_EQ(VeyraUi::hiccupText(slow, {}), "Smoothed 3 hiccups in the last minute");
}

TEST(VeyraTexts, RoomStatusLine)
{
    VeyraModel::State m;
    EXPECT_EQ(VeyraUi::roomStatusText(m, {}), "No audio link yet - Public - ends when empty");
    VeyraModel::Link failed, connecting, degraded;
    failed.state = 3;
    connecting.state = 0;
    degraded.state = 2;
    // The best link decides the first part of the line: a failed one beside a connecting one reads
    // as connecting, and beside a degraded one as live.
    m.links = {failed, connecting};
    m.room = juce::JSON::parse(R"({"visibility":"friends","keep":true})");
    EXPECT_EQ(VeyraUi::roomStatusText(m, {}), "Connecting... - Friends - stays when empty");
    m.links = {failed, degraded};
    // A saved room stays when empty without a "keep" of its own.
    m.room = juce::JSON::parse(R"({"visibility":"private","kind":"saved"})");
    EXPECT_EQ(VeyraUi::roomStatusText(m, {}), "Live - Private - stays when empty");
    EXPECT_EQ(VeyraUi::handleOf(juce::JSON::parse(R"({"name":"x"})")), "");
    EXPECT_EQ(VeyraUi::handleOf(juce::JSON::parse(R"({"username":"rina"})")), "@rina");
}

TEST(VeyraTexts, RequestIsOneLineWithTheTypeFirst)
{
    EXPECT_EQ(VeyraUi::request("friendRequest", {{"id", "u1"}}), R"({"type": "friendRequest", "id": "u1"})");
    // A repeated key keeps its first position but takes its last value, so member stays ahead of
    // action and ends as b.
    EXPECT_EQ(VeyraUi::request("mod", {{"member", "a"}, {"action", "mute"}, {"member", "b"}}),
              R"({"type": "mod", "member": "b", "action": "mute"})");
}
