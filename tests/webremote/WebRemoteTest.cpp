#include "webremote/WebRemote.h"

#include "WebRemoteTestClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace WebRemoteTestClient;

namespace
{
/** Waits for the condition with a generous limit; false when it never held. */
template <typename Condition> bool waitFor(Condition condition, int limitMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(2);
    }
    return true;
}

/** A server on a port the system picked, in a temporary folder, whose posted commands collect in a queue.
 */
struct WebRemoteTest : ::testing::Test
{
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    /** The server's port as it told it at its last start. */
    int port = 0;
    std::unique_ptr<WebRemote> server;
    std::mutex postedLock;
    std::deque<std::function<void()>> posted;
    std::vector<juce::var> commands;

    void SetUp() override
    {
        folder.createDirectory();
        writeSettings("{\"enabled\": true}");
        makeServer();
    }

    void TearDown() override
    {
        server.reset();
        folder.deleteRecursively();
    }

    juce::File settings() const { return folder.getChildFile("webremote.json"); }
    void writeSettings(const juce::String& text) { settings().replaceWithText(text); }

    void makeServer()
    {
        server = std::make_unique<WebRemote>(settings().getFullPathName());
        server->wrongTryPauseMs = 5;
        server->post = [this](std::function<void()> call)
        {
            const std::lock_guard<std::mutex> guard(postedLock);
            posted.push_back(std::move(call));
        };
        server->onCommand = [this](const juce::var& command) { commands.push_back(command); };
        start();
    }

    /** Starts the server on a port the system picks, and takes that port. */
    void start()
    {
        server->systemPicksPort = true;
        ASSERT_TRUE(server->start());
        port = server->getPort();
        ASSERT_GT(port, 0);
    }

    /** Runs the posted calls as the message thread would. */
    int runPosted()
    {
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard<std::mutex> guard(postedLock);
            calls.swap(posted);
        }
        for (auto& call : calls)
            call();
        return (int) calls.size();
    }

    size_t postedCount()
    {
        const std::lock_guard<std::mutex> guard(postedLock);
        return posted.size();
    }

    juce::String signedInToken() { return tokenOf(signIn(port, server->getPin())); }

    Reply withToken(const juce::String& method, const juce::String& path, const juce::String& token,
                    const juce::String& body = {})
    {
        return request(port, method, path, body, {{"X-Token", token.toStdString()}});
    }
};

/** A client socket that ends with a reset, so it leaves no port waiting that a later test's server could
    not bind. */
void leaveNoPortBehind(int fd)
{
    const int on = 1;
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
}

/** Connections of the tests' own held open on the server from other loopback addresses (127.0.0.2 and
    up, perAddress each), by a child process so that their descriptors are not the server's. Every other
    one sends nothing; the rest send a request head a byte at a time that never ends. Each connection the
    server closes is opened again at once, as a hostile client would. */
struct HeldConnections
{
    pid_t child = -1;
    int stopWrite = -1;
    bool ready = false;

