/*
 * Runs a ServiceSocket against a local fake service and checks the whole life of its connection:
 * address and token checks, the upgrade request, pings, drops, pauses and the limits on incoming
 * and outgoing data. The socket reports through hooks, and the rig records states, log lines,
 * messages and pauses. States are recorded as numbers: 0 unavailable, 1 an attempt begins, 2
 * signed out, 3 the attempt failed or the connection ended, 4 connected. Work goes on in the
 * background after start, so the tests wait for a report and usually stop the socket before they
 * compare complete lists.
 */
#include "FakeService.h"
#include "Recorder.h"
#include "SocketRig.h"

#include "jamroom/lib/service/ServiceSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace norvex::veyra;
using namespace std::chrono_literals;
using veyratest::FakeService;
using veyratest::Recorder;
using veyratest::SocketRig;

TEST(ServiceSocket, EmptyAddressIsUnavailableAndReconnectSaysSoAgain)
{
    SocketRig rig;
    ServiceSocket socket("", rig.hooks(), rig.timing());
    // Start succeeds even without an address; the failure shows only in the state and the log
    // line.
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitForLine("veyra: service socket unavailable: no service address was given"));
    // Reconnect repeats the report, so a user who asks again gets an answer and not silence.
    socket.reconnect();
    ASSERT_TRUE(rig.record.waitFor([&] { return rig.record.states.size() >= 2; }));
    socket.stop();
    EXPECT_EQ(rig.record.copy(rig.record.states), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(rig.record.linesWith("no service address was given"), 2u);
}

// Guards against the bearer token being sent over a connection without TLS.
TEST(ServiceSocket, PlainAddressIsRefusedSoTheTokenNeverTravelsInTheClear)
{
    SocketRig rig;
    // The scheme alone rules this address out. The list holds state 0 and no 1, so no attempt
    // began.
    ServiceSocket socket("ws://127.0.0.1:9/ws", rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitForLine("must begin with wss://"));
    socket.stop();
    EXPECT_EQ(rig.record.copy(rig.record.states), (std::vector<std::string>{"0"}));
}

TEST(ServiceSocket, SignedOutWaitsForReconnectWithoutTryingToConnect)
{
    FakeService service;
    SocketRig rig;
    // Code 1 from the token callback means signed out. The socket then rests until reconnect is
    // called, unlike code 2 in the next test, which is retried.
    rig.token = {1, "", ""};
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.waitForState(ServiceSocket::State::SignedOut));
    EXPECT_EQ(rig.record.copy(rig.record.states), (std::vector<std::string>{"1", "2"}));
    // The token is asked for before the network is touched, so the service sees no connection.
    EXPECT_EQ(service.connections(), 0);
    socket.reconnect();
    ASSERT_TRUE(rig.waitForState(ServiceSocket::State::SignedOut, 2));
    socket.stop();
    EXPECT_EQ(service.connections(), 0);
}

TEST(ServiceSocket, TokenFailuresBackOffThroughThePauseTable)
{
    SocketRig rig;
    rig.token = {2, "", ""};
    // Nothing needs to listen at this address, because each attempt ends at the token.
    ServiceSocket socket("wss://127.0.0.1:9/ws", rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitFor([&] { return rig.pausesSoFar().size() >= 5; }));
    socket.stop();
    const auto pauses = rig.pausesSoFar();
    // The table has four pauses, and the last one repeats once the table is used up: 20, 40, 60,
    // 80, 80.
    EXPECT_EQ(std::vector<std::chrono::milliseconds>(pauses.begin(), pauses.begin() + 5),
              (std::vector<std::chrono::milliseconds>{20ms, 40ms, 60ms, 80ms, 80ms}));
    EXPECT_GE(
        rig.record.linesWith("veyra: service connect skipped: stage=token the token callback gave no usable "
                             "token"),
        5u);
    const auto states = rig.record.copy(rig.record.states);
    // More attempts may have run before the stop, so only the beginning of the list is compared.
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 4),
              (std::vector<std::string>{"1", "3", "1", "3"}));
    // The default table of a real socket.
    const ServiceSocket::Timing standard;
    EXPECT_EQ(standard.pauses[0], 2000ms);
    EXPECT_EQ(standard.pauses[3], 30000ms);
    // Pings every 8 s against a limit of 20 s leave room for a second ping when the first goes
    // unanswered.
    EXPECT_EQ(standard.ping, 8000ms);
    EXPECT_EQ(standard.silence, 20000ms);
}

