/*
 * Checks where a text from the service ends up: room signalling goes to the room channel, the rest
 * to the lobby hook. Two recorders keep the destinations apart, rig.record for the lobby and room
 * for the channel. While the channel has no handlers the socket holds its signalling back, and
 * replayPending hands it over later. Routing runs apart from the test's own thread, so the tests
 * send a fence text and wait for it before they assert that something did not arrive. Later tests
 * cover which events make the socket forget its room and when it asks to join again.
 */
#include "FakeService.h"
#include "Recorder.h"
#include "SocketRig.h"

#include "wire/Json.h"

#include <gtest/gtest.h>

using namespace norvex::veyra;
using namespace std::chrono_literals;
using veyratest::FakeService;
using veyratest::Recorder;
using veyratest::SocketRig;

namespace
{

/** A connected socket on a fake service, with a recorder for the room channel's handlers. */
struct Routed : veyratest::LiveSocket
{
    // This recorder is destroyed before the socket in the base class, while the handlers refer to
    // it. The tests therefore stop the socket before they return.
    Recorder room;

    // Called by the tests at a moment of their choosing, since what the service sends earlier is
    // held back and not given to the handlers.
    void listen()
    {
        socket.channel()->setHandlers(
            [this](const std::string& text) { room.message(text); },
            [this](int state, const std::string& text)
            {
                if (state == 1)
                    return; // the connection may open just after the handlers are in
                room.state(state);
                room.line(text);
            });
    }

    /** Sends a lobby text and waits until the lobby got it, so everything before it was routed too. */
    void fence(const std::string& marker)
    {
        // The search covers all lobby messages so far, so a second fence in the same test needs a
        // marker of its own, such as f1 and f2. A failed wait ends this helper and not the calling
        // test.
        const std::string text = "{\"type\":\"fence\",\"n\":\"" + marker + "\"}";
        service.send(text);
        ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.messages, marker) > 0; }));
    }
};

const char* hello =
    "{\"type\":\"hello\",\"id\":\"me\",\"peers\":[{\"id\":\"a\",\"s\":\"1\"},{\"id\":\"b\"}]}";

} // namespace

TEST(ServiceRouting, RoomSignallingGoesToTheChannelAndNeverToTheLobby)
{
    Routed r;
    // Sent before there are handlers: it must not fall through to the lobby, and setting the
    // handlers alone does not deliver it.
    r.service.send("{\"type\":\"relay\",\"n\":1}");
    r.fence("f1");
    r.listen();
    r.service.send("{\"type\":\"relay\",\"n\":2}");
    r.service.send("not json at all");
    r.service.send("{\"type\":\"hello\",\"id\":\"\",\"peers\":[]}");
    r.fence("f2");
    const auto lobby = r.rig.record.copy(r.rig.record.messages);
    EXPECT_EQ(Recorder::countIn(lobby, "relay"), 0u);
    EXPECT_EQ(Recorder::countIn(lobby, "not json at all"), 1u) << "a text that is not JSON goes to the lobby";
    EXPECT_EQ(Recorder::countIn(lobby, "\"hello\""), 1u) << "a hello without an id is a lobby message";
    EXPECT_EQ(r.room.copy(r.room.messages), (std::vector<std::string>{"{\"type\":\"relay\",\"n\":2}"}));
    r.socket.stop();
}

TEST(ServiceRouting, ReplayGivesTheHelloThenTheFirst256PendingTexts)
{
    Routed r;
    r.service.send(hello);
    for (int i = 0; i < 300; ++i)
        r.service.send("{\"type\":\"key\",\"n\":" + std::to_string(i) + "}");
    // All 300 texts must be routed before the handlers go in, or the late ones would arrive live
    // and spoil the count.
    r.fence("f");
    r.listen();
    r.socket.channel()->replayPending();
    const auto got = r.room.copy(r.room.messages);
    // The hello and the texts 0 to 255 make 257. The list keeps the earliest texts and drops the
    // last 44.
    ASSERT_EQ(got.size(), 257u);
    EXPECT_EQ(json::Value::parse(got[0]).get("id").text, "me");
    EXPECT_EQ(got[1], "{\"type\":\"key\",\"n\":0}");
    EXPECT_EQ(got[256], "{\"type\":\"key\",\"n\":255}");
    // The hello is kept apart from the pending list and survives a replay, so the total grows by
    // one to 258.
    r.socket.channel()->replayPending();
    EXPECT_EQ(r.room.copy(r.room.messages).size(), 258u)
        << "the pending list was emptied; only the hello again";
    r.socket.stop();
}

TEST(ServiceRouting, PeerJoinedAndLeftKeepTheHelloCurrent)
{
    Routed r;
    r.service.send(hello);
    // A join for a known id updates its entry, here "s" from 1 to x. The values mk and mke go to
    // the top level of the hello and not into the peer's entry.
    r.service.send("{\"type\":\"peer-joined\",\"id\":\"a\",\"s\":\"x\",\"mk\":\"K\",\"mke\":3}");
    r.service.send("{\"type\":\"peer-joined\",\"id\":\"c\"}");
    r.service.send("{\"type\":\"peer-left\",\"id\":\"b\"}");
    r.fence("f");
    r.listen();
    r.socket.channel()->replayPending();
    const auto got = r.room.copy(r.room.messages);
    ASSERT_EQ(got.size(), 1u) << "joins and leaves are folded into the hello, not kept";
    // Peer c joined without "s" and gets an empty one, and b is gone. The text is written anew
    // with its keys in alphabetical order, so it is compared as a whole.
    EXPECT_EQ(got[0], "{\"id\":\"me\",\"mk\":\"K\",\"mke\":3,\"peers\":[{\"id\":\"a\",\"s\":\"x\"},{\"id\":"
                      "\"c\",\"s\":\"\"}],"
                      "\"type\":\"hello\"}");
    r.socket.stop();
}