    HeldConnections(int port, int count, int perAddress)
    {
        int readyPipe[2], stopPipe[2];
        if (::pipe(readyPipe) != 0 || ::pipe(stopPipe) != 0)
            return;
        // Everything the child needs is made here: after the fork it only makes system calls.
        std::vector<sockaddr_in> locals((size_t) count);
        for (int k = 0; k < count; ++k)
        {
            auto& a = locals[(size_t) k];
            a.sin_family = AF_INET;
            a.sin_port = 0;
            a.sin_addr.s_addr = htonl((127u << 24) + 2u + (juce::uint32)(k / perAddress));
        }
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons((uint16_t) port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<pollfd> fds((size_t) count + 1);
        std::vector<char> connected((size_t) count, 0);
        child = ::fork();
        if (child == 0)
        {
            ::close(readyPipe[0]);
            ::close(stopPipe[1]);
            hold(server, locals, fds, connected, stopPipe[0], readyPipe[1]);
            ::_exit(0);
        }
        ::close(readyPipe[1]);
        ::close(stopPipe[0]);
        stopWrite = stopPipe[1];
        pollfd wait{readyPipe[0], POLLIN, 0};
        char byte = 0;
        ready = child > 0 && ::poll(&wait, 1, 60000) == 1 && ::read(readyPipe[0], &byte, 1) == 1;
        ::close(readyPipe[0]);
    }

    ~HeldConnections()
    {
        if (stopWrite >= 0)
            ::close(stopWrite);
        if (child > 0)
            ::waitpid(child, nullptr, 0);
    }

    static void hold(const sockaddr_in& server, std::vector<sockaddr_in>& locals, std::vector<pollfd>& fds,
                     std::vector<char>& connected, int stop, int readyOut)
    {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
        {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        const size_t count = locals.size();
        auto open = [&](size_t k)
        {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            leaveNoPortBehind(s);
            ::bind(s, reinterpret_cast<const sockaddr*>(&locals[k]), sizeof(sockaddr_in));
            ::connect(s, reinterpret_cast<const sockaddr*>(&server), sizeof(sockaddr_in));
            fds[k] = {s, POLLOUT, 0};
        };
        for (size_t k = 0; k < count; ++k)
            open(k);
        fds[count] = {stop, POLLIN, 0};
        size_t everConnected = 0;
        bool told = false;
        static const char head[] = "POST /api/auth HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        for (;;)
        {
            if (::poll(fds.data(), (nfds_t) fds.size(), 100) < 0)
                continue;
            if (fds[count].revents != 0)
                return;
            for (size_t k = 0; k < count; ++k)
            {
                auto& f = fds[k];
                if ((f.revents & (POLLERR | POLLHUP | POLLIN)) != 0)
                {
                    char sink[256];
                    if ((f.revents & POLLIN) == 0 || ::recv(f.fd, sink, sizeof(sink), 0) <= 0)
                    {
                        ::close(f.fd);
                        open(k);
                        continue;
                    }
                }
                if ((f.revents & POLLOUT) != 0)
                {
                    f.events = POLLIN;
                    if (!connected[k])
                        connected[k] = 1, ++everConnected;
                    if (k % 2 == 1)
                        ::send(f.fd, head, sizeof(head) - 1, MSG_NOSIGNAL);
                }
                else if (k % 2 == 1 && f.events == POLLIN)
                    ::send(f.fd, "a", 1, MSG_NOSIGNAL);
            }
            if (!told && everConnected == count)
            {
                told = true;
                const char byte = 1;
                (void) !::write(readyOut, &byte, 1);
            }
        }
    }
};

/** The process's descriptor limit lowered to the usual desktop one while it lives. */
struct DescriptorLimit
{
    rlimit saved{};
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved);
        rlimit lowered = saved;
        lowered.rlim_cur = std::min(soft, saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved); }
};

/** A connection from the address that sends nothing; true when the server has closed it. */
struct IdleSocket
{
    int fd = -1;
    IdleSocket(const char* from, int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        leaveNoPortBehind(fd);
        sockaddr_in local{}, server{};
        local.sin_family = server.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        server.sin_port = htons((uint16_t) port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
        ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof(server));
    }
    ~IdleSocket() { ::close(fd); }
    bool closedByServer() const
    {
        pollfd f{fd, POLLIN, 0};
        char byte = 0;
        return ::poll(&f, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_PEEK) <= 0;
    }
};
} // namespace

TEST_F(WebRemoteTest, ServesThePageAndGuardsEveryOtherRouteWithAToken)
{
    auto page = request(port, "GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("Tessaro Nomi Controller"));
    EXPECT_EQ(request(port, "GET", "/index.html?x=1").status, 200);
    EXPECT_EQ(request(port, "GET", "/index.htm").body, "{\"error\": \"PIN needed\"}");
    EXPECT_EQ(request(port, "get", "/").status, 401) << "the method is compared exactly";
    const auto token = signedInToken();
    EXPECT_EQ(withToken("GET", "/index.htm", token).status, 404);
    EXPECT_EQ(withToken("GET", "/api/state", token).body, R"({"ch":[],"scenes":[],"scene":-1})");
    EXPECT_EQ(withToken("GET", "/api/targets", token).body, R"({"groups":[]})");
    server->setStateJson("{\"ch\": [1]}");
    EXPECT_EQ(withToken("GET", "/api/state", token).body, "{\"ch\": [1]}");
    EXPECT_NE(server->lastStatePoll(), 0u);
}

TEST_F(WebRemoteTest, SignInWithThePinGivesATokenOnlyTheRightPinEarns)
{
    const auto pin = server->getPin();
    ASSERT_EQ(pin.length(), 6);
    const auto wrong = juce::String((pin.getIntValue() - 100000 + 1) % 900000 + 100000);
    auto refused = signIn(port, wrong);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, "{\"error\": \"Wrong PIN\"}");
    auto accepted = signIn(port, "  " + pin + " ");
    EXPECT_EQ(accepted.status, 200);
    const auto token = tokenOf(accepted);
    EXPECT_EQ(token.length(), 40);
    EXPECT_TRUE(server->isTokenValid(token));
    EXPECT_FALSE(server->isTokenValid(token.substring(0, 15)));
    EXPECT_EQ(server->phoneCount(), 1);
}

TEST_F(WebRemoteTest, FiveWrongTriesLockTheAddressOutForAMinute)
{
    juce::uint32 now = 1000000;
    server->clock = [&now] { return now; };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(signIn(port, "000000").status, 403);
        now += 1000;
    }
    EXPECT_EQ(signIn(port, server->getPin()).body, "{\"error\": \"Too many tries. Wait a minute.\"}");
    now += 59000; // 60 s after the fifth wrong try
    EXPECT_EQ(signIn(port, server->getPin()).status, 200);
}

