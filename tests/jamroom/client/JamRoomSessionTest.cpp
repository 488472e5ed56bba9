// The session's jam room without any window: its client against the tests' own services on 127.0.0.1,
// and windows played by listeners that only count what they hear.
#include "FakeSignInServer.h"
#include "jamroom/lib/FakeService.h"

#include "jamroom/client/JamRoomSession.h"
#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraLog.h"
#include "jamroom/client/auth/Account.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{

/** A window's view of the jam room: what it heard, in order, and whether the client still existed when
    it was told the client goes. */
struct CountingWindow : JamRoomSession::Listener
{
    explicit CountingWindow(JamRoomSession& owner) : session(owner) {}

    void jamClientStarted(VeyraClient& client) override
    {
        heard.add("started");
        shown = &client;
    }
    void jamClientClosing() override
    {
        heard.add("closing");
        // Compared before shown is cleared, or the check would fail for every closing. The null
        // check keeps a window that was never told of a start from passing by null == null.
        clientThereWhenClosing = session.client() == shown && shown != nullptr;
        shown = nullptr;
    }
    void jamClientChanged() override { heard.add("changed"); }
    void jamPeersChanged() override { heard.add("peers"); }
    void jamMirrorStarted() override { heard.add("mirror"); }
    void jamAnnounce(const juce::String& text) override { heard.add("say " + text); }

    JamRoomSession& session;
    juce::StringArray heard;
    VeyraClient* shown = nullptr;
    bool clientThereWhenClosing = false;
};

// Everything one test needs, built in the order the members stand and destroyed in reverse.
// jamRoom comes last because its constructor takes bridge and its callback uses blockedAsks and
// underControl, so these must outlive it.
struct SessionRig
{
    SessionRig()
    {
        veyratest::TestCertificates::get();
        jamRoom.setServers({auth.origin(), {}, service.url()});
    }

    // Gives what the bridge has bound at the moment, or null when nothing is bound. The Use ends
    // on return, so callers read the result at once and keep no copy.
    const PeerAudioLink::Binding* attached()
    {
        const PeerAudioLink::Use use(bridge);
        return use.binding();
    }

    TempHome home;
    FakeSignInServer auth;
    veyratest::FakeService service;
    PeerAudioLink bridge;
    int blockedAsks = 0;
    bool underControl = false;
    JamRoomSession jamRoom{bridge,
                           {.version = "2.5.4",
                            .blockedUnderControl = [this]
                            {
                                ++blockedAsks;
                                return underControl;
                            }}};
};

} // namespace

TEST(JamRoomSession, MakesItsClientWithoutAWindowPlaysItThroughTheBridgeAndTakesItDownInOrder)
{
    SessionRig rig;
    CountingWindow window{rig.jamRoom};
    rig.jamRoom.addListener(window);
    rig.jamRoom.loadAccountIfNone();
    ASSERT_NE(rig.jamRoom.account(), nullptr);
    {
        const juce::ScopedLock guard(rig.jamRoom.account()->lock);
        // A stored token takes the place of a browser sign-in. The default reply of "/token"
        // carries refresh-1, so finding that later shows refresh-0 was exchanged.
        rig.jamRoom.account()->storeTokenLocked("refresh-0");
    }
    ASSERT_TRUE(rig.jamRoom.ensureClient());
    auto* client = rig.jamRoom.client();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(rig.service.waitForConnections(1)) << "it connects to the service it was pointed at";
    EXPECT_EQ(rig.jamRoom.account()->token(), "refresh-1") << "signed in with the session's account";
    EXPECT_TRUE(rig.jamRoom.ensureClient());
    EXPECT_EQ(rig.jamRoom.client(), client) << "a second call leaves the client as it is";
    EXPECT_EQ(window.shown, client);
    ASSERT_NE(rig.attached(), nullptr);
    EXPECT_EQ(rig.attached()->user, client);

    // After every pump: the private flag, then the window, then the people when they changed.
    auto& model = client->state();
    struct Case
    {
        bool inRoom, privateOn, silenced;
        const char* heard;
    };
    // The bridge goes silent only with both flags set: the third row keeps privateOn but has left
    // the room, so privateRoom is false. The people are told of where inRoom differs from the row
    // before, which gives peers in the first and third rows only, so the order of the rows
    // matters.
    for (const auto& c : {Case{true, true, true, "changed,peers"}, Case{true, false, false, "changed"},
                          Case{false, true, false, "changed,peers"}, Case{false, false, false, "changed"}})
    {
        window.heard.clear();
        model.inRoom = c.inRoom;
        model.privateOn = c.privateOn;
        client->onChanged();
        EXPECT_EQ(rig.bridge.privateRoom.load(), c.silenced) << c.inRoom << c.privateOn;
        EXPECT_EQ(window.heard.joinIntoString(","), c.heard) << c.inRoom << c.privateOn;
        EXPECT_TRUE(rig.jamRoom.peers().empty()) << "no one else is in the room";
    }

    // The guard's question is the session's to answer.
    rig.underControl = true;
    ASSERT_TRUE(client->blockedUnderControl);
    EXPECT_TRUE(client->blockedUnderControl());
    rig.underControl = false;
    EXPECT_FALSE(client->blockedUnderControl());
    // One ask for each of the two calls: the session passes the question on both times and does
    // not reuse the first answer.
    EXPECT_EQ(rig.blockedAsks, 2);

    // The last row ended outside the room with privateRoom false. Without a private room to leave,
    // the check for a cleared privateRoom after close() would prove nothing.
    model.inRoom = true;
    model.privateOn = true;
    client->onChanged();
    window.heard.clear();
    rig.jamRoom.close();
    EXPECT_EQ(window.heard.joinIntoString(","), "closing,peers") << "the people go with the client";
    EXPECT_TRUE(window.clientThereWhenClosing) << "the window's views go before the client";
    EXPECT_EQ(rig.attached(), nullptr);
    EXPECT_FALSE(rig.bridge.privateRoom.load());
    EXPECT_EQ(rig.jamRoom.client(), nullptr);
    EXPECT_EQ(rig.jamRoom.account(), nullptr);
    EXPECT_TRUE(VeyraLog::path().loadFileAsString().contains("  veyra_destroy\n"));

    // A session taken down makes a new client on the next use, and its window hears of it.
    window.heard.clear();
    // The window stayed on the list through close(), so it needs no second addListener(). The
    // account went with the client, and the test does not load one before this call.
    ASSERT_TRUE(rig.jamRoom.ensureClient());
    EXPECT_EQ(window.heard.joinIntoString(","), "started");
    EXPECT_EQ(window.shown, rig.jamRoom.client());
    // The window is declared after rig and so is destroyed first; it has to leave the list before
    // the session is taken down.
    rig.jamRoom.removeListener(window);
}