TEST(ServiceSocket, ConnectsWithTheBearerTokenAndTheEncodedDeviceId)
{
    FakeService service;
    SocketRig rig;
    // The space and the slash would not survive as they are, so they must arrive as %20 and %2F.
    ServiceSocket socket(service.url(), rig.hooks("a b/c"), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(service.waitForText("ping"));
    ASSERT_TRUE(rig.record.waitForLine("veyra: service socket connected"));
    const std::string headers = service.lastRequestHeaders();
    EXPECT_NE(headers.find("Authorization: Bearer tok\r\n"), std::string::npos) << headers;
    // One search string for both headers checks that they stand next to each other in this order.
    EXPECT_NE(headers.find("x-veyra-mirror: 1\r\nx-veyra-device: a%20b%2Fc\r\n"), std::string::npos)
        << headers;
    EXPECT_NE(headers.find("User-Agent: Veyra\r\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("GET /ws "), std::string::npos) << headers;
    const auto texts = service.texts();
    ASSERT_GE(texts.size(), 2u);
    // The room list is requested before the first ping, so the lobby has its data as early as
    // possible.
    EXPECT_EQ(texts[0], "{\"type\":\"rooms\"}");
    EXPECT_EQ(texts[1], "ping");
    EXPECT_EQ(rig.record.linesWith("service socket: connecting to 127.0.0.1:" +
                                   std::to_string(service.port()) + ", trust anchors: SSL_CERT_FILE"),
              1u);
    socket.stop();
    const auto states = rig.record.copy(rig.record.states);
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 2),
              (std::vector<std::string>{"1", "4"}));
}

TEST(ServiceSocket, WithoutDeviceIdNeitherMirrorHeaderIsSent)
{
    FakeService service;
    SocketRig rig;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(service.waitForText("ping"));
    socket.stop();
    // Both headers share this prefix, so one search rules out the two of them.
    EXPECT_EQ(service.lastRequestHeaders().find("x-veyra"), std::string::npos);
}

TEST(ServiceSocket, PongIsAnsweredWithTheRoundTripStatus)
{
    FakeService service;
    SocketRig rig;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    // The measured time differs from run to run, so only the start and the end of the text are
    // matched.
    ASSERT_TRUE(service.waitForMatches(
        [](const std::string& t)
        { return t.rfind("{\"rtt\":", 0) == 0 && t.find(",\"type\":\"status\"}") != std::string::npos; }));
    socket.stop();
}

TEST(ServiceSocket, SendBeforeTheUpgradeIsRefusedAndAfterItArrivesWhole)
{
    FakeService service;
    SocketRig rig;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    EXPECT_FALSE(socket.send("{\"type\":\"x\"}"));
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.record.waitForLine("service socket connected"));
    // 200000 bytes exceed the 16384 that fit in one TLS record, so the text has to leave in at
    // least 13 records and be put together again.
    const std::string big = "{\"type\":\"big\",\"pad\":\"" + std::string(200000, 'p') + "\"}";
    ASSERT_TRUE(socket.send(big));
    ASSERT_TRUE(service.waitForText(big));
    socket.stop();
}

// Callers act on the connected report at once (remote help asks for its code then); a send refused at
// that moment reached them as an unreachable service.
TEST(ServiceSocket, ATextSentAsTheConnectionIsReportedGoesOut)
{
    FakeService service;
    SocketRig rig;
    // The hook needs the socket, but the hooks are passed to its constructor; the pointer is
    // filled in before start.
    ServiceSocket* socketSeen = nullptr;
    // -1 means not tried yet, 0 refused and 1 accepted. It is atomic because the hook can run on
    // another thread than the test.
    std::atomic<int> accepted{-1};
    auto hooks = rig.hooks();
    // Kept so the replaced hook can still feed the recorder that waitForState reads.
    const auto recordState = hooks.onState;
    hooks.onState = [&](ServiceSocket::State s, const std::string& text)
    {
        // The send comes before the state is recorded, so accepted is already set when the wait
        // below returns.
        if (s == ServiceSocket::State::Connected && accepted < 0)
            accepted = socketSeen->send("{\"type\":\"first\"}") ? 1 : 0;
        recordState(s, text);
    };
    ServiceSocket socket(service.url(), hooks, rig.timing());
    socketSeen = &socket;
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(rig.waitForState(ServiceSocket::State::Connected));
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(service.waitForText("{\"type\":\"first\"}"));
    socket.stop();
}