TEST_F(WebRemoteTest, APairingCodeSignsInOnceAndOnlyWithinTwoMinutes)
{
    juce::uint32 now = 5000;
    server->clock = [&now] { return now; };
    auto code = server->makePairingCode();
    EXPECT_EQ(code.length(), 20);
    auto pair = [&](const juce::String& c)
    { return request(port, "POST", "/api/auth", "{\"code\":\"" + c + "\"}"); };
    EXPECT_EQ(pair(code).status, 200);
    EXPECT_EQ(pair(code).status, 403) << "used once";
    code = server->makePairingCode();
    now += WebRemote::pairingLifeMs;
    EXPECT_EQ(pair(code).status, 403) << "expired";
    code = server->makePairingCode();
    EXPECT_EQ(request(port, "POST", "/api/auth",
                      "{\"code\":\"x" + code + "\",\"pin\":\"" + server->getPin() + "\"}")
                  .status,
              403)
        << "a wrong code fails even with the right PIN";
}

TEST_F(WebRemoteTest, SecretsAreRandomAndNeverStoredInClear)
{
    // Guards against PINs and tokens from a clock-seeded generator and a settings file that holds them.
    std::set<juce::String> pins;
    for (int i = 0; i < 50; ++i)
        pins.insert(WebRemote::makePin());
    EXPECT_GT(pins.size(), 45u);
    const auto token = signedInToken();
    ASSERT_FALSE(token.isEmpty());
    const auto text = settings().loadFileAsString();
    const auto stored = juce::JSON::parse(text);
    EXPECT_FALSE(text.contains(token));
    EXPECT_TRUE(stored["pin"].toString().startsWith("gcm:"));
    EXPECT_FALSE(stored["pin"].toString().contains(server->getPin()));
    ASSERT_EQ(stored["tokens"].size(), 1);
    EXPECT_EQ(stored["tokens"][0].toString().length(), 64);

    // Read back by a new server: the same PIN, the phone still signed in.
    const auto pin = server->getPin();
    server.reset();
    makeServer();
    EXPECT_EQ(server->getPin(), pin);
    EXPECT_TRUE(server->isTokenValid(token));
}

TEST_F(WebRemoteTest, ClearTokensAndBadPortsInTheSettingsAreMended)
{
    server.reset();
    juce::StringArray clear;
    for (int i = 0; i < 40; ++i)
        clear.add("\"cleartoken" + juce::String(1000 + i) + "abcdef\"");
    writeSettings("{\"port\": 80, \"tokens\": [" + clear.joinIntoString(",") + "]}");
    WebRemote low(settings().getFullPathName());
    EXPECT_EQ(low.getPort(), 1024);
    EXPECT_EQ(low.phoneCount(), 40);
    EXPECT_TRUE(low.isTokenValid("cleartoken1000abcdef"));
    EXPECT_EQ(low.getPin().length(), 6);
    writeSettings("{\"port\": 70000}");
    EXPECT_EQ(WebRemote(settings().getFullPathName()).getPort(), 65535);
}

TEST_F(WebRemoteTest, ThePagesCommandsAndEveryKeyCommandAreAllowed)
{
    // Guards against "cmd" refused for every key command but a short list: a phone runs the player's, the
    // files' and the window's commands as their keys do. Only names the page never sends and pads that do
    // not exist are refused.
    const auto token = signedInToken();
    struct Case
    {
        const char* body;
        int status;
    };
    const Case cases[] = {
        {R"({"c":"cmd","id":"media.loop"})", 200},     {R"({"c":"cmd","id":"file.open"})", 200},
        {R"({"c":"cmd","id":"mixer.next"})", 200},     {R"({"c":"cmd","id":"pad.65"})", 403},
        {R"({"c":"cmd","id":"pad.0"})", 403},          {R"({"c":"Fader"})", 403},
        {R"({"c":"cmd","id":"pad.64"})", 200},         {R"({"c":"cmd","id":"edit.undo"})", 200},
        {R"({"c":"fader","t":0,"i":1,"db":-3})", 200}, {"[1,2]", 400}};
    for (const auto& c : cases)
        EXPECT_EQ(withToken("POST", "/api/cmd", token, c.body).status, c.status) << c.body;
    ASSERT_EQ(runPosted(), 6);
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0]["id"].toString(), "media.loop");
    EXPECT_EQ(commands[5]["c"].toString(), "fader");
}

TEST_F(WebRemoteTest, CommandsQueuedBeforeTheServerEndsAreDropped)
{
    const auto token = signedInToken();
    EXPECT_EQ(withToken("POST", "/api/cmd", token, R"({"c":"scene","i":0})").status, 200);
    ASSERT_EQ(postedCount(), 1u);
    server.reset();
    runPosted();
    EXPECT_TRUE(commands.empty());
}

