#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "engine/JobQueue.h"

#include <atomic>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace boost::asio
{
class io_context;
}

/** The web remote's HTTP/1.1 and WebSocket server: serves the control page to phones on the local
    network, signs them in with the PIN or a one-time pairing code, hands their commands to the message
    thread through onCommand and pushes the state text the main window sets. It never touches the mixer.

    One thread ("Tessaro Web Remote") serves every socket without blocking, so a connection costs one
    descriptor and no thread; the routes' work (files, the settings) runs on its job queue. Connections are
    limited per address and in total well below the descriptor limit; when the total is reached, a
    newcomer from a less busy address takes the place of the busiest address's oldest connection that is
    still waiting for its request, so held-open connections cannot starve a phone. At most 12 WebSocket
    links; one whose phone no longer answers pings ends within a few seconds.
*/
class WebRemote : private juce::Thread
{
public:
    /** Loads the settings from the file (empty: the default place); does not start. Thread: message. */
    explicit WebRemote(const juce::String& settingsPath);
    /** Clears the alive flag first (queued commands are dropped), then stops. Thread: message. */
    ~WebRemote() override;

    /** The command handler, called on the message thread; while empty, commands are dropped. */
    std::function<void(const juce::var&)> onCommand;
    /** Hands a call to the message thread; the default is the framework's callAsync. */
    std::function<void(std::function<void()>)> post;

    /** Opens the listener on every IPv4 interface and starts the thread; true when running (also when
        it already was), false when the port cannot be taken. Thread: message. */
    bool start();
    /** Closes the listener and ends every connection, stalled ones included. Thread: message. */
    void stop();
    bool isRunning() const noexcept { return running; }
    /** The user's on/off choice; the owner saves the settings after changing it. */
    bool enabled = false;
    /** The port of the settings, or the one the system picked at the last start. */
    int getPort() const noexcept { return port; }
    /** The first start listens on a port the system picks instead of the settings' one, so that a server
        beside others (tests on a busy machine) never loses a port it was told is free; a restart listens
        on that port again, where the phones already know it, and picks anew only when it is taken. */
    bool systemPicksPort = false;

    /** Stores a new state text; the version rises only when it differs. Thread: message. */
    void setStateJson(const juce::String& text);
    void setTargetsJson(const juce::String& text);
    int getStateVersion() const noexcept { return stateVersion.load(); }
    int webSocketCount() const noexcept { return webSockets.load(); }
    /** The millisecond counter at the last GET of "/api/state"; 0 until the first. */
    juce::uint32 lastStatePoll() const noexcept { return lastPoll.load(); }

    /** "http://" + address + ":" + port + "/" for every private IPv4 address but loopback and
        link-local ones. */
    juce::StringArray lanAddresses() const;
    /** The address a browser on this computer opens: "http://127.0.0.1:" + port + "/". */
    juce::String loopbackAddress() const;
    /** The IPv4 addresses of the computer's interfaces, in the system's order; tests may replace it. */
    std::function<juce::StringArray()> interfaceAddresses = []
    {
        juce::StringArray texts;
        for (auto& address : juce::IPAddress::getAllAddresses(false))
            texts.add(address.toString());
        return texts;
    };

    // Sign-in ---------------------------------------------------------------------------------------------
    juce::String getPin() const;
    /** A new PIN, then every phone forgotten (which saves). Thread: message. */
    void newPin();
    /** The number of signed-in phones. */
    int phoneCount() const;
    /** Makes a new one-time pairing code valid for 120 s, replacing any earlier one, and returns it. */
    juce::String makePairingCode();
    /** Signs every phone out and saves. Returns whether the save succeeded. */
    bool forgetPhones();
    /** Whether the presented token is one of the signed-in phones'. Thread: any. */
    bool isTokenValid(const juce::String& token) const;

