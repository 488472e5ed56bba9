#pragma once

#include "PeerRig.h"
#include "wire/Json.h"
#include "remotehelp/lib/HelpChannel.h"
#include "remotehelp/lib/HelpSession.h"
#include "remotehelp/lib/Worker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace helptest
{

namespace json = norvex::veyra::json;

class FakeHelpService;

/** One side's path to the fake service, as the library's help host would carry it. */
class SideChannel : public norvex::veyra::help::Channel
{
public:
    SideChannel(FakeHelpService& s, bool c) : service(s), customer(c) {}
    bool send(const std::string& text) override;
    void push(const std::string& text) { deliver(text); }

    std::atomic<bool> online{true};

private:
    FakeHelpService& service;
    bool customer;
};

/** The jam-room service's remote-help pairing as the sessions see it: codes, requests, acceptance, the
    relay list and the carrying of descriptions, on a thread of its own. Every message it was sent is kept. */
class FakeHelpService
{
public:
    SideChannel customer{*this, true}, helper{*this, false};
    std::string code = "482 913";
    /** The "iceServers" JSON array both sides get. */
    std::string iceServers = "[]";
    bool iceForHelper = true;
    std::atomic<bool> dropOffers{false};

    void received(bool fromCustomer, const std::string& text)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            (fromCustomer ? fromCustomerLog : fromHelperLog).push_back(text);
            changed.notify_all();
        }
        thread.post([this, fromCustomer, text] { handle(fromCustomer, text); });
    }

    /** Hands the customer's last offer to the helper again, as a service that repeats a message would. */
    void replayLastOffer()
    {
        thread.post(
            [this]
            {
                if (!lastOffer.empty())
                    helper.push(lastOffer);
            });
    }

    /** How many messages of this type (and, when given, with this member text) a side sent. */
    int count(bool fromCustomer, const std::string& type, const std::string& key = "",
              const std::string& value = "")
    {
        std::lock_guard<std::mutex> lock(mutex);
        return countLocked(fromCustomer, type, key, value);
    }

    bool waitCount(bool fromCustomer, const std::string& type, int n, int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds),
                                [&] { return countLocked(fromCustomer, type, "", "") >= n; });
    }

    std::vector<std::string> log(bool fromCustomer)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return fromCustomer ? fromCustomerLog : fromHelperLog;
    }

private:
    int countLocked(bool fromCustomer, const std::string& type, const std::string& key,
                    const std::string& value)
    {
        int n = 0;
        for (const auto& t : fromCustomer ? fromCustomerLog : fromHelperLog)
        {
            const auto v = json::Value::parse(t);
            if (v.get("type").asString("") == type && (key.empty() || v.get(key).asString("") == value))
                ++n;
        }
        return n;
    }

    void push(bool toCustomer, const std::string& text) { (toCustomer ? customer : helper).push(text); }

    static std::string state(const std::string& s, const std::string& more = "")
    {
        return "{\"type\":\"help\",\"state\":\"" + s + "\"" + (more.empty() ? "" : "," + more) + "}";
    }

    void handle(bool fromCustomer, const std::string& text)
    {
        const auto msg = json::Value::parse(text);
        const std::string type = msg.get("type").asString("");
        if (type == "helpOpen")
        {
            active = false;
            push(true, state("code", "\"code\":\"" + code + "\",\"iceServers\":" + iceServers));
        }
        else if (type == "helpJoin")
        {
            if (msg.get("code").asString("") != code)
            {
                push(false, state("refused", "\"reason\":\"unknown_code\",\"detail\":\"No such code\""));
                return;
            }
            push(false, state("joined", "\"peer\":{\"name\":\"Rani (FOH)\"}"));
            if (iceForHelper)
                push(false, state("ice", "\"iceServers\":" + iceServers));
            push(true, state("request", "\"helper\":{\"name\":\"Dewi\"}"));
        }
        else if (type == "mirrorStart")
        {
            // Another device of the same account: no code, no relays, the user's own device named.
            push(false, state("joined", "\"peer\":{\"name\":\"Studio PC\"}"));
            push(true, state("request", "\"mirror\":true,\"helper\":{\"name\":\"Tablet\"}"));
        }
        else if (type == "helpAccept")
        {
            active = true;
            push(true, state("accepted", "\"limit\":3600"));
            push(false, state("accepted", "\"limit\":3600"));
        }
        else if (type == "helpDecline")
        {
            if (!msg.get("busy").asBool(false))
                push(false, state("ended", "\"reason\":\"declined\""));
        }
        else if (type == "helpSig")
        {
            if (fromCustomer)
            {
                if (dropOffers)
                    return;
                lastOffer = text;
            }
            push(!fromCustomer, text);
        }
        else if (type == "helpEnd")
        {
            const std::string reason = msg.get("reason").asString("");
            push(!fromCustomer,
                 state("ended", "\"reason\":\"" + (reason.empty() ? "peer_left" : reason) + "\""));
            active = false;
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> fromCustomerLog, fromHelperLog;
    std::string lastOffer;
    bool active = false;
    // The service connection's own thread; declared last so it stops before the rest goes.
    norvex::veyra::help::Worker thread;
};

inline bool SideChannel::send(const std::string& text)
{
    if (!online)
        return false;
    service.received(customer, text);
    return true;
}

/** Follows a session's published states through its changed hook. */
template <typename Session> struct Watch : LogRecord
{
    Session* session = nullptr;
    /** The status as each phase began, one for each change of phase. */
    std::vector<typename Session::Status> phaseStarts;

    norvex::veyra::help::Hooks hooks()
    {
        norvex::veyra::help::Hooks h;
        h.changed = [this]
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (session != nullptr)
            {
                const auto status = session->status();
                if (phaseStarts.empty() || phaseStarts.back().phase != status.phase)
                    phaseStarts.push_back(status);
            }
            changed.notify_all();
        };
        h.log = [this](const std::string& line)
        {
            std::lock_guard<std::mutex> lock(mutex);
            log.push_back(line);
            changed.notify_all();
        };
        return h;
    }

    bool waitPhase(int phase, int seconds = 60)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds),
                                [&] { return session != nullptr && session->status().phase == phase; });
    }

    /** Waits until the session has been in the phase, however briefly: a passing phase may be over
        before the waiting thread runs. Gives the status as the phase began. */
    std::optional<typename Session::Status> waitReached(int phase, int seconds = 60)
    {
        std::unique_lock<std::mutex> lock(mutex);
        const auto at = [&]
        {
            return std::find_if(phaseStarts.begin(), phaseStarts.end(),
                                [&](const auto& status) { return status.phase == phase; });
        };
        if (!changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return at() != phaseStarts.end(); }))
            return std::nullopt;
        return *at();
    }

    std::vector<int> history()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> phases;
        for (const auto& status : phaseStarts)
            phases.push_back(status.phase);
        return phases;
    }
};

} // namespace helptest