TEST_F(WebRemoteTest, AServerThatPicksItsPortNeverLosesItToAnother)
{
    // Guards against a test server told of a free port that another program took before it listened.
    server.reset();
    asio::io_context io;
    tcp::acceptor other(io, tcp::endpoint(asio::ip::address_v4::any(), 0));
    const int taken = other.local_endpoint().port();
    writeSettings("{\"enabled\": true, \"port\": " + juce::String(taken) + "}");
    WebRemote settingsPort(settings().getFullPathName());
    EXPECT_FALSE(settingsPort.start()) << "the settings' port is taken";
    makeServer();
    EXPECT_NE(port, taken);
    EXPECT_EQ(request(port, "GET", "/").status, 200) << "the port it told is the one it serves";
    server->stop();
    start();
    EXPECT_EQ(request(port, "GET", "/").status, 200) << "after a restart too";
}

TEST_F(WebRemoteTest, HostAndOriginMustBeThisMachinesOwn)
{
    // Guards against a web site that points its own name at this machine (DNS rebinding) or posts to it.
    const auto token = signedInToken();
    const auto self = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(request(port, "GET", "/", {}, {{"Host", "evil.example:" + std::to_string(port)}}).status, 403);
    EXPECT_EQ(request(port, "GET", "/", {}, {{"Host", "127.0.0.1:1"}}).status, 403);
    EXPECT_EQ(request(port, "POST", "/api/cmd", R"({"c":"scene","i":0})",
                      {{"X-Token", token.toStdString()}, {"Origin", "http://evil.example"}})
                  .status,
              403);
    EXPECT_EQ(request(port, "POST", "/api/cmd", R"({"c":"scene","i":0})",
                      {{"X-Token", token.toStdString()}, {"Origin", "http://" + self}})
                  .status,
              200);
}

TEST_F(WebRemoteTest, LayoutIsStoredAndAFailedWriteAnswersAnError)
{
    // Guards against a layout that was not written being answered with ok.
    const auto token = signedInToken();
    EXPECT_EQ(withToken("GET", "/api/layout", token).body, R"({"buttons":[]})");
    EXPECT_EQ(withToken("POST", "/api/layout", token, R"({"buttons":[{"l":"A"}]})").status, 200);
    EXPECT_EQ(juce::JSON::parse(withToken("GET", "/api/layout", token).body)["buttons"][0]["l"].toString(),
              "A");
    EXPECT_EQ(withToken("POST", "/api/layout", token, "[1]").status, 400);
    EXPECT_EQ(withToken("POST", "/api/layout", token,
                        "{\"l\":\"" + juce::String::repeatedString("x", 60001) + "\"}")
                  .status,
              400);
    server->layoutFile().deleteFile();
    server->layoutFile().createDirectory();
    auto failed = withToken("POST", "/api/layout", token, R"({"buttons":[]})");
    EXPECT_EQ(failed.status, 500);
    EXPECT_TRUE(failed.body.contains("error"));
}

TEST_F(WebRemoteTest, ASignInWhoseSettingsCannotBeSavedIsRefused)
{
    // Guards against a sign-in reported as done while the phone would be forgotten at the next start.
    settings().deleteFile();
    settings().createDirectory();
    auto reply = signIn(port, server->getPin());
    EXPECT_EQ(reply.status, 500);
    EXPECT_TRUE(tokenOf(reply).isEmpty());
    EXPECT_EQ(server->phoneCount(), 0);
    EXPECT_FALSE(server->forgetPhones());
}

TEST_F(WebRemoteTest, WebSocketPushesTheStateAndCarriesCommands)
{
    const auto token = signedInToken();
    server->setStateJson("{\"v\": 1}");
    Link link(port, token);
    ASSERT_TRUE(link.open);
    EXPECT_EQ(link.receive(), "{\"v\": 1}");
    server->setStateJson("{\"v\": 2}");
    EXPECT_EQ(link.receive(), "{\"v\": 2}");
    EXPECT_EQ(link.receive(), "{\"v\": 2}") << "at least once a second unchanged";
    link.send(R"({"c":"set","t":0,"i":1,"p":"mute","v":1})");
    link.send(R"({"c":"Fader"})");
    link.send(R"({"c":"cmd","id":"media.loop"})");
    link.send(R"({"c":"scene","i":2})");
    ASSERT_TRUE(waitFor([&] { return postedCount() >= 3; }));
    runPosted();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0]["p"].toString(), "mute");
    EXPECT_EQ(commands[1]["id"].toString(), "media.loop");
    EXPECT_EQ((int) commands[2]["i"], 2);

    Link refused(port, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_FALSE(refused.open);

    server->forgetPhones();
    // The state sent again each second may be on its way as the phone is forgotten; then the link ends,
    // where a link left open would go on hearing it.
    juce::String frame;
    for (int frames = 0; frames < 3 && (frame = link.receive()).isNotEmpty(); ++frames)
        EXPECT_EQ(frame, "{\"v\": 2}");
    EXPECT_TRUE(frame.isEmpty()) << "a forgotten phone's link ends";
}