// A quiet service must be dropped after the silence limit and connected again after the first pause.
TEST(ServiceSocket, SilentServiceIsDroppedAndConnectedAgain)
{
    FakeService service;
    service.answerPings = false;
    SocketRig rig;
    auto timing = rig.timing();
    // The silence limit spans four ping intervals, which leaves time for several unanswered pings.
    timing.ping = 100ms;
    timing.silence = 400ms;
    ServiceSocket socket(service.url(), rig.hooks(), timing);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(socket.start());
    // Whole seconds of silence: 0 here, unless a loaded machine held the socket's timer back past one.
    ASSERT_TRUE(rig.record.waitForLine("veyra: service socket closed (nothing heard for "));
    EXPECT_TRUE(rig.record.linesWith("veyra: service socket closed (nothing heard for 0 s)") == 1 ||
                rig.record.linesWith("veyra: service socket closed (nothing heard for 1 s)") == 1);
    // The clock was read before start, so this lower bound holds however slow the machine is.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 400ms);
    ASSERT_TRUE(service.waitForConnections(2));
    socket.stop();
    // The first connection's own: one ping as it opens, and at least one more from the timer before
    // the silence ends it (four more on time; a late timer leaves fewer).
    const auto first = service.textsFrom(0);
    EXPECT_GE(std::count(first.begin(), first.end(), "ping"), 2) << "pings go out while nothing is heard";
    ASSERT_FALSE(rig.pausesSoFar().empty());
    EXPECT_EQ(rig.pausesSoFar()[0], 20ms)
        << "after an established connection the first pause is the shortest";
}

TEST(ServiceSocket, ServiceThatKeepsTalkingIsNotDropped)
{
    FakeService service;
    SocketRig rig;
    auto timing = rig.timing();
    timing.ping = 100ms;
    // Long enough that a loaded machine's pause of the fake's thread is not taken for a silent
    // service; the pings below span more than two of it.
    timing.silence = 1000ms;
    ServiceSocket socket(service.url(), rig.hooks(), timing);
    ASSERT_TRUE(socket.start());
    // One ping at the opening and 24 from the timer take about 2400 ms, well over the limit of
    // 1000 ms.
    ASSERT_TRUE(service.waitForMatches([](const std::string& t) { return t == "ping"; }, 25));
    socket.stop();
    EXPECT_EQ(rig.record.linesWith("nothing heard"), 0u);
    EXPECT_EQ(service.connections(), 1);
}

TEST(ServiceSocket, CloseFrameGivesItsCodeAndReason)
{
    FakeService service;
    SocketRig rig;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(service.waitForText("ping"));
    // The code and the reason must both reach the log line, and the close is followed by a new
    // connection like any other drop.
    service.close(4001, "bye");
    ASSERT_TRUE(
        rig.record.waitForLine("veyra: service socket closed (closed by the service, code 4001, bye)"));
    ASSERT_TRUE(service.waitForConnections(2));
    socket.stop();
}

TEST(ServiceSocket, ReconnectWhileConnectedStartsTheNextAttemptAtOnce)
{
    veyratest::LiveSocket live;
    // The names refer to the members of live and copy nothing, so stopping socket stops the one in
    // live.
    auto& [service, rig, socket] = live;
    socket.reconnect();
    ASSERT_TRUE(rig.record.waitForLine("veyra: service socket closed (reconnect asked for)"));
    ASSERT_TRUE(rig.waitForState(ServiceSocket::State::Connected, 2));
    socket.stop();
    // A reconnect that was asked for skips the pause table, though state 3 is still reported
    // between the two connections.
    EXPECT_TRUE(rig.pausesSoFar().empty());
    const auto states = rig.record.copy(rig.record.states);
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 5),
              (std::vector<std::string>{"1", "4", "3", "1", "4"}));
}

TEST(ServiceSocket, StopInsideARoomSendsLeaveFirst)
{
    veyratest::LiveSocket live;
    auto& [service, rig, socket] = live;
    service.send("{\"type\":\"hello\",\"id\":\"me\",\"peers\":[]}");
    // The hello must have been taken in before the stop, as only a socket inside a room says
    // leave.
    ASSERT_TRUE(veyratest::eventually([&] { return socket.inRoom(); }));
    socket.stop();
    EXPECT_TRUE(service.waitForText("{\"type\":\"leave\"}"));
}

TEST(ServiceSocket, StopOutsideARoomSendsNoLeave)
{
    veyratest::LiveSocket live;
    auto& [service, rig, socket] = live;
    // No hello was sent, so the socket is connected but in no room.
    socket.stop();
    EXPECT_EQ(service.countText("{\"type\":\"leave\"}"), 0u);
}

