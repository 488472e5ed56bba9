/*
 * Drives a signalling client against either a closed port or a fake service and checks what it
 * connects to, how long it waits and what it reports. The client's callbacks turn each state into
 * a string of its number and detail and add it to a recorder, while an observer notes each wait
 * before an attempt. Tests wait on these records with a condition, then compare them. The last
 * test reaches the same service through a whole room transport. Stopping the client before
 * counting keeps the counts from moving.
 */
#include "support/ClosedPort.h"
#include "FakeService.h"
#include "Recorder.h"
#include "TransportRig.h"

#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/signal/SignallingClient.h"

#include <gtest/gtest.h>

using norvex::veyra::SignallingClient;
using namespace std::chrono_literals;
using namespace veyratest;
namespace json = norvex::veyra::json;

namespace
{

/** A signalling client on a clock whose millisecond lasts 10 µs, recording what it reports. */
struct ClientRig
{
    // The client is declared last in this struct, so it is destroyed first, while the recorder,
    // the lock and the wait list that its callbacks write to still exist.
    veyratest::Recorder record;
    std::mutex waitLock;
    std::vector<int64_t> waits;
    norvex::veyra::Config config;
    std::unique_ptr<SignallingClient> client;

    explicit ClientRig(const std::string& base, const std::string& token = {})
    {
        config.serviceBase = base;
        // The space, slash and tilde exercise the escaping of the room name: it reaches the
        // service as Room%201%2Fa~b.
        config.roomId = "Room 1/a~b";
        config.localId = "me";
        config.signallingToken = token;
    }

    void start()
    {
        SignallingClient::Timing timing;
        // Shortens real time only: a wait of 15 000 takes 150 ms, yet the observer still gets 15
        // 000, so tests can compare with the unscaled numbers.
        timing.millisecond = 10us;
        timing.waitObserver = [this](int64_t ms)
        {
            std::lock_guard<std::mutex> guard(waitLock);
            waits.push_back(ms);
        };
        client = std::make_unique<SignallingClient>(
            config, "TAG_tag-20characters",
            [this](norvex::veyra::TransportListener::Signalling s, const std::string& detail)
            { record.add(record.states, std::to_string(static_cast<int>(s)) + " " + detail); },
            [this](const json::Value& message) { record.message(message.write()); }, timing);
        client->start();
    }

    std::vector<int64_t> waitsSoFar()
    {
        std::lock_guard<std::mutex> guard(waitLock);
        return waits;
    }

    size_t states(const std::string& s)
    {
        return veyratest::Recorder::countIn(record.copy(record.states), s);
    }
};

std::string requestLine(const std::string& headers)
{
    // Without a line break, find returns npos and the whole text comes back.
    return headers.substr(0, headers.find("\r\n"));
}

} // namespace