TEST_F(WebRemoteTest, TheLinkLimitHoldsWhenManyUpgradesArriveTogether)
{
    // Guards against links that upgrade at the same moment all passing the limit.
    const auto token = signedInToken();
    server->setStateJson("{}");
    std::vector<std::unique_ptr<Link>> links(20);
    std::vector<std::thread> threads;
    for (auto& link : links)
        threads.emplace_back([&link, this, token] { link = std::make_unique<Link>(port, token); });
    for (auto& t : threads)
        t.join();
    int open = 0;
    for (auto& link : links)
        open += link->open ? 1 : 0;
    EXPECT_EQ(open, WebRemote::maxLinks);
    EXPECT_EQ(server->webSocketCount(), WebRemote::maxLinks);
}

TEST_F(WebRemoteTest, StopEndsALinkToAPhoneThatStoppedReading)
{
    // Guards against a stop that waits on a write to a phone that no longer reads.
    // The link must still stand at the stop however long the writes below take (an instrumented build
    // takes seconds), so it does not end for want of answered pings first.
    server->stop();
    server->linkIdleMs = 600000;
    start();
    const auto token = signedInToken();
    Link stalled(port, token);
    ASSERT_TRUE(stalled.open);
    // State changes far larger than the socket buffers, never read.
    const auto pad = juce::String::repeatedString("x", 1 << 20);
    for (int i = 0; i < 40; ++i)
    {
        server->setStateJson("{\"pad\": \"" + pad + juce::String(i) + "\"}");
        juce::Thread::yield();
    }
    ASSERT_TRUE(waitFor([&] { return server->webSocketCount() == 1; }));
    server->stop();
    EXPECT_FALSE(server->isRunning());
    EXPECT_EQ(server->webSocketCount(), 0);
}

TEST_F(WebRemoteTest, AFailedListenerIsRetriedWithAPauseNotASpin)
{
    // Guards against an accept loop that retries a broken listener at once, forever.
    ASSERT_GE(server->listenerHandle(), 0);
    const auto before = juce::Time::getMillisecondCounter();
    ::shutdown(server->listenerHandle(), SHUT_RD);
    ASSERT_TRUE(waitFor([&] { return server->acceptFailureCount() >= 3; }));
    EXPECT_GE(juce::Time::getMillisecondCounter() - before, 150u);
    server->stop();
    EXPECT_FALSE(server->isRunning());
}

TEST_F(WebRemoteTest, ASaveNeverBringsForgottenPhonesBack)
{
    // Guards against a sign-in's save, overtaken by "Forget phones", writing the old list back.
    std::atomic<bool> done{false};
    std::thread phones(
        [&]
        {
            for (int i = 0; i < 12; ++i)
                signIn(port, server->getPin());
            done = true;
        });
    while (!done)
        server->forgetPhones();
    phones.join();
    const auto inMemory = server->phoneCount();
    EXPECT_EQ(juce::JSON::parse(settings().loadFileAsString())["tokens"].size(), inMemory);
}

TEST(WebRemoteAddresses, PrivateRangesAreTheOnlyPeers)
{
    for (auto* yes :
         {"10.1.2.3", "127.0.0.1", "192.168.0.9", "172.16.0.1", "172.31.255.1", "169.254.3.3", "::1"})
        EXPECT_TRUE(WebRemote::isPrivateAddress(yes)) << yes;
    for (auto* no : {"8.8.8.8", "172.32.0.1", "172.15.0.1", "192.169.0.1", "1.2.3", "", "10.0.0.1.5"})
        EXPECT_FALSE(WebRemote::isPrivateAddress(no)) << no;
}