TEST(JamRoomSession, AWindowThatLeftHearsNothingAndOnlyTheFirstWindowSpeaksAndOpensTheMirror)
{
    SessionRig rig;
    CountingWindow first{rig.jamRoom}, second{rig.jamRoom};
    rig.jamRoom.addListener(first);
    rig.jamRoom.addListener(second);
    rig.jamRoom.addListener(first);
    ASSERT_TRUE(rig.jamRoom.ensureClient());
    auto* client = rig.jamRoom.client();
    EXPECT_EQ(first.heard, juce::StringArray("started")) << "a window attached twice is told once";
    EXPECT_EQ(second.heard, juce::StringArray("started"));

    // What is said once or opened once goes to one window only.
    client->announce("Joined the room");
    client->onMirrorStarted();
    EXPECT_EQ(first.heard.joinIntoString(","), "started,say Joined the room,mirror");
    EXPECT_EQ(second.heard.joinIntoString(","), "started");

    // With first gone, second is now the first on the list and takes over the words and the
    // mirror.
    rig.jamRoom.removeListener(first);
    client->state().inRoom = true;
    client->onChanged();
    client->announce("Left the room");
    client->onMirrorStarted();
    EXPECT_EQ(first.heard.joinIntoString(","), "started,say Joined the room,mirror") << "it left";
    EXPECT_EQ(second.heard.joinIntoString(","), "started,changed,peers,say Left the room,mirror");

    // With no window at all the client goes on: its pumps, words and mirrors reach no one.
    rig.jamRoom.removeListener(second);
    client->state().inRoom = false;
    client->onChanged();
    client->announce("Nobody hears this");
    client->onMirrorStarted();
    EXPECT_FALSE(rig.bridge.privateRoom.load());
    // Still the five entries from before: started, changed, peers, say and mirror. The pump above
    // left the room, so an attached window would have heard changed and peers.
    EXPECT_EQ(second.heard.size(), 5);
    EXPECT_EQ(rig.jamRoom.client(), client);
    ASSERT_NE(rig.attached(), nullptr);
    EXPECT_EQ(rig.attached()->user, client);
}

TEST(JamRoomSession, AWindowThatLeavesWhileItIsToldOfAStartIsToldNothingMore)
{
    SessionRig rig;
    // A window that takes another off the list from inside the callback, while the session is
    // still going through its listeners.
    struct Leaving : CountingWindow
    {
        using CountingWindow::CountingWindow;
        void jamClientStarted(VeyraClient& client) override
        {
            CountingWindow::jamClientStarted(client);
            session.removeListener(*other);
        }
        CountingWindow* other = nullptr;
    };
    Leaving first{rig.jamRoom};
    CountingWindow second{rig.jamRoom};
    first.other = &second;
    // first has to be added before second: the removal must happen before second's turn comes.
    rig.jamRoom.addListener(first);
    rig.jamRoom.addListener(second);
    ASSERT_TRUE(rig.jamRoom.ensureClient());
    EXPECT_EQ(first.heard, juce::StringArray("started"));
    EXPECT_TRUE(second.heard.isEmpty()) << "a window taken away during the telling is not told";
    // second was already taken off inside the callback, so first is the one still attached.
    rig.jamRoom.removeListener(first);
}