TEST(SignallingClient, BuildsTheRoomsAddressFromTheServiceBase)
{
    struct Case
    {
        const char* base;
        const char* room;
        const char* token;
        const char* address;
    };
    // A lower-case http or https becomes ws or wss, while an upper-case scheme stays as it is. The
    // token parameter is left out when empty. Escaping works byte by byte, so the two UTF-8 bytes
    // C3 A9 give %C3%A9, and the tilde stays plain.
    const std::vector<Case> cases = {
        {"https://jam.example", "r1", "", "wss://jam.example/ws?room=r1&id=me&s=T"},
        {"wss://jam.example", "r1", "", "wss://jam.example/ws?room=r1&id=me&s=T"},
        {"http://jam.example", "r1", "", "ws://jam.example/ws?room=r1&id=me&s=T"},
        {"HTTPS://jam.example", "r1", "", "HTTPS://jam.example/ws?room=r1&id=me&s=T"},
        {"https://jam.example", "a b/c~d", "t=k",
         "wss://jam.example/ws?room=a%20b%2Fc~d&id=me&s=T&token=t%3Dk"},
        {"https://jam.example", "\xC3\xA9", "", "wss://jam.example/ws?room=%C3%A9&id=me&s=T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignallingClient::address(c.base, c.room, "me", "T", c.token), c.address)
            << c.base << c.room;
}

TEST(SignallingClient, FailedAttemptsWaitLongerEachTimeUpTo15Seconds)
{
    std::vector<int64_t> delays;
    int64_t b = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Stored before the next step is computed, so the list starts with 0: the first attempt is
        // immediate. After that 500 doubles up to 8000, and the next doubling, 16 000, is cut to
        // 15 000.
        delays.push_back(b);
        b = SignallingClient::nextBackoff(b);
    }
    EXPECT_EQ(delays, (std::vector<int64_t>{0, 500, 1000, 2000, 4000, 8000, 15000, 15000}));

    // The same waits on the client's own clock against a port where nothing listens.
    const ClosedPort closed;
    ClientRig rig("https://127.0.0.1:" + std::to_string(closed.port));
    rig.start();
    // The eight waits add up to 45 500 of the client's milliseconds, about 455 ms of real time.
    ASSERT_TRUE(eventually([&] { return rig.waitsSoFar().size() >= 8; }));
    rig.client->stop();
    const std::vector<int64_t> seen = rig.waitsSoFar();
    // The client may have begun further waits before it stopped, so only the first eight are
    // compared.
    EXPECT_EQ(std::vector<int64_t>(seen.begin(), seen.begin() + 8), delays);
    // Eight waits prove only seven finished attempts, because the eighth wait may still be running
    // when the client is stopped.
    EXPECT_GE(rig.states("0 "), 7u);
    EXPECT_GE(rig.states("2 "), 7u);
    EXPECT_EQ(rig.states("1 "), 0u);
}

TEST(SignallingClient, AnUnencryptedAddressIsNeverOpened)
{
    // The signalling token would travel in the clear: the attempt fails and is retried like any other.
    const ClosedPort closed;
    ClientRig rig("http://127.0.0.1:" + std::to_string(closed.port), "secret");
    rig.start();
    // A third wait can only follow two failed attempts, so reaching it shows that the retries go
    // on.
    ASSERT_TRUE(eventually([&] { return rig.waitsSoFar().size() >= 3; }));
    rig.client->stop();
    EXPECT_EQ(rig.states("1 "), 0u);
}

TEST(SignallingClient, ConnectsToTheRoomAndExchangesItsMessages)
{
    FakeService service;
    ClientRig rig("https://127.0.0.1:" + std::to_string(service.port()), "tok en");
    json::Value hello;
    hello.set("type", "hello");
    rig.start();
    // Sending has to wait for this state, since send returns false until the socket is open.
    ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.states, "1 ") > 0; }));
    EXPECT_EQ(requestLine(service.lastRequestHeaders()),
              "GET /ws?room=Room%201%2Fa~b&id=me&s=TAG_tag-20characters&token=tok%20en HTTP/1.1");

    ASSERT_TRUE(rig.client->send(hello));
    EXPECT_TRUE(service.waitForText("{\"type\":\"hello\"}"));

    // The valid message goes last on purpose. A WebSocket keeps order, so once it has arrived the
    // three texts before it have been handled too, and a list with exactly one entry shows that
    // the pong, the array and the text that is not JSON were not passed on.
    service.send("pong");
    service.send("[1,2]");
    service.send("not json");
    service.send("{\"type\":\"peer-joined\",\"id\":\"x\"}");
    ASSERT_TRUE(rig.record.waitFor([&] { return !rig.record.messages.empty(); }));
    EXPECT_EQ(rig.record.copy(rig.record.messages),
              (std::vector<std::string>{"{\"id\":\"x\",\"type\":\"peer-joined\"}"}));

    // Pings go out every 20 000 of its milliseconds.
    EXPECT_TRUE(service.waitForText("ping"));
    rig.client->stop();
    // The client object outlives its connection: after stop it can still be asked, and it refuses
    // to send.
    EXPECT_FALSE(rig.client->isOpen());
    EXPECT_FALSE(rig.client->send(hello));
}

TEST(SignallingClient, SendBeforeTheSocketOpensReturnsFalse)
{
    const ClosedPort closed;
    ClientRig rig("https://127.0.0.1:" + std::to_string(closed.port));
    rig.start();
    json::Value v;
    v.set("type", "x");
    // The result does not depend on how far the first attempt has come, because nothing listens on
    // the port and the socket can't open.
    EXPECT_FALSE(rig.client->send(v));
    rig.client->stop();
}

