#pragma once

#include "jamroom/lib/veyra.h"
#include "remotehelp/lib/CustomerSession.h"
#include "remotehelp/lib/HelpChannel.h"
#include "remotehelp/lib/HelpReceiver.h"
#include "remotehelp/lib/HelpSender.h"
#include "remotehelp/lib/HelperSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace norvex::veyra
{

/** The library's side of remote help: the help channel over the service connection, the customer's
    picture sender and the helper's picture receiver, the one customer session and the one helper session
    (created and replaced here), the customer's shared windows, and the events the sessions' reports become.

    Session pointers are read by session threads (the changed hook) without the help mutex; they read them
    only under the copies mutex, and a session is unpublished under that mutex before it is deleted, so no
    thread ever calls into a session another thread is freeing.
*/
class HelpHost : public help::Channel
{
public:
    using SendFunction = std::function<bool(const std::string&)>;
    /** kind, text, value: queued as an event for every peer (-1). */
    using EventFunction = std::function<void(int, const std::string&, int)>;
    using LogFunction = std::function<void(const std::string&)>;

    static constexpr uint32_t customerRole = 1;
    static constexpr uint32_t helperRole = 2;
    static constexpr uint32_t minimumInfoSize = 952;
    static constexpr uint32_t limitInfoSize = 964;

    /** One window the customer offers. */
    struct Surface
    {
        bool present = false;
        bool mayClose = false;
        bool mayMove = false;
        std::string title;
    };

    /** Starts the sender's and receiver's threads and, for a customer, an idle customer session; throws
        std::system_error when a thread cannot start. Thread: any. */
    HelpHost(uint32_t roles, SendFunction send, EventFunction event, LogFunction log);
    /** Ends and deletes both sessions; nothing is queued once it returns. Thread: any but a session's. */
    ~HelpHost() override;
    HelpHost(const HelpHost&) = delete;
    HelpHost& operator=(const HelpHost&) = delete;

    /** Hands one text to the service connection. Thread: any. */
    bool send(const std::string& text) override;
    /** An incoming "help" or "helpSig" text for the listening session. Thread: the service socket's. */
    void receive(const std::string& text) { deliver(text); }
    /** The hooks every session gets: changed refreshes, log logs. */
    help::Hooks hooks();
    /** Queues HELP_STATE for the current session and HELP_LIMIT when its limit turned on or off.
        Thread: a session's (never takes the help mutex). */
    void refresh();

    uint32_t roles() const noexcept { return roleBits; }
    /** Asks the service for a code; false without the customer role or while a session is live. Thread: host.
     */
    bool requestHelp();
    /** Joins a customer by code; false without the helper role or while a session is live. Thread: host. */
    bool joinSupport(const std::string& code);
    /** Asks to control another device of the account; false for an empty id, without the helper role or
        while a session is live. Thread: host. */
    bool mirrorStart(const std::string& device);
    /** Accepts or declines the helper who asked; false without a customer session. Thread: host. */
    bool answer(bool accept);
    /** Pauses or resumes the helper's control; false without a customer session. Thread: host. */
    bool setPaused(bool paused);
    /** Ends whichever sessions exist. Thread: host. */
    void end();
    /** Ends the customer session, or ends and replaces the helper session by an idle customer one.
        Thread: host. */
    void close();
    /** Fills the record as far as its size allows; false when nothing was reported. Thread: host. */
    bool status(veyra_help_info* info);

    /** Copies a text into a fixed field of a record, cut at a character boundary so the host never sees
        half a character. */
    static void copyText(char* field, size_t capacity, const std::string& text);

    /** The help phase the host sees for a session phase. */
    static int customerHelpPhase(int phase);
    static int helperHelpPhase(int phase);

    help::Sender& pictureSender() noexcept { return sender; }
    help::Receiver& pictureReceiver() noexcept { return receiver; }

    /** Offers or updates a surface (a title) or withdraws it (null). Thread: host. */
    void offerSurface(int id, const char* title, uint32_t flags);
    /** The surface as offered; not present when it is not. Thread: any. */
    Surface offeredSurface(int id);
    /** Locks the receiver's newest picture and copies up to eight surfaces of it; a picture still lent
        is given back first, so a host that forgets frame_done cannot lock the picture twice. Thread: host.
     */
    int lendPicture(veyra_frame& out);
    /** Gives the lent picture back; nothing when none is lent. Thread: the one that lent it. */
    void returnPicture();

private:
    bool busy() const;
    void ensureCustomer();
    void makeCustomer();
    void makeHelper();
    void dropCustomer();
    void dropHelper();
    /** Replaces a customer session by the helper session and lets start begin its work. */
    bool startHelping(const std::function<void(help::HelperSession&)>& start);
    void emit(int kind, const std::string& text, int value);
    void statsLine(const std::string& line);

    const uint32_t roleBits;
    const SendFunction sendFunction;
    const EventFunction eventFunction;
    const LogFunction logFunction;
    // Cleared first on destruction: the sender's and receiver's threads may still report while they stop.
    std::atomic<bool> reporting{true};

    std::mutex statsMutex;
    std::string lastStats;
    std::atomic<bool> pictureLocked{false};
    std::atomic<bool> limitActive{false};
    std::atomic<bool> statusSeen{false};
    std::mutex surfacesMutex;
    std::map<int, Surface> surfaces;

    // Declared after what their callbacks use, so their threads stop before it goes.
    help::Sender sender;
    help::Receiver receiver;

    mutable std::mutex helpMutex;
    std::unique_ptr<help::CustomerSession> customer;
    std::unique_ptr<help::HelperSession> helper;
    // The published copies of the two pointers, for the changed hook that runs without the help mutex.
    std::mutex copiesMutex;
    help::CustomerSession* customerCopy = nullptr;
    help::HelperSession* helperCopy = nullptr;
};

} // namespace norvex::veyra