TEST(WebRemoteRequests, AWholeRequestIsReadAndACutOrOversizedOneRefused)
{
    const std::string whole = "POST /api/cmd?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8787\r\nX-Token:  abc \r\n"
                              "Content-Length: 5\r\n\r\nhello";
    WebRemote::Request request;
    ASSERT_TRUE(WebRemote::parseRequest(whole.data(), whole.size(), request));
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/cmd?x=1");
    EXPECT_EQ(request.header("host"), "127.0.0.1:8787");
    EXPECT_EQ(request.header("x-token"), "abc");
    EXPECT_EQ(request.body, "hello");
    EXPECT_TRUE(request.peer.isEmpty());
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(WebRemote::parseRequest(whole.data(), cut, request)) << cut;

    const std::string chunked =
        "POST /api/cmd HTTP/1.1\r\nHost: 127.0.0.1:8787\r\nTransfer-Encoding: chunked\r\n"
        "\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n";
    ASSERT_TRUE(WebRemote::parseRequest(chunked.data(), chunked.size(), request));
    EXPECT_EQ(request.body, "abcde");

    const std::string longHeader =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:8787\r\nX-Pad: " + std::string(WebRemote::maxHeaderBytes, 'a') +
        "\r\n\r\n";
    EXPECT_FALSE(WebRemote::parseRequest(longHeader.data(), longHeader.size(), request));
    const std::string longBody = "POST /api/layout HTTP/1.1\r\nHost: 127.0.0.1:8787\r\nContent-Length: " +
                                 std::to_string(WebRemote::maxBodyBytes + 1) + "\r\n\r\n" +
                                 std::string((size_t) WebRemote::maxBodyBytes + 1, ' ');
    EXPECT_FALSE(WebRemote::parseRequest(longBody.data(), longBody.size(), request));
    for (const std::string notHttp : {"hello\r\n\r\n", "GET / HTTP/1.1\r\nNo colon here\r\n\r\n", ""})
        EXPECT_FALSE(WebRemote::parseRequest(notHttp.data(), notHttp.size(), request)) << notHttp;
}

TEST(WebRemoteRequests, AFrameGivesACommandOnlyWhenAPhoneMaySendIt)
{
    for (const std::string frame :
         {R"({"c":"scene","i":1})", R"({"c":"cmd","id":"pad.3"})", R"({"c":"cmd","id":"media.loop"})"})
        EXPECT_EQ(WebRemote::commandOf(frame.data(), frame.size())["c"].toString(),
                  juce::String(frame)
                      .fromFirstOccurrenceOf("\"c\":\"", false, false)
                      .upToFirstOccurrenceOf("\"", false, false));
    for (const std::string frame : {R"({"c":"cmd","id":"pad.99"})", R"({"c":"Fader"})", "[1]", "{",
                                    R"({"c":"scene")"
                                    "\xf0"})
        EXPECT_TRUE(WebRemote::commandOf(frame.data(), frame.size()).isVoid()) << frame;
}

TEST(WebRemoteRequests, BytesThatAreNotUtf8BecomeWholeCharacters)
{
    // Guards against a request cut inside a character being kept as it came: the broken character let
    // string operations step past the end of the text.
    const std::string bytes = "POST /api/cmd\xf0 HTTP/1.1\r\nHost: 127.0.0.1:8787\r\nX-Name: caf\xe9\xf0\r\n"
                              "Content-Length: 3\r\n\r\n{\"\xf0";
    WebRemote::Request request;
    ASSERT_TRUE(WebRemote::parseRequest(bytes.data(), bytes.size(), request));
    for (const auto& text : {request.path, request.header("x-name"), request.body})
    {
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), (int) text.getNumBytesAsUTF8()))
            << text;
        EXPECT_GT(text.length(), 1);
    }
    EXPECT_EQ(request.header("x-name"), juce::String::fromUTF8("caf\xc3\xa9\xc3\xb0"));
}

TEST_F(WebRemoteTest, APhoneIsServedWhileAThousandConnectionsAreHeldOpen)
{
    // Guards against a server that gives every connection a thread and descriptors of its own: held-open
    // connections then take every thread and the descriptors, and a phone waits for minutes or for ever.
    const auto token = signedInToken();
    server->setStateJson("{\"v\": 1}");
    server->stop();
    // No held connection ends by timing out, so a place for the phone comes only from the server's own
    // choice: a server that keeps every connection it took never answers it at all.
    server->requestLimitMs = 600000;
    DescriptorLimit limit(1024);
    start();
    EXPECT_LE(server->connectionLimit(), 1024 / 4) << "well below the descriptor limit";

    HeldConnections held(port, 1000, WebRemote::maxPerAddress);
    ASSERT_TRUE(held.ready) << "the holder connected all of them";
    ASSERT_TRUE(waitFor([&] { return server->connectionCount() >= server->connectionLimit() - 8; }))
        << "the server is full: " << server->connectionCount();

    // A liveness limit, not a measure of speed: without it a server that never answers would hold the
    // test until the run's own limit.
    constexpr int deadlineMs = 60000;
    const auto reply =
        request(port, "POST", "/api/auth", "{\"pin\":\"" + server->getPin() + "\"}", {}, deadlineMs);
    EXPECT_EQ(reply.status, 200) << "the phone signs in";
    const auto state =
        request(port, "GET", "/api/state", {}, {{"X-Token", tokenOf(reply).toStdString()}}, deadlineMs);
    EXPECT_EQ(state.status, 200);
    EXPECT_EQ(state.body, "{\"v\": 1}") << "and gets its state";
    EXPECT_EQ(withToken("GET", "/api/state", token).status, 200) << "so does a phone signed in before";
}