TEST(SignallingClient, AConnectionTheServiceClosesIsRetriedAtOnce)
{
    FakeService service;
    ClientRig rig("https://127.0.0.1:" + std::to_string(service.port()));
    rig.start();
    ASSERT_TRUE(service.waitForConnections(1));
    ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.states, "1 ") > 0; }));
    service.close(1000, "bye");
    ASSERT_TRUE(service.waitForConnections(2));
    // The service can count the second connection before the client reports it as open, so the
    // report is awaited separately.
    ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.states, "1 ") >= 2; }));
    rig.client->stop();
    const std::vector<int64_t> seen = rig.waitsSoFar();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 0); // the open reset the delay
    // One loss is reported for the one close; stopping the client adds no second one.
    EXPECT_EQ(rig.states("2 "), 1u);
}

TEST(SignallingClient, ASilentServiceCountsAsALostConnection)
{
    FakeService service;
    // Set before the client exists, so that even the first ping stays unanswered. Pings are due at
    // 20 000 and 40 000, and the limit of 50 000 is 500 ms of real time.
    service.answerPings = false;
    ClientRig rig("https://127.0.0.1:" + std::to_string(service.port()));
    rig.start();
    ASSERT_TRUE(service.waitForConnections(1));
    // No pong for 50 000 of its milliseconds: it gives up on the socket and connects again.
    ASSERT_TRUE(service.waitForConnections(2));
    EXPECT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.states, "2 ") > 0; }));
    rig.client->stop();
}

TEST(SignallingClient, ARefusalWithoutAReasonSaysRefusedAndEndsTheReconnections)
{
    FakeService service;
    ClientRig rig("https://127.0.0.1:" + std::to_string(service.port()));
    rig.start();
    ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.states, "1 ") > 0; }));
    service.send("{\"type\":\"refused\"}");
    ASSERT_TRUE(rig.record.waitFor([&] { return Recorder::countIn(rig.record.states, "3 refused") > 0; }));
    // The client consumes the refusal itself: it appears as a state and is not handed on as a
    // message.
    EXPECT_TRUE(rig.record.copy(rig.record.messages).empty());
    service.close(1000, "refused");
    // The pause below must start after the socket has closed, otherwise it would not cover the
    // time in which a reconnection could happen.
    ASSERT_TRUE(eventually([&] { return !rig.client->isOpen(); }));
    // Its millisecond is 10 µs: 300 ms would hold 30 000 of them, far more than any retry delay.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(service.connections(), 1);
    EXPECT_EQ(rig.states("2 "), 0u);
    // The single wait is the one of 0 before the first attempt.
    EXPECT_EQ(rig.waitsSoFar().size(), 1u);
    rig.client->stop();
}

TEST(SignallingClient, ATransportWithoutAChannelSignalsOverItsOwnWebSocket)
{
    FakeService service;
    TransportRig rig;
    // With no channel given, the transport has to open a socket of its own at the service base set
    // on the next line.
    rig.config.channel = nullptr;
    rig.config.serviceBase = "https://127.0.0.1:" + std::to_string(service.port());
    RoomTransport& transport = rig.make();
    ASSERT_TRUE(transport.start());
    ASSERT_TRUE(rig.waitState("link 1 "));
    EXPECT_NE(
        service.lastRequestHeaders().find("GET /ws?room=room-1&id=me-local&s=" + transport.joinTagForTest()),
        std::string::npos);
    // What the transport sends goes out over it: the relay request follows the connection.
    EXPECT_TRUE(service.waitForMatches([](const std::string& t)
                                       { return t.find("\"type\":\"relay\"") != std::string::npos; }));

    // Bytes 1 to 32 form the key, which travels as Base64 in "mk", with its epoch in "mke".
    std::string secret(32, '\0');
    for (size_t i = 0; i < secret.size(); ++i)
        secret[i] = static_cast<char>(i + 1);
    json::Value hello;
    hello.set("type", "hello");
    hello.set("peers", json::Value::parse("[]"));
    hello.set("mk",
              norvex::veyra::base64Encode(reinterpret_cast<const uint8_t*>(secret.data()), secret.size()));
    hello.set("mke", 2);
    service.send(hello.write());
    // The log names no earlier epoch because this hello brings the first key the transport gets.
    EXPECT_TRUE(rig.recorder.waitForLine("media key: epoch 2 is current (was none)"));
    EXPECT_EQ(transport.mediaKeysForTest().heldEpoch(), 2);
    transport.stop();
}