// Guards against an incoming message growing without bound before it is looked at.
TEST(ServiceSocket, MessageOverOneMebibyteIsRefusedAndOneOfExactlyThatSizeIsRead)
{
    veyratest::LiveSocket live;
    auto& [service, rig, socket] = live;
    // 1048574 letters and two quotes make 1048576 bytes, exactly 1 MiB. The extra space in the
    // second message makes it one byte too long.
    const std::string exact = "\"" + std::string(1048574, 'x') + "\"";
    service.send(exact);
    // The exact size has to be read first, so the close that follows can be put down to the larger
    // message.
    ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.messages, "xxxx") == 1; }));
    service.send(exact + " ");
    ASSERT_TRUE(rig.record.waitForLine("veyra: service socket closed (a message over 1 MiB was refused)"));
    ASSERT_TRUE(service.waitForConnections(2));
    socket.stop();
    EXPECT_EQ(Recorder::countIn(rig.record.copy(rig.record.messages), "xxxx"), 1u);
}

// Guards against a binary message reaching the lobby and the room signalling as a text: the service
// speaks text alone, and bytes that are no text are refused there, with a line that says so, while the
// connection and the texts after them go on.
TEST(ServiceSocket, ABinaryMessageIsRefusedAndTheTextsAfterItAreRead)
{
    veyratest::LiveSocket live;
    auto& [service, rig, socket] = live;
    // The content is valid signalling of 36 bytes, so the refusal can rest only on the message
    // being binary.
    service.sendBinary(R"({"type":"refused","reason":"binary"})");
    // The length is given because the zero byte would otherwise end the string after two bytes.
    service.sendBinary(std::string("\xC0\xAF\x00\xFF", 4));
    service.send(R"({"type":"rooms","public":[]})");
    ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.messages, "rooms") == 1; }));
    socket.stop();
    EXPECT_EQ(rig.record.copy(rig.record.messages),
              std::vector<std::string>{R"({"type":"rooms","public":[]})"});
    EXPECT_EQ(
        rig.record.linesWith("veyra: a binary message of 36 bytes was refused (the service sends texts)"),
        1u);
    EXPECT_EQ(
        rig.record.linesWith("veyra: a binary message of 4 bytes was refused (the service sends texts)"), 1u);
    // This line would appear if the first binary message had been routed as a refusal.
    EXPECT_EQ(rig.record.linesWith("service refused binary"), 0u);
    EXPECT_EQ(service.connections(), 1);
}

// Guards against an outgoing queue that grows without bound while the service reads nothing, against a
// lost queued text passing as sent, and against SIGPIPE ending the process when the service resets.
TEST(ServiceSocket, OutgoingQueueIsBoundedAndTextsLostToAResetAreReported)
{
    struct sigaction previous = {};
    struct sigaction standard = {};
    // The default action for SIGPIPE ends the process. Setting it here keeps an ignore inherited
    // from the test runner from hiding a signal the socket should have prevented.
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, &previous);
    // The destructor puts the old action back on every way out, including the early return of a
    // failed ASSERT.
    struct Restore
    {
        struct sigaction saved;
        ~Restore() { ::sigaction(SIGPIPE, &saved, nullptr); }
    } restore{previous};

    FakeService service;
    SocketRig rig;
    ServiceSocket socket(service.url(), rig.hooks(), rig.timing());
    ASSERT_TRUE(socket.start());
    ASSERT_TRUE(service.waitForText("ping"));
    service.readPaused = true;
    service.send("{\"type\":\"nudge\"}"); // the fake's reader stops at its next read
    // Once the nudge has arrived, the fake has been told to stop reading, and the queue can begin
    // to fill.
    ASSERT_TRUE(rig.record.waitFor([&] { return !rig.record.messages.empty(); }));

    const std::string chunk = "{\"type\":\"fill\",\"pad\":\"" + std::string(512 * 1024, 'f') + "\"}";
    int accepted = 0;
    bool refused = false;
    // 400 texts of 512 KiB are 200 MiB, which caps the loop in case send never refuses.
    for (int i = 0; i < 400 && !refused; ++i)
    {
        if (socket.send(chunk))
            ++accepted;
        else
            refused = true;
    }
    ASSERT_TRUE(refused) << "the queue took " << accepted << " texts of 512 KiB";
    EXPECT_LT(accepted, 400);
    // The accepted texts still in the queue can no longer be delivered. They must show up as a log
    // line and in the unsent count, since send has already returned true for them.
    service.drop();
    ASSERT_TRUE(rig.record.waitForLine("veyra: request not sent ("));
    EXPECT_TRUE(veyratest::eventually([&] { return rig.unsent.load() > 0; }));
    ASSERT_TRUE(service.waitForConnections(2)) << "the process lives on and connects again";
    socket.stop();
}