TEST(ServiceRouting, RefusalsAreLoggedGivenToTheChannelAndForgetTheRoomByReason)
{
    Routed r;
    r.listen();
    r.service.send(hello);
    // A rate refusal rejects one request and leaves the membership alone, so the socket still
    // counts as in the room.
    r.service.send("{\"type\":\"refused\",\"reason\":\"rate\",\"for\":\"join\"}");
    r.fence("f1");
    EXPECT_TRUE(r.socket.inRoom());
    EXPECT_EQ(r.rig.record.linesWith("veyra: service refused rate for join"), 1u);
    EXPECT_TRUE(r.room.copy(r.room.states).empty()) << "a rate refusal gives the channel no state";
    // A ban ends the membership. The channel gets state 3 with the bare reason, while the detail
    // appears in the log line.
    r.service.send("{\"type\":\"refused\",\"reason\":\"banned\",\"detail\":\"by the host\"}");
    r.fence("f2");
    EXPECT_EQ(r.rig.record.linesWith("veyra: service refused banned: by the host"), 1u);
    EXPECT_EQ(r.room.copy(r.room.states), (std::vector<std::string>{"3"}));
    EXPECT_EQ(r.room.copy(r.room.lines), (std::vector<std::string>{"banned"}));
    EXPECT_FALSE(r.socket.inRoom());
    // Both refusals reach the lobby as well, whatever the channel was told.
    EXPECT_EQ(Recorder::countIn(r.rig.record.copy(r.rig.record.messages), "\"refused\""), 2u);
    r.socket.stop();
}

TEST(ServiceRouting, ChannelHearsTheConnectionOpenAndClose)
{
    FakeService service;
    SocketRig rig;
    // Declared before the socket and so destroyed after it, because the handler refers to it.
    Recorder room;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    // The handlers go in before start, so the opening itself is heard as state 1; the closing
    // follows as state 2.
    socket.channel()->setHandlers([](const std::string&) {},
                                  [&](int state, const std::string&) { room.state(state); });
    EXPECT_FALSE(socket.channel()->isOpen());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(room.waitFor([&] { return room.states.size() >= 1; }));
    EXPECT_TRUE(socket.channel()->isOpen());
    EXPECT_TRUE(socket.channel()->send("{\"type\":\"veyra\"}"));
    ASSERT_TRUE(service.waitForText("{\"type\":\"veyra\"}"));
    socket.stop();
    EXPECT_EQ(room.copy(room.states), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(socket.channel(), socket.channel()) << "every call gives the same channel";
}

// After a dropped connection inside a room, the service's "left" is answered by joining again, twice at most.
TEST(ServiceRouting, DroppedConnectionInARoomAsksToJoinAgainTwiceAtMost)
{
    Routed r;
    // The join is repeated word for word, so the same string serves to count the requests at the
    // service.
    const std::string join = "{\"password\":\"\",\"room\":\"r1\",\"type\":\"join\"}";
    ASSERT_TRUE(r.socket.send(join));
    ASSERT_TRUE(r.service.waitForText(join));
    r.service.send(hello);
    // The drop must hit a socket that has already taken in the hello, since a connection lost
    // outside a room arms no rejoin.
    ASSERT_TRUE(veyratest::eventually([&] { return r.socket.inRoom(); }));
    r.service.drop();
    ASSERT_TRUE(r.rig.waitForState(ServiceSocket::State::Connected, 2));
    ASSERT_TRUE(r.rig.record.waitForLine("service socket connected"));
    EXPECT_FALSE(r.socket.inRoom()) << "the room is forgotten with the connection";

    // The first two are answered with a join and kept from the lobby. The third finds the attempts
    // used up and is passed on.
    for (int attempt = 1; attempt <= 3; ++attempt)
        r.service.send("{\"type\":\"left\"}");
    r.fence("f");
    EXPECT_EQ(
        r.rig.record.linesWith("veyra: back in the room after a dropped connection: asking to join again "
                               "(left)"),
        2u);
    // Three in all: the test's own join and the two repeats.
    EXPECT_TRUE(r.service.waitForMatches([&](const std::string& t) { return t == join; }, 3));
    EXPECT_EQ(Recorder::countIn(r.rig.record.copy(r.rig.record.messages), "\"left\""), 1u)
        << "only the third left reaches the lobby";
    r.socket.stop();
}

TEST(ServiceRouting, LeaveRequestDisarmsTheRejoin)
{
    Routed r;
    ASSERT_TRUE(r.socket.send("{\"room\":\"r1\",\"type\":\"join\"}"));
    r.service.send(hello);
    ASSERT_TRUE(veyratest::eventually([&] { return r.socket.inRoom(); }));
    // Sending a leave clears the remembered join, so the "left" after the new connection goes
    // straight to the lobby.
    ASSERT_TRUE(r.socket.send("{\"type\":\"leave\"}"));
    ASSERT_TRUE(r.service.waitForText("{\"type\":\"leave\"}"));
    r.service.drop();
    ASSERT_TRUE(r.rig.waitForState(ServiceSocket::State::Connected, 2));
    r.service.send("{\"type\":\"left\"}");
    r.fence("f");
    EXPECT_EQ(r.rig.record.linesWith("back in the room"), 0u);
    EXPECT_EQ(Recorder::countIn(r.rig.record.copy(r.rig.record.messages), "\"left\""), 1u);
    r.socket.stop();
}
