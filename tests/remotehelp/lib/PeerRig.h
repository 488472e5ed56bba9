/*
 * Connects two Peers within one process and records what each reports, so that tests can wait for
 * events instead of sleeping. Peer callbacks store their data through PeerEvents::add, which wakes
 * the waits on the same condition variable. PeerPair hands each side's description to the other,
 * and holds back an offer that is ready before both Peers exist.
 */
#pragma once

#include "remotehelp/lib/HelpPeer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace helptest
{

using norvex::veyra::help::IceServer;
using norvex::veyra::help::Peer;

/** Log lines one side wrote, with the lock and condition its waits use. */
struct LogRecord
{
    // Also guards the lists and the counter that PeerEvents adds, so hold it when reading those
    // directly.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;

    // Finds text anywhere in a line. It takes the lock itself, so calling it from a waitFor
    // condition or from within add would lock the same mutex twice.
    bool logHas(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& l : log)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string allLog()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string out;
        for (const auto& l : log)
            out += l + "\n";
        return out;
    }
};

/** What one side's Peer reported, with waits for each kind of event (generous limits, never sleeps). */
struct PeerEvents : LogRecord
{
    std::vector<std::string> descriptions;
    int opened = 0;
    std::vector<std::string> failures;
    std::vector<std::vector<uint8_t>> video, input;
    /** Runs after the open is recorded, on the thread that reported it. */
    std::function<void()> openHook;

    // The callbacks capture this, so the record must outlive the Peer that uses them.
    Peer::Callbacks callbacks(std::function<void(const std::string&)> onDescription = {})
    {
        Peer::Callbacks c;
        c.onLocalDescription = [this, onDescription](const std::string& sdp)
        {
            // The lock is released before the description is passed on. Handing it to the other
            // Peer can lead to further callbacks, which need to lock again.
            add([&] { descriptions.push_back(sdp); });
            if (onDescription)
                onDescription(sdp);
        };
        c.onOpen = [this]
        {
            add([&] { ++opened; });
            if (openHook)
                openHook();
        };
        c.onFailed = [this](const std::string& why) { add([&] { failures.push_back(why); }); };
        // The bytes are copied, so the record does not depend on the buffer once the callback has
        // returned.
        c.onVideo = [this](const uint8_t* p, size_t n) { add([&] { video.emplace_back(p, p + n); }); };
        c.onInput = [this](const uint8_t* p, size_t n) { add([&] { input.emplace_back(p, p + n); }); };
        c.onLog = [this](const std::string& line) { add([&] { log.push_back(line); }); };
        return c;
    }

    template <typename F> void add(F f)
    {
        // f runs under the lock and should do no more than change the record. All waiters are
        // woken, since each may be waiting for something different.
        std::lock_guard<std::mutex> lock(mutex);
        f();
        changed.notify_all();
    }

    template <typename Pred> bool waitFor(Pred pred, int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is checked under the lock before the first wait, so an event that has
        // already happened counts. The result is false if it still does not hold when the time is
        // up.
        return changed.wait_for(lock, std::chrono::seconds(seconds), pred);
    }
};

/** Two Peers whose descriptions reach each other the way the service would carry them. */
struct PeerPair
{
    PeerEvents customerEvents, helperEvents;
    std::unique_ptr<Peer> customer, helper;

    PeerPair(std::vector<IceServer> servers, bool localOnly, std::function<void(PeerPair&)> before = {})
    {
        // Runs while neither Peer exists, which is the time to set an openHook without missing an
        // early open.
        if (before)
            before(*this);
        // A description can be ready inside the constructor, before the other side exists: it waits here.
        helper = std::make_unique<Peer>(
            false, servers, helperEvents.callbacks([this](const std::string& sdp) { deliver(false, sdp); }),
            0, 0, localOnly);
        customer = std::make_unique<Peer>(
            true, servers, customerEvents.callbacks([this](const std::string& sdp) { deliver(true, sdp); }),
            0, 0, localOnly);
        std::string offer;
        {
            // Setting ready and taking the offer under one lock means an offer is either parked
            // and collected here or delivered directly, not lost or sent twice.
            std::lock_guard<std::mutex> lock(carry);
            ready = true;
            offer.swap(pendingOffer);
        }
        // Called without holding carry, because the helper's answer may come straight back through
        // deliver(), which locks it.
        if (!offer.empty())
            helper->setRemote(offer);
    }

    ~PeerPair()
    {
        // The Peers must go here explicitly. carry and the pending texts are declared after them
        // and would otherwise be destroyed first, while a callback could still enter deliver().
        customer.reset();
        helper.reset();
    }

    void deliver(bool fromCustomer, const std::string& sdp)
    {
        {
            std::lock_guard<std::mutex> lock(carry);
            if (!ready)
            {
                (fromCustomer ? pendingOffer : pendingAnswer) = sdp;
                return;
            }
        }
        if (fromCustomer)
            helper->setRemote(sdp);
        else
            customer->setRemote(sdp);
    }

    std::mutex carry;
    bool ready = false;
    std::string pendingOffer, pendingAnswer;

    bool waitOpen(int seconds = 30)
    {
        // The limit applies to each side in turn, so with 30 seconds the whole wait can take up to
        // 60. If the customer does not open, the helper is not waited for.
        return customerEvents.waitFor([&] { return customerEvents.opened > 0; }, seconds) &&
               helperEvents.waitFor([&] { return helperEvents.opened > 0; }, seconds);
    }
};

} // namespace helptest
