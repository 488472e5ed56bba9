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
    handler that only posts, the alive flag and peer generation that keep late callbacks out, and the
    snapshot mutex. */
class SessionCore
{
protected:
    SessionCore(Channel& channel, Hooks hooks, Options options);

    /** Installs the channel handler that posts every incoming text to incoming(). */
    void listen(std::function<void(const std::string&)> incoming);
    /** Clears the alive flag, removes the channel handler and stops the worker (queued tasks dropped). */
    void shutDown();
    void log(const std::string& line) const;
    /** Posts f, run only while the session lives and the peer of generation g is still the current one. */
    void postFor(int g, std::function<void()> f);
    void startTimer(std::function<void()> tick);
    void stopTimer();
    static int secondsSince(int64_t t, int64_t now) { return int((now - t) / 1000); }
    static int secondsLeft(int limit, int64_t t, int64_t now);

    /** Callbacks of a peer of generation g: its description, open and failure run on the session's thread
        while that peer is current, its failure only while the session has not ended; bytes and log lines are
        the caller's to fill. */
    Peer::Callbacks peerCallbacks(int g, std::function<void(const std::string&)> described,
                                  std::function<void()> opened,
                                  std::function<void(const std::string&)> failed,
                                  std::function<bool()> ended);
    /** Hands the "helpSig" of this kind ("offer", "answer") to the service, or keeps it in pending. */
    void sendSignal(const std::string& text, std::string& pending, const char* kind);
    /** Sends a kept signal again once the service takes it. */
    void retrySignal(std::string& pending, const char* kind);
    /** The detail of a first connection that failed, after its log line and "helpEnd" (for a mirror with the
        local-network reason). */
    int failConnection(const Peer* peer, bool localOnly);
    void logConnected(const Peer& peer);
    void logNoConnection(const Peer* peer);
    /** Follows a "limit" or "extended" message and logs its line. */
    void followLimit(Limit& limit, const std::string& state, const json::Value& msg);
    /** The limit figures of a status: the warning counts only while connected or reconnecting. */
    struct LimitFigures
    {
        int limit = 0;
        bool warning = false;
        int secondsLeft = 0;
    };
    static LimitFigures limitFigures(const Limit& limit, bool counts, int64_t now);

    /** The status fields both sessions have, from a snapshot taken under mutex; counts says whether the
        limit warning counts in the snapshot's phase. */
    template <typename Snapshot, typename Status>
    void fillStatus(const Snapshot& s, Status& out, bool counts, int64_t now) const
    {
        out.phase = s.phase;
        out.endDetail = s.endDetail;
        out.endReason = s.endReason;
        out.refusedReason = s.refusedReason;
        out.detailText = s.detailText;
        out.reconnectSecondsLeft = secondsLeft(options.reconnectTime, s.lostAt, now);
        out.connectedSeconds = s.connectedAt == 0 ? 0 : secondsSince(s.connectedAt, now);
        const auto figures = limitFigures(s.limit, counts, now);
        out.limit = figures.limit;
        out.limitWarning = figures.warning;
        out.limitSecondsLeft = figures.secondsLeft;
        out.localOnly = s.localOnly;
        out.path = s.path;
    }

    Channel& channel;
    Hooks hooks;
    Options options;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    int generation = 0;
    std::mutex mutex;
    Worker worker;
};

} // namespace norvex::veyra::help