    /** Six decimal digits from the system's cryptographic random source. */
    static juce::String makePin();
    /** Loopback, private and link-local IPv4 (and the IPv6 local forms). */
    static bool isPrivateAddress(const juce::String& address);
    /** Whether the server lets a phone send the command: the page's own command names; for "cmd" every
        key command, and of the pads' only those of a pad that exists. */
    static bool isAllowedCommand(const juce::var& command);

    // Settings and layout ---------------------------------------------------------------------------------
    juce::File settingsFile() const;
    juce::File layoutFile() const;
    void loadSettings();
    /** Writes "webremote.json" through a temporary file; false when the write failed. */
    bool saveSettings();

    /** The control page, built once. */
    static const juce::String& controlPage();

    /** The clock the sign-in limits read; tests may replace it before start. */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };
    /** The pause before a wrong try is answered, in milliseconds; the connection waits, no thread. */
    int wrongTryPauseMs = 400;
    /** A request's head and body must arrive within this; then the connection closes. */
    int requestLimitMs = 3000;
    /** A WebSocket link that receives nothing for this long ends; a ping goes out after half of it, and a
        phone that is there answers it. Tests may lengthen it before start. */
    int linkIdleMs = 6000;
    /** The pause between a link's ticks, which push the state and look after the link. Tests may set it
        before start; at 0 a tick is due at every turn of the server's loop, whatever else falls due. */
    int linkTickMs = 6;
    /** Wrong PINs typed since the PIN was made (from every address together). Thread: any. */
    int wrongPinTries() const noexcept { return wrongPins.load(); }
    /** The count of wrong PINs the owner last told its user about, and whether it told of the shared
        limit; a new PIN clears both. */
    int wrongPinsShown = 0;
    bool sharedLimitShown = false;
    /** PIN tries over every address together: a burst of sharedTryBurst, then one every sharedTryEveryMs.
        Once they are spent, an address that typed a wrong PIN waits for the next one, while an address
        that typed none still tries on a budget of its own (a burst of newcomerTryBurst, then one every
        newcomerTryEveryMs), so that guessers elsewhere do not keep the user out and no number of
        addresses searches every PIN fast. */
    static constexpr int sharedTryBurst = 8;
    static constexpr double sharedTryEveryMs = 120000.0;
    static constexpr int newcomerTryBurst = 1000;
    static constexpr double newcomerTryEveryMs = 120000.0;
    /** The shortest time in which any number of addresses could try every PIN, in days. */
    static double fastestSearchDays() noexcept;
    /** Whether a PIN try was refused because the tries of every address together were spent (since the
        PIN was made). Thread: any. */
    bool sharedLimitReached() const;
    /** The number of addresses whose wrong tries are remembered (at most maxAttemptRecords). */
    int attemptRecordCount() const;

    /** How often the listener failed to accept; each failure waits 100 ms before the next try. */
    int acceptFailureCount() const noexcept { return acceptFailures.load(); }
    /** The listening socket's descriptor (-1 while stopped), for tests that break it. */
    int listenerHandle() const noexcept;

    /** The connections open now, and the most that may be open (set at start from the descriptor
        limit). */
    int connectionCount() const;
    int connectionLimit() const noexcept { return totalLimit; }

    static constexpr int maxPhones = 32;
    static constexpr int maxLinks = 12;
    static constexpr int poolThreads = 4;
    /** Connections one address may hold open at once. */
    static constexpr int maxPerAddress = 16;
    /** The most connections in total, whatever the descriptor limit allows. */
    static constexpr int maxConnections = 512;
    static constexpr int maxAttemptRecords = 1024;
    static constexpr int maxGuessers = 65536;
    static constexpr int maxLayoutChars = 60000;
    static constexpr int pairingLifeMs = 120000;

    /** One answer of the HTTP routes, before it is written. */
    struct Answer
    {
        int status = 200;
        juce::String type = "application/json", body;
        /** How long the connection waits before it writes the answer. */
        int delayMs = 0;
    };
    /** One parsed request as the routes see it. */
    struct Request
    {
        juce::String method, path, body, peer;
        std::map<juce::String, juce::String> headers;
        juce::String header(const char* name) const;
    };
    /** The answer of an HTTP route for a request that is not a WebSocket upgrade. Thread: pool. */
    Answer route(const Request& request);
    /** The most a request's header, and its body, may hold. */
    static constexpr int maxHeaderBytes = 65536, maxBodyBytes = 65536;
    /** Reads one request from the bytes as a connection reads it from its socket (peer left empty);
        false when they hold no whole request within the limits. Thread: any. */
    static bool parseRequest(const void* data, size_t size, Request& request);
    /** The command of a WebSocket text frame: the object when it is one the server lets a phone send,
        else void. Thread: any. */
    static juce::var commandOf(const void* data, size_t size);
    /** The JSON text {"name": "value"}. */
    static juce::String jsonField(const juce::String& name, const juce::String& value);