TEST_F(WebRemoteTest, OneAddressHoldsOnlyItsShareOfConnections)
{
    server->requestLimitMs = 600000; // no connection here ends by timing out
    std::vector<std::unique_ptr<IdleSocket>> sockets;
    for (int k = 0; k < WebRemote::maxPerAddress; ++k)
    {
        sockets.push_back(std::make_unique<IdleSocket>("127.0.0.9", port));
        ASSERT_TRUE(waitFor([&] { return server->connectionCount() == k + 1; })) << k;
    }
    IdleSocket oneTooMany("127.0.0.9", port);
    ASSERT_TRUE(waitFor([&] { return oneTooMany.closedByServer(); }));
    EXPECT_EQ(server->connectionCount(), WebRemote::maxPerAddress);
    for (auto& s : sockets)
        EXPECT_FALSE(s->closedByServer());
    IdleSocket otherAddress("127.0.0.10", port);
    EXPECT_TRUE(waitFor([&] { return server->connectionCount() == WebRemote::maxPerAddress + 1; }));
}

TEST_F(WebRemoteTest, ALinkWhosePhoneVanishedFreesItsPlaceSoon)
{
    // Guards against a link kept for most of a minute after its phone dropped without a close frame:
    // meanwhile a reconnecting phone found every place taken.
    const auto token = signedInToken();
    server->setStateJson("{}");
    std::vector<std::unique_ptr<Link>> vanished;
    for (int k = 0; k < WebRemote::maxLinks; ++k)
    {
        vanished.push_back(std::make_unique<Link>(port, token));
        ASSERT_TRUE(vanished.back()->open);
    }
    EXPECT_FALSE(Link(port, token).open) << "every place taken";
    // The links read nothing from here on, so they answer no ping, as a phone gone from the network.
    EXPECT_TRUE(waitFor([&] { return server->webSocketCount() == 0; }, 4 * server->linkIdleMs));
    Link back(port, token);
    EXPECT_TRUE(back.open);
    EXPECT_EQ(back.receive(), "{}");
}

TEST_F(WebRemoteTest, ALinkThatEndsWhileItsTickIsDueFreesItsPlaceAndTicksNoMore)
{
    // Guards against a tick that had fallen due as its link ended: it ran as if nothing had happened and
    // set itself again, so the ended link ticked for as long as the server ran and kept its place. With
    // no pause between ticks, one is due in the very turn of the server's loop in which the end arrives.
    const auto token = signedInToken();
    // No state text, so no push fails later and ends a link that was left ticking.
    for (const bool closeFrame : {true, false})
    {
        SCOPED_TRACE(closeFrame ? "ended with a close frame" : "dropped without one");
        // A stop ends every link, so each way starts with every place free.
        server->stop();
        server->linkTickMs = 0;
        start();
        std::vector<std::unique_ptr<Link>> links;
        for (int k = 0; k < WebRemote::maxLinks; ++k)
        {
            links.push_back(std::make_unique<Link>(port, token));
            ASSERT_TRUE(links.back()->open);
        }
        for (auto& link : links)
        {
            beast::error_code ignored;
            if (closeFrame)
                link->ws.close(beast::websocket::close_code::normal, ignored);
            else
                leaveNoPortBehind(beast::get_lowest_layer(link->ws).socket().native_handle());
        }
        links.clear();
        // A link is let go only when no handler of its own is left, so a gone link has no tick to come.
        EXPECT_TRUE(waitFor([&] { return server->webSocketCount() == 0 && server->connectionCount() == 0; }))
            << server->webSocketCount() << " ended links still hold their places";
        Link back(port, token);
        EXPECT_TRUE(back.open) << "the ended links' places are free again";
    }
}

