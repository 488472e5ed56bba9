/*
 * Drives a VeyraClient against either the real library, talking to a local fake service, or the
 * four static functions of StandIn, whose queue and peer list the tests fill. Injected events
 * travel through StandIn::poll into the client's pump, and the outcome is read from
 * client->state(), the log file, the spoken list and the gains of the audio bridge. The usual
 * order is to store a token if one is wanted, start, inject, pump and then check. StandIn's data
 * is static and so shared by the tests, which is why the fixture empties the queue and the peers
 * before each one.
 */
#include "FakeSignInServer.h"
#include "TestDesktop.h"
#include "jamroom/lib/FakeService.h"

#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraLog.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <unistd.h>

namespace
{

/** The events and peers a test makes the library report, for what the library cannot bring about on its
    own (a room needs a room transport). */
struct StandIn
{
    // One queued report. The field order matters, because inject fills it by position as kind,
    // peer, value, text, while its own parameters come as kind, value, text, peer.
    struct Event
    {
        int kind, peer, value;
        std::string text;
    };
    static inline std::deque<Event> events;
    // Backs the text pointer of the event polled last; the next successful poll overwrites it.
    static inline std::string text;
    static inline std::vector<veyra_peer> peers;
    static inline int pulls = 0;

    // Hands over the oldest event and returns 1, or returns 0 and leaves out untouched when
    // nothing waits.
    static int poll(veyra*, veyra_event* out)
    {
        if (events.empty())
            return 0;
        // Copied before pop_front destroys the event, so that out->text still points at a live
        // string after the return.
        text = events.front().text;
        std::memset(out, 0, sizeof *out);
        out->kind = events.front().kind;
        out->peer = events.front().peer;
        out->value = events.front().value;
        out->text = text.c_str();
        events.pop_front();
        return 1;
    }
    // Writes at most max entries but returns the full number of peers, so the result can be larger
    // than what was written.
    static int listPeers(veyra*, veyra_peer* out, int max)
    {
        for (int i = 0; i < std::min((int) peers.size(), max); ++i)
            out[i] = peers[(size_t) i];
        return (int) peers.size();
    }
    // Slot 3 is the one that sounds: it gets 0.25 in each sample and the result 1, the other slots
    // get silence and 0. The buffer must hold two samples a frame, 960 floats for 480 frames.
    static int pull(veyra*, int slot, float* out, int frames, double)
    {
        ++pulls;
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = slot == 3 ? 0.25f : 0.0f;
        return slot == 3 ? 1 : 0;
    }
    // Reports all frames as taken, so pushAudio is expected to return the count it was given.
    static int push(veyra*, const float*, int frames, double) { return frames; }

    // Zeroes the struct first, so that statistics not set here read as 0 and the id keeps its
    // closing zero after a copy of at most sizeof id - 1 characters. The relay path of 2 and the
    // 41.5 ms come back from the client as slowPath and delayMs.
    static veyra_peer peer(int slot, const char* id, int state)
    {
        veyra_peer p;
        std::memset(&p, 0, sizeof p);
        p.slot = slot;
        std::strncpy(p.id, id, sizeof p.id - 1);
        p.stats.state = state;
        p.stats.relay_path = 2;
        p.stats.oneway_ms = 41.5;
        return p;
    }
};

// Reads the log file anew at each call; a copy kept in a variable does not show lines written
// later.
juce::String logText()
{
    return VeyraLog::path().loadFileAsString();
}

// A test calls start itself, because the stored token and the choice between library and StandIn
// have to be settled before the client is created.
class VeyraClientTest : public ::testing::Test
{
protected:
    VeyraClientTest()
    {
        veyratest::TestCertificates::get();
        // An earlier test may leave events unpolled, as the one that destroys its client before
        // the pump does, and they would reach this test's first pump.
        StandIn::events.clear();
        StandIn::peers.clear();
    }
    ~VeyraClientTest() override
    {
        // The client goes first, as it was started with a raw pointer to the account.
        client.reset();
        VeyraAuth::replaceAccount(account, nullptr);
    }

    // Holds the account's lock around the store. Called before start, it gives the client a token
    // to find at its first connection.
    void storeToken(const juce::String& token)
    {
        const juce::ScopedLock guard(account->lock);
        account->storeTokenLocked(token);
    }