private:
    class Connection;
    friend class Connection;

    void run() override;
    void acceptNext();
    Answer signIn(const Request& request);
    /** Makes room in the attempts map. Called under the attempts lock. */
    void forgetOldAttempts(juce::uint32 now);
    /** Host must name this machine by address (no other name can be pointed at it) and Origin, when
        sent, must be the page's own. */
    bool isHostAllowed(const Request& request) const;
    void dispatchCommand(const juce::var& command);
    juce::String makeToken();
    static juce::String digestOf(const juce::String& token);
    bool reserveLink() noexcept;
    void releaseLink() noexcept;
    /** Whether a connection from the peer may be served now; may end another one to make room. Thread:
        the server's. */
    bool admit(const std::string& peer);

    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    juce::String settingsPath;
    bool running = false;
    int port = 8787;
    /** Whether `port` is one the system picked at an earlier start. */
    bool portPicked = false;
    juce::String pin, pairingCode;
    juce::uint32 pairingExpiry = 0;
    juce::CriticalSection lock;
    juce::StringArray tokens;
    juce::String stateText, targetsText;
    struct Attempt
    {
        int wrongTries = 0;
        juce::uint32 lastWrong = 0;
    };
    std::map<juce::String, Attempt> attempts;
    mutable juce::CriticalSection attemptsLock;
    /** Tries that come back one every so often up to a burst. Under the attempts lock. */
    struct TryBudget
    {
        int burst;
        double everyMs;
        double left = burst;
        juce::uint32 refilledAt = 0;
        bool started = false;
        /** Takes one try when one is left, after the time since the last call gave its share. */
        bool take(juce::uint32 now);
        void giveBack() { left = std::min(left + 1.0, (double) burst); }
        void reset() { left = burst; }
    };
    TryBudget sharedTries{sharedTryBurst, sharedTryEveryMs},
        newcomerTries{newcomerTryBurst, newcomerTryEveryMs};
    /** The addresses that typed a wrong PIN since the PIN was made, kept longer than their attempts (at
        most maxGuessers; beyond them a guesser counts as a newcomer, whose budget still holds it). */
    std::set<juce::String> guessers;
    bool sharedLimitHit = false;
    std::atomic<int> wrongPins{0};
    /** Held over a whole save, so saves cannot overtake one another with older token lists. */
    std::mutex saveMutex;
    /** Made at the first start, so a window whose remote stays off runs no pool threads. */
    std::unique_ptr<JobQueue> pool;
    std::atomic<bool> stopping{false};
    std::atomic<int> webSockets{0};
    std::atomic<int> stateVersion{0};
    std::atomic<juce::uint32> lastPoll{0};
    std::atomic<int> acceptFailures{0};

    struct Listener;
    std::shared_ptr<Listener> listener;
    /** The connections being served, so the limits can count them and stop can end every one. */
    mutable std::mutex connectionsLock;
    std::vector<Connection*> connections;
    std::map<std::string, int> perAddress;
    int totalLimit = maxConnections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WebRemote)
};