TEST_F(WebRemoteTest, GuessersEverywhereNeitherSearchThePinsNorKeepTheUserOut)
{
    // Guards against a limit per address only, under which many addresses guessed every PIN within hours,
    // and against one wait shared by every address, under which guessers kept the user out for good.
    juce::uint32 now = 1000000;
    server->clock = [&now] { return now; };
    int fresh = 0;
    auto attempt = [&](const juce::String& peer, const juce::String& body)
    {
        WebRemote::Request r;
        r.method = "POST";
        r.path = "/api/auth";
        r.body = body;
        r.peer = peer;
        r.headers["host"] = "127.0.0.1:" + juce::String(port);
        return server->route(r);
    };
    auto newAddress = [&fresh]
    {
        ++fresh;
        return "10." + juce::String(fresh / 62500) + "." + juce::String(fresh / 250 % 250) + "." +
               juce::String(fresh % 250 + 1);
    };
    const auto wrong = juce::String(R"({"pin":"000000"})");
    const auto tooMany = WebRemote::jsonField("error", "Too many tries. Wait a minute.");
    const juce::String guesser = "10.200.0.1";

    // One address keeps its own limit: five wrong tries, then a minute's lock-out.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(attempt(guesser, wrong).status, 403);
    EXPECT_EQ(attempt(guesser, wrong).body, tooMany);

    // Two days of guessing: every second a wrong PIN from an address never seen before and one from an
    // address that guessed already, a minute apart so that its own limit never holds it.
    std::vector<juce::String> guessers;
    int tried[2] = {0, 0};
    for (int second = 0; second < 2 * 24 * 3600; ++second)
    {
        now += 1000;
        const auto newcomer = newAddress();
        if (attempt(newcomer, wrong).body != tooMany)
            ++tried[second / (24 * 3600)], guessers.push_back(newcomer);
        const auto& old = guessers[(size_t) second % guessers.size()];
        if (attempt(old, wrong).body != tooMany)
            ++tried[second / (24 * 3600)];
    }
    EXPECT_TRUE(server->sharedLimitReached());
    EXPECT_GT(tried[1], 0) << "guessing is slowed, not stopped";
    const double days = 2.0 + (900000.0 - tried[0] - tried[1]) / tried[1];
    EXPECT_GT(days, 365.0) << "every PIN tried by " << fresh << " addresses: " << tried[0] << " tries on the "
                           << "first day, " << tried[1] << " on the second";
    EXPECT_GT(WebRemote::fastestSearchDays(), 365.0);

    // Once the addresses stop changing, guessing from them goes on without pause for two minutes; then
    // the user, on an address that typed no wrong PIN, signs in; the QR code does too; an address that
    // guessed waits for the shared tries.
    for (int second = 0; second < 120; ++second)
    {
        now += 1000;
        for (size_t k = 0; k < 10; ++k)
            attempt(guessers[(size_t) second * 10 + k], wrong);
    }
    EXPECT_EQ(attempt(guesser, R"({"pin":")" + server->getPin() + "\"}").body, tooMany);
    EXPECT_EQ(attempt("10.250.0.1", R"({"pin":")" + server->getPin() + "\"}").status, 200);
    EXPECT_EQ(attempt(guesser, R"({"code":")" + server->makePairingCode() + "\"}").status, 200);

    server->newPin();
    EXPECT_EQ(server->wrongPinTries(), 0);
    EXPECT_FALSE(server->sharedLimitReached());
    EXPECT_EQ(attempt(guessers.back(), R"({"pin":")" + server->getPin() + "\"}").status, 200)
        << "a new PIN starts afresh";
}

TEST_F(WebRemoteTest, TheUserSignsInWhileTwoHundredAddressesGuessWithoutPause)
{
    // Guards against one wait shared by every address: a wrong try every 0.25 s from rotating addresses
    // kept the user out, 0 of 30 sign-ins in 150 s.
    server->wrongTryPauseMs = 400; // as a phone meets it
    std::atomic<bool> done{false};
    std::atomic<int> refused{0};
    std::vector<std::thread> guessers;
    for (int k = 0; k < 200; ++k)
        guessers.emplace_back(
            [&, k]
            {
                const auto from = "127.0.1." + std::to_string(k + 1);
                while (!done)
                    if (request(port, "POST", "/api/auth", R"({"pin":"000000"})", {}, 20000, from.c_str())
                            .body == WebRemote::jsonField("error", "Too many tries. Wait a minute."))
                        ++refused;
            });
    EXPECT_TRUE(waitFor([&] { return server->sharedLimitReached() && refused > 1000; }, 120000))
        << server->wrongPinTries() << " wrong PINs";
    // A liveness deadline for each sign-in, as a user would wait; far above a sign-in on a quiet server.
    for (int user = 0; user < 5; ++user)
    {
        const auto from = "127.0.2." + std::to_string(user + 1);
        const auto reply = request(port, "POST", "/api/auth", "{\"pin\":\"" + server->getPin() + "\"}", {},
                                   10000, from.c_str());
        EXPECT_EQ(reply.status, 200) << from << ": " << reply.body;
    }
    done = true;
    for (auto& guesser : guessers)
        guesser.join();
}

TEST_F(WebRemoteTest, TheWrongTriesOfManyAddressesAreNotAllKept)
{
    juce::uint32 now = 1000000;
    server->clock = [&now] { return now; };
    for (int k = 0; k < 3000; ++k)
    {
        WebRemote::Request r;
        r.method = "POST";
        r.path = "/api/auth";
        r.body = R"({"code":"0000"})";
        r.peer = "10.1." + juce::String(k / 250) + "." + juce::String(k % 250 + 1);
        r.headers["host"] = "127.0.0.1:" + juce::String(port);
        ASSERT_EQ(server->route(r).status, 403);
        now += 100;
    }
    EXPECT_LE(server->attemptRecordCount(), WebRemote::maxAttemptRecords);
}