    // With standIn, polling, peer listing and audio go through StandIn, while the library itself
    // is still created, runs its own thread and is destroyed. Without an address the client aims
    // at a loopback port where these tests start no service.
    void start(bool standIn, const juce::String& address = {})
    {
        VeyraClient::Options options;
        options.audioBridge = &bridge;
        options.version = "2.5.4";
        options.serviceAddress = address.isNotEmpty() ? address : juce::String("wss://127.0.0.1:9/ws");
        if (standIn)
            options.library = {StandIn::poll, StandIn::listPeers, StandIn::pull, StandIn::push};
        client = VeyraClient::start(account.get(), options);
        ASSERT_NE(client, nullptr);
        // Both callbacks are set after start has returned, so whatever the client says or changes
        // while it is being created is not recorded.
        client->announce = [this](const juce::String& t) { spoken.add(t); };
        client->onChanged = [this] { ++changes; };
    }

    // Only queues the event; the client sees it at its next pump. The peer comes last and defaults
    // to -1, the value the log shows for events that name no peer.
    void inject(int kind, int value, const std::string& text = {}, int peer = -1)
    {
        StandIn::events.push_back({kind, peer, value, text});
    }

    /** Wakes the client as the library does and waits until a pump took every waiting event. The
        library's own thread may have claimed the one pending pump just before and post it a little
        later, so the wait is for the pump itself, not for the messages posted so far. */
    void pump()
    {
        // Read before the wake-up, so that a pump that ran earlier cannot end the wait. With
        // nothing injected the queue is empty from the start, and this count alone proves that a
        // pump ran.
        const int before = changes;
        VeyraClient::wakeFn(client.get());
        ASSERT_TRUE(pumpMessagesUntil([&] { return changes > before && StandIn::events.empty(); }, 5000));
    }

    // The declaration order matters: members are destroyed in reverse, so the temporary home
    // outlasts all the others, the sign-in server exists before the account asks for its origin,
    // and the bridge outlives the client that holds its address.
    TempHome home;
    FakeSignInServer auth;
    std::unique_ptr<VeyraAuth::Account> account = VeyraAuth::loadAccount({auth.origin(), {}, {}});
    PeerAudioLink bridge;
    std::unique_ptr<VeyraClient> client;
    juce::StringArray spoken;
    int changes = 0;
};

} // namespace

// A version is brought to exactly three numbers: 2.5 is filled up to 2.5.0, a fourth part is cut,
// letters behind a number are dropped, and even x.1 yields three.
TEST(VeyraClientNames, ClientIdAndDeviceName)
{
    EXPECT_EQ(VeyraClient::clientIdFor("2.5"), "tessaro-nomi/2.5.0");
    EXPECT_EQ(VeyraClient::clientIdFor("2.5.4.1"), "tessaro-nomi/2.5.4");
    EXPECT_EQ(VeyraClient::clientIdFor("2.5.4rc1"), "tessaro-nomi/2.5.4");
    EXPECT_EQ(VeyraClient::clientIdFor("x.1"), "tessaro-nomi/0.1.0");
    // Names are cut at 40 characters, and one made of blanks alone gives way to a fixed name.
    EXPECT_EQ(VeyraClient::deviceNameFor(juce::String::repeatedString("h", 50)),
              juce::String::repeatedString("h", 40));
    EXPECT_EQ(VeyraClient::deviceNameFor("  \t "), "Tessaro");
}

// Follows the token the whole way with the real library: the stored refresh-0 is traded at the
// fake sign-in server for access-1, which goes out in the request header, and for refresh-1, which
// takes its place in the account.
TEST_F(VeyraClientTest, ConnectsToTheServiceWithAnAccessTokenOfTheAccount)
{
    veyratest::FakeService service;
    storeToken("refresh-0");
    start(false, service.url());
    ASSERT_TRUE(service.waitForConnections(1));
    EXPECT_NE(service.lastRequestHeaders().find("Bearer access-1"), std::string::npos);
    EXPECT_EQ(account->token(), "refresh-1") << "the rotated refresh token is kept";

    const auto log = logText();
    EXPECT_TRUE(log.contains("  ==== Tessaro 2.5.4 " + VeyraClient::systemName() +
                             " | libveyra 1.0.18 | tessaro-nomi/2.5.4 | config rate 48000\n"))
        << log;
    EXPECT_TRUE(log.contains("  veyra_create ok\n"));
    EXPECT_FALSE(log.contains("refresh-")) << "no token is ever logged";
    EXPECT_FALSE(log.contains("access-1"));
}

