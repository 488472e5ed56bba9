#pragma once

#include "remotehelp/lib/HelpChannel.h"
#include "remotehelp/lib/HelpMessages.h"
#include "remotehelp/lib/HelpPeer.h"
#include "remotehelp/lib/Worker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace norvex::veyra::help
{

/** What the help host fixes for every session it creates. */
struct Options
{
    bool allowHostOnly = false;
    int codeLifetime = 600;
    int answerTime = 60;
    int reconnectTime = 30;
    int connectTime = 25;
};

/** Both may be empty; called on the session's own thread with no lock of the session held. The session is
    destroyed on another thread than its own, so a hook must not wait for the lock under which its owner
    destroys it. */
struct Hooks
{
    std::function<void()> changed;
    std::function<void(const std::string&)> log;
};

/** The machinery both help sessions share: the worker thread on which all their logic runs, the channel
    handler that only posts, the alive flag and peer generation that keep late callbacks out, the snapshot
    mutex, and the life of the peer from its building through its losses to its end. Each side keeps only
    what is its own: its opening, its pictures, its messages and its published extras. */
class SessionCore
{
protected:
    /** The phases that mean the same on both sides, in each side's own numbering; 0 is idle on both. */
    struct Phases
    {
        int connecting, connected, reconnecting, ended;
    };

    /** The working members both sessions publish, copied under mutex. */
    struct Published
    {
        int phase = 0, endDetail = 0;
        std::string endReason, refusedReason, detailText;
        bool localOnly = false;
        std::string path;
        int64_t connectedAt = 0, lostAt = 0;
        Limit limit;
    };

    SessionCore(Channel& channel, Hooks hooks, Options options, Phases phases);
    virtual ~SessionCore() = default;

    /** Copies the working members into the side's snapshot under mutex. */
    virtual void publish() = 0;
    /** Lets go of the peer and of what the side's pictures hold of it; turns the timer off. */
    virtual void dropPeer() = 0;
    /** The other side's name for the local-network text. */
    virtual const std::string& otherName() const = 0;
    /** The peer is open: the first time of the session when first. */
    virtual void startPictures(bool first) = 0;
    /** The open peer closed: the pictures wait for the next one. */
    virtual void holdPictures() = 0;
    virtual void destroyPeer() { peer.reset(); }

    /** Installs the channel handler that posts every incoming text to incoming(). */
    void listen(std::function<void(const std::string&)> incoming);
    /** Clears the alive flag, removes the channel handler and stops the worker (queued tasks dropped). */
    void shutDown();
    /** For the destructor of a side: shuts down, tells the service an active session is over and drops
        the peer. */
    void closeDown();
    void log(const std::string& line) const;
    /** Posts f, run only while the session lives and the peer of generation g is still the current one. */
    void postFor(int g, std::function<void()> f);
    void startTimer(std::function<void()> tick);
    void stopTimer();
    static int secondsSince(int64_t t, int64_t now) { return int((now - t) / 1000); }
    static int secondsLeft(int limit, int64_t t, int64_t now);

    bool active() const { return phase != 0 && phase != phases.ended; }
    /** The end detail only in the final phase, the texts only there; then publishes and tells. */
    void setPhase(int phase, int detail = 0);
    /** Publishes and calls the changed hook, with no lock held. */
    void announce();
    /** Sends type ("helpEnd" unless said) without checking, drops the peer and ends with detail. */
    void endWith(int detail, const char* type = "helpEnd");

    /** Callbacks of a peer of generation g: its description goes out as the "helpSig" of kind (or waits in
        pending), its open and failure run on the session's thread while that peer is current, its failure
        only while the session has not ended; bytes are the caller's to fill. */
    Peer::Callbacks peerCallbacks(int g, const char* kind, std::string& pending);
    /** Builds the peer on the servers kept; false (with a log line) when it cannot be built. */
    bool buildPeer(bool offering, Peer::Callbacks callbacks);
    /** Sends a kept signal again once the service takes it. */
    void retrySignal(std::string& pending, const char* kind);
    /** The first connection failed: its log line and "helpEnd" (for a mirror with the local-network
        reason), then the end. */
    void connectionFailed();
    void onConnected();
    /** The peer closed: a connected session waits for the next one, a first connection ends. */
    void lost(const std::string& reason);
    /** Connecting past the connect time ends the session. */
    void checkConnectTime(int64_t now);
    /** True when the lost connection was given up (and the session ended). */
    bool gaveUpReconnecting(int64_t now);

    /** Follows a "limit" or "extended" message in the phases that admit one; false for any other. */
    bool followLimit(const std::string& state, const json::Value& msg);
    /** Follows "ended" and "refused" from the service; false for any other state. */
    bool followEnd(const std::string& state, const json::Value& msg, bool helperSide);

    Published published() const;
    /** A copy of the side's snapshot, taken under mutex. */
    template <typename Snapshot> Snapshot taken(const Snapshot& snapshot)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return snapshot;
    }
    /** The status fields both sessions have, from a snapshot taken under mutex. */
    template <typename Status> void fillStatus(const Published& s, Status& out, int64_t now) const
    {
        out.phase = s.phase;
        out.endDetail = s.endDetail;
        out.endReason = s.endReason;
        out.refusedReason = s.refusedReason;
        out.detailText = s.detailText;
        out.reconnectSecondsLeft = secondsLeft(options.reconnectTime, s.lostAt, now);
        out.connectedSeconds = s.connectedAt == 0 ? 0 : secondsSince(s.connectedAt, now);
        // The warning counts only while connected or reconnecting.
        const bool counts = s.phase == phases.connected || s.phase == phases.reconnecting;
        out.limit = s.limit.limit;
        out.limitWarning = s.limit.warned && counts;
        out.limitSecondsLeft = s.limit.warned ? s.limit.secondsLeft(now) : 0;
        out.localOnly = s.localOnly;
        out.path = s.path;
    }

    Channel& channel;
    Hooks hooks;
    Options options;
    const Phases phases;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    int generation = 0;
    std::mutex mutex;

    int phase = 0;
    int endDetail = 0;
    std::string endReason, refusedReason, detailText, path;
    bool localOnly = false;
    std::vector<IceServer> iceServers;
    std::unique_ptr<Peer> peer;
    int64_t acceptedAt = 0, connectedAt = 0, lostAt = 0;
    Limit limit;
    Worker worker;
};

} // namespace norvex::veyra::help
