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

    Channel& channel;
    Hooks hooks;
    Options options;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    int generation = 0;
    std::mutex mutex;
    Worker worker;
};

} // namespace norvex::veyra::help