// Each hostile text repeats its opening 60000 times; the mixed one opens two levels per repeat,
// 120000 in all. A reader that recursed without a limit would run out of stack, so the notice from
// the plain text sent last shows that they were passed over and reading went on.
TEST_F(VeyraClientTest, ALobbyTextNestedTooDeeplyIsPassedOverAndTheNextOneRead)
{
    veyratest::FakeService service;
    storeToken("refresh-0");
    start(false, service.url());
    ASSERT_TRUE(service.waitForConnections(1));
    for (const char* level : {"[", "{\"a\":", "[{\"b\":"})
        service.send(juce::String::repeatedString(level, 60000).toStdString());
    service.send(R"({"type":"refused","reason":"full"})");
    ASSERT_TRUE(pumpMessagesUntil([&] { return client->state().notice.isNotEmpty(); }, 20000));
    EXPECT_EQ(client->state().notice, "That room is full.");
    // A text that was not read has no type to log, so a question mark stands in its place.
    EXPECT_TRUE(logText().contains("event LOBBY_MESSAGE peer -1 value 0 type ?"));
}

// Guards against a lobby text whose bytes are not UTF-8 becoming a string as it stands, whose character
// steps then take a cut or false sequence as whole and run past it: such a message is refused with a line
// in the log, and well-formed texts before and after it, with characters beyond ASCII, are read.
TEST_F(VeyraClientTest, ALobbyTextThatIsNotUtf8IsRefusedAndTheOthersRead)
{
    start(true);
    inject(VEYRA_EVENT_LOBBY_MESSAGE, 0,
           "{\"type\":\"rooms\",\"public\":[{\"id\":\"r1\",\"name\":\"Caf\xC3\xA9\"}]}");
    pump();
    // A sequence cut at the end, a lone continuation byte, an overlong form, a surrogate, beyond U+10FFFF.
    for (const char* bytes : {"\xF0\x9F", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
    {
        SCOPED_TRACE(juce::String::toHexString(bytes, (int) std::strlen(bytes)));
        const std::string text =
            std::string("{\"type\":\"refused\",\"reason\":\"full\",\"detail\":\"") + bytes + "\"}";
        inject(VEYRA_EVENT_LOBBY_MESSAGE, 0, text);
        pump();
        // Apart from the bad bytes the text is a complete refusal that would set the notice, so an
        // empty notice shows that the message was dropped whole and not repaired.
        EXPECT_EQ(client->state().notice, "");
        EXPECT_TRUE(logText().contains("event LOBBY_MESSAGE refused: not UTF-8 text (" +
                                       juce::String((int) text.size()) + " bytes)\n"));
    }
    EXPECT_TRUE(spoken.isEmpty());
    inject(VEYRA_EVENT_LOBBY_MESSAGE, 0, R"({"type":"refused","reason":"full"})");
    pump();
    EXPECT_EQ(client->state().notice, "That room is full.");
    // The room list read before the refused texts must still be there, with its accented letter
    // intact.
    EXPECT_EQ(client->state().rooms["public"][0]["name"].toString(), juce::String::fromUTF8("Caf\xC3\xA9"));
}

// Covers both directions over a real connection: two lobby texts come down into the model, then a
// search and a join go up to the service.
TEST_F(VeyraClientTest, LobbyMessagesOfTheServiceReachTheModel)
{
    veyratest::FakeService service;
    storeToken("refresh-0");
    start(false, service.url());
    ASSERT_TRUE(service.waitForConnections(1));
    service.send(R"({"type":"rooms","public":[{"id":"r1","name":"Blues"}]})");
    service.send(R"({"type":"refused","reason":"full"})");
    ASSERT_TRUE(pumpMessagesUntil([&] { return client->state().notice.isNotEmpty(); }, 20000));
    EXPECT_EQ(client->state().rooms["public"][0]["name"].toString(), "Blues");
    EXPECT_EQ(client->state().notice, "That room is full.");
    EXPECT_TRUE(spoken.contains("That room is full."));
    EXPECT_TRUE(logText().contains("event LOBBY_MESSAGE peer -1 value 0 type rooms"));
    // State 4 is the signed-in one. It is waited for on its own, so the test does not depend on
    // whether it is read before or after the lobby texts.
    EXPECT_TRUE(pumpMessagesUntil([&] { return client->state().service == 4; }, 20000));
    EXPECT_TRUE(client->state().signedIn);

    // The blanks around the search words are trimmed, the one between them stays.
    client->searchRooms("  a b ");
    ASSERT_TRUE(service.waitForMatches([](const std::string& t)
                                       { return t.find("\"q\":\"a b\"") != std::string::npos; }));
    EXPECT_EQ(client->joinRoom("r1", ""), 1);
    ASSERT_TRUE(
        service.waitForMatches([](const std::string& t) { return t.find("\"join\"") != std::string::npos; }));
}

TEST_F(VeyraClientTest, RoomEventsChangeTheModelAndAreSpoken)
{
    start(true);
    inject(VEYRA_EVENT_SERVICE_STATE, 4, "rina");
    inject(VEYRA_EVENT_ROOM_JOINED, 0);
    inject(VEYRA_EVENT_ROOM_STATE, 1);
    inject(VEYRA_EVENT_ROOM_CHECK, 0);
    inject(VEYRA_EVENT_LINK_STATE, 1, "", 3);
    inject(VEYRA_EVENT_HELP_INPUT, 0);
    // The clock is read on both sides of the pump to bracket the deadline: an event handled at
    // time t, between the two readings, gives t + 1000, at least 1000 ms after the first and at
    // most 1000 ms after the second.
    const auto beforePump = juce::Time::getMillisecondCounter();
    pump();
    const auto afterPump = juce::Time::getMillisecondCounter();
    // A reference to the client's own model, so it shows the result of each later pump without
    // being fetched again.
    auto& m = client->state();
    EXPECT_EQ(m.service, 4);
    EXPECT_EQ(m.accountName(), "rina");
    EXPECT_TRUE(m.inRoom);
    EXPECT_TRUE(m.privateOn);
    EXPECT_NE(m.checkDeadline, 0);
    // The check is due a second after the event came, however long the pump took under load.
    EXPECT_GE((int32_t) ((uint32_t) m.checkDeadline - beforePump), 1000);
    // Subtracting as unsigned and then reading the result as signed keeps the difference right
    // even when the millisecond counter wraps around.
    EXPECT_LE((int32_t) ((uint32_t) m.checkDeadline - afterPump), 1000);
    EXPECT_TRUE(spoken.contains("You are in the room"));
    EXPECT_TRUE(spoken.contains("Private mode is on"));
    const auto log = logText();
    EXPECT_TRUE(log.contains("event SERVICE_STATE peer -1 value 4 (signed in)\n"));
    EXPECT_TRUE(log.contains("event LINK_STATE peer 3 value 1 (CONNECTED)\n"));
    EXPECT_FALSE(log.contains("HELP_INPUT"));

    spoken.clear();
    // A warning with a negative value must not leave a negative countdown behind. Leaving also
    // switches private mode off, yet the reason for leaving is the one thing spoken.
    inject(VEYRA_EVENT_ROOM_WARNING, -3);
    inject(VEYRA_EVENT_ROOM_LEFT, 0, "banned");
    pump();
    EXPECT_EQ(m.closeSeconds, 0);
    EXPECT_FALSE(m.inRoom);
    EXPECT_FALSE(m.privateOn);
    EXPECT_EQ(m.notice, "You were removed from the room.");
    EXPECT_EQ(spoken, juce::StringArray("You were removed from the room."));

    inject(VEYRA_EVENT_SERVICE_STATE, 2);
    // Put in by hand before the pump, so that it is the handling of state 2 that has to empty it.
    m.account = juce::JSON::parse(R"({"name":"x"})");
    pump();
    EXPECT_TRUE(m.account.isVoid()) << "waiting for a token with no token stored forgets the account";
}

// Guards against the account's data being emptied again at every "signed out" the service socket reports
// each time it looks for a token: what came after the first one went too.
TEST_F(VeyraClientTest, TheAccountsDataIsEmptiedOncePerSignOut)
{
    start(true);
    auto& m = client->state();
    // Adds an invitation straight to the model, due 30 seconds ahead, so that its running out
    // cannot be what removes it.
    const auto invite = [&]
    {
        m.invites.push_back({"https://veyra.example/j/fri", "Amy", "Friday jam",
                             "https://veyra.example/j/fri",
                             (int) (juce::Time::getMillisecondCounter() + 30000)});
    };
    inject(VEYRA_EVENT_SERVICE_STATE, 4, "rina");
    pump();
    invite();
    inject(VEYRA_EVENT_SERVICE_STATE, 2);
    pump();
    EXPECT_TRUE(m.invites.empty()) << "signed out, the account's invitations go";
    invite();
    // Neither state 1 nor another 2 counts as a new sign-out. It takes a signed-in state in
    // between, as injected after this loop, for the next 2 to empty the data again.
    for (int again : {1, 2})
    {
        inject(VEYRA_EVENT_SERVICE_STATE, again);
        pump();
    }
    EXPECT_EQ(m.invites.size(), 1u) << "a second report of the same sign-out empties nothing";
    inject(VEYRA_EVENT_SERVICE_STATE, 4, "rina");
    inject(VEYRA_EVENT_SERVICE_STATE, 2);
    pump();
    EXPECT_TRUE(m.invites.empty()) << "the next sign-out empties it again";
}

TEST_F(VeyraClientTest, BurstOfWakeUpsPostsOnePump)
{
    start(true);
    inject(VEYRA_EVENT_PEER_JOINED, 0);
    for (int i = 0; i < 50; ++i)
        VeyraClient::wakeFn(client.get());
    ASSERT_TRUE(pumpMessagesUntil([&] { return changes >= 1; }, 5000));
    // Runs any further pumps the burst may have posted, so that the upper bound on changes can
    // catch them.
    ASSERT_TRUE(pumpPostedMessages());
    // The library's own thread (still failing to reach its service) may wake the client once more in
    // between, which is a pump of its own; fifty wake-ups of a burst are one.
    EXPECT_GE(changes, 1);
    EXPECT_LE(changes, 2);
    const int afterBurst = changes;
    // A later wake-up must still get through; if the mark of a pending pump were not cleared when
    // the pump runs, this wait would time out.
    pump();
    EXPECT_GT(changes, afterBurst);
}

// The pump's message is already queued when the client is destroyed, so on delivery it has to
// notice that its target is gone. The event still waiting in StandIn shows that it polled nothing.
TEST_F(VeyraClientTest, PumpPostedBeforeTheClientWentDoesNothing)
{
    start(true);
    inject(VEYRA_EVENT_ROOM_JOINED, 0);
    VeyraClient::wakeFn(client.get());
    client.reset();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(StandIn::events.size(), 1u);
    EXPECT_TRUE(logText().contains("  veyra_destroy\n"));
}

TEST_F(VeyraClientTest, PersonGainsAndMutesBecomeSlotGains)
{
    start(true);
    client->state().inRoom = true;
    StandIn::peers = {StandIn::peer(3, "a", 1), StandIn::peer(5, "b", 0), StandIn::peer(7, "c", 1)};
    // Settings are kept by person id, while the bridge works by slot. They are made before the
    // links are known, so refreshLinks has to match a to slot 3, b to 5 and c to 7.
    client->setPersonAudio("a", -6.0f, false);
    client->setPersonAudio("b", 0.0f, true);
    client->setPersonAudio("c", -99.0f, false);
    client->refreshLinks();
    ASSERT_EQ(client->state().links.size(), 3u);
    EXPECT_TRUE(client->state().links[0].slowPath);
    EXPECT_EQ(client->state().links[0].delayMs, 41.5);
    // Decibels become a linear factor: -6 dB gives 10^(-6/20), about 0.501, and -99 dB gives
    // 10^(-99/20), about 1.12e-5. A mute gives 0 even at a gain of 0 dB.
    EXPECT_NEAR(bridge.gains[3].load(), 0.501f, 0.001f);
    EXPECT_EQ(bridge.gains[5].load(), 0.0f);
    EXPECT_NEAR(bridge.gains[7].load(), 1.12e-5f, 1e-7f);
    // With the links known, a change reaches the bridge without another refresh. At -100 dB the
    // gain is exactly 0, where the formula alone would give 1e-5.
    client->setPersonAudio("c", -100.0f, false);
    EXPECT_EQ(bridge.gains[7].load(), 0.0f);
    EXPECT_EQ(bridge.gains[4].load(), 1.0f);

    // Outside a room the slots go back to 1; otherwise b's mute would stay on slot 5 for whoever
    // is given it next.
    client->state().inRoom = false;
    client->refreshLinks();
    EXPECT_TRUE(client->state().links.empty());
    for (auto& g : bridge.gains)
        EXPECT_EQ(g.load(), 1.0f);
    EXPECT_EQ(client->personGain("a"), -6.0f) << "settings stay for the next room";
}

TEST_F(VeyraClientTest, LevelsAreTakenOnceAndAudioIsCounted)
{
    start(true);
    bridge.peaks[2] = 0.5f;
    bridge.sendPeak = 0.25f;
    // Taking a level also clears it, so the second read gives 0. Slot 16 has no level and reads as
    // 0, while -5 takes the peak of the sent audio.
    EXPECT_EQ(client->takeLevel(2), 0.5f);
    EXPECT_EQ(client->takeLevel(2), 0.0f);
    EXPECT_EQ(client->takeLevel(16), 0.0f);
    EXPECT_EQ(client->takeLevel(-5), 0.25f);
    EXPECT_EQ(bridge.sendPeak.load(), 0.0f);

    std::vector<float> block(960);
    EXPECT_EQ(VeyraClient::pushAudio(client.get(), block.data(), 480, 48000.0), 480);
    EXPECT_TRUE(VeyraClient::pullAudio(client.get(), 3, block.data(), 480, 48000.0));
    EXPECT_FALSE(VeyraClient::pullAudio(client.get(), 4, block.data(), 480, 48000.0));
    StandIn::peers = {StandIn::peer(3, "a", 1)};
    client->audioReport();
    EXPECT_FALSE(logText().contains("audio last")) << "no report outside a room";
    client->state().inRoom = true;
    // Moving the last report back by 5 seconds makes the next one due without waiting. The counts
    // must have survived the call outside the room: one push, one pull with audio out of two, as
    // slot 4 was silent.
    client->lastReportMs = juce::Time::getMillisecondCounter() - 5000;
    client->audioReport();
    EXPECT_TRUE(logText().contains(
        "audio last ~5 s: push calls 1, block 480 frames @ 48000 Hz, pulls with audio 1, peers 1\n"));
}

TEST_F(VeyraClientTest, BrowserSignInSignsTheClientIn)
{
    start(true);
    TestDesktop desktop(home);
    client->signIn();
    EXPECT_TRUE(client->state().signingIn);
    EXPECT_EQ(client->state().notice, "Waiting for the browser");
    // The second signIn comes while the first is still running and must leave its thread in place;
    // the single /authorize request counted at the end confirms it.
    auto* first = account->signInThread.get();
    client->signIn();
    EXPECT_EQ(account->signInThread.get(), first) << "one sign-in at a time";
    ASSERT_TRUE(pumpMessagesUntil([&] { return !client->state().signingIn; }, 60000));
    EXPECT_TRUE(client->state().signedIn);
    EXPECT_TRUE(client->state().notice.isEmpty());
    EXPECT_TRUE(spoken.contains("Signed in"));
    EXPECT_EQ(auth.count("/authorize"), 1);
    EXPECT_EQ(VeyraAuth::loadRefreshToken(), "refresh-1");
    EXPECT_TRUE(desktop.shownPage().contains("You are signed in"));
}

TEST_F(VeyraClientTest, SignOutForgetsAndRevokesWithoutWaiting)
{
    storeToken("refresh-0");
    start(true);
    client->state().account = juce::JSON::parse(R"({"name":"x"})");
    auth.holdToken = false;
    // Everything local is checked straight after this call, without pumping messages. The
    // revocation goes out in the background, which is why it alone is waited for.
    client->signOut();
    EXPECT_FALSE(account->hasToken());
    EXPECT_FALSE(VeyraAuth::refreshTokenPath().existsAsFile());
    EXPECT_FALSE(client->state().signedIn);
    EXPECT_TRUE(client->state().account.isVoid());
    EXPECT_TRUE(spoken.contains("Signed out"));
    ASSERT_TRUE(auth.waitFor([&] { return auth.count("/token/revoke") == 1; }));
    // The account has already forgotten the token by now, so the request must carry a copy taken
    // before that.
    EXPECT_EQ(FakeSignInServer::param(auth.requests().back().body, "refresh_token"), "refresh-0");
}

TEST_F(VeyraClientTest, UnderRemoteControlSignInAndOutChangeNothing)
{
    storeToken("refresh-0");
    start(true);
    int blocked = 0;
    // Returning true stops the action. Each of the three calls asks once, and before it touches
    // anything: token, sign-in state, thread and log stay as they were.
    client->blockedUnderControl = [&]
    {
        ++blocked;
        return true;
    };
    client->signOut();
    client->signIn();
    client->mirrorStart("d1");
    EXPECT_EQ(blocked, 3);
    EXPECT_TRUE(account->hasToken());
    EXPECT_FALSE(client->state().signingIn);
    EXPECT_EQ(account->signInThread, nullptr);
    EXPECT_FALSE(logText().contains("mirror start"));
}

TEST_F(VeyraClientTest, AFailedSignInStillSaysWhyAfterTheSignedOutReconnect)
{
    start(true);
    TestDesktop desktop(home);
    // A script that exits with 3 makes opening the browser fail, which ends the sign-in with a
    // reason to show.
    desktop.script.replaceWithText("#!/bin/sh\nexit 3\n", false, false, "\n");
    client->signIn();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !client->state().signingIn; }, 60000));
    EXPECT_EQ(client->state().notice, "The browser could not be opened.");
    EXPECT_TRUE(spoken.contains("The browser could not be opened."));

    // The reconnect after the sign-in runs without a token.
    inject(VEYRA_EVENT_SERVICE_STATE, 2);
    pump();
    EXPECT_FALSE(client->state().signedIn);
    EXPECT_EQ(client->state().notice, "The browser could not be opened.");

    // Account data and a token are put in place so that there is something to sign out of.
    client->state().account = juce::JSON::parse(R"({"name":"x"})");
    storeToken("refresh-0");
    client->signOut();
    EXPECT_TRUE(client->state().notice.isEmpty()) << "a sign-out forgets the old reason";
}

// Regression: a device key file the library refuses was only written to the log; the user was never told
// why rooms carry no sound.
TEST_F(VeyraClientTest, AKeyFileTheLibraryRefusesIsNamedToTheUserAndLeftAlone)
{
    struct Case
    {
        const char* what;
        bool folder;
        const char* words;
    };
    std::vector<Case> cases{{"a folder", true, "is a folder"}};
    if (::geteuid() == 0) // run as root, a file of our own can be handed to another user
        cases.push_back({"another user's file", false, "belongs to another user"});
    for (const auto& c : cases)
    {
        VeyraLog::folder().createDirectory();
        const auto key = VeyraLog::folder().getChildFile("veyra-device.key");
        key.deleteRecursively();
        if (c.folder)
            ASSERT_TRUE(key.createDirectory()) << c.what;
        else
        {
            ASSERT_TRUE(key.replaceWithText("not a key\n", false, false, "\n")) << c.what;
            ASSERT_EQ(::chown(key.getFullPathName().toRawUTF8(), 65534, 65534), 0) << c.what;
        }
        // Uses the real library, since the refusal is its own. The problem is read without a pump,
        // so it has to be in the model by the time start returns.
        start(false);
        const auto problem = client->state().keyProblem;
        EXPECT_TRUE(problem.contains(c.words)) << c.what << ": " << problem;
        EXPECT_TRUE(problem.contains(key.getFullPathName())) << c.what;
        EXPECT_TRUE(problem.contains("rooms carry no sound")) << c.what;
        EXPECT_TRUE(c.folder ? key.isDirectory() : key.loadFileAsString() == "not a key\n")
            << c.what << ": the library left it alone";
        // The client is gone before the key is deleted, so the next round, and the start after the
        // loop, find no key in place.
        client.reset();
        key.deleteRecursively();
    }

    start(false);
    EXPECT_TRUE(client->state().keyProblem.isEmpty()) << "a key file of the user's own is no problem";
}
