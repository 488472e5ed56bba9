#pragma once

#include "remotehelp/lib/HelpReceiver.h"
#include "remotehelp/lib/HelpSession.h"
#include "remotehelp/lib/IceServers.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace norvex::veyra::help
{

/** The helper's side of remote help: joins a customer with the code the customer reads out, answers the
    customer's offer, starts the picture receiver once connected, waits for the customer's new offer after a
    short loss and ends on the user's, the service's or a time-out's word. The same object starts a mirror
    of another device of the user (local network only).
*/
class HelperSession : private SessionCore
{
public:
    enum Phase
    {
        idle = 0,
        joining = 1,
        joined = 2,
        accepted = 3,
        connected = 4,
        reconnecting = 5,
        ended = 6
    };

    struct Status
    {
        int phase = 0, endDetail = 0;
        std::string peerName, endReason, refusedReason, detailText;
        int answerSecondsLeft = 0, connectedSeconds = 0, reconnectSecondsLeft = 0, limit = 0;
        bool limitWarning = false;
        int limitSecondsLeft = 0;
        bool localOnly = false;
        std::string path;
    };

    /** Starts the session's thread, takes the channel's handler and becomes the receiver's way to send.
        Thread: any. */
    HelperSession(Channel& channel, Receiver& receiver, Hooks hooks, Options options);
    /** Sends "helpEnd" for an active session, drops its peer and takes its send function back from the
        receiver. Thread: any but the session's own. */
    ~HelperSession();

    void join(const std::string& code);
    void mirrorStart(const std::string& device);
    void end();
    void reset();
    Status status();

private:
    struct Snapshot : Published
    {
        std::string peerName;
        int64_t joinedAt = 0;
    };

    void start(const char* type, const char* key, const std::string& value, bool mirror);
    void incoming(const std::string& text);
    void answer(const std::string& sdp);
    void tick();
    void publish() override;
    void dropPeer() override;
    void destroyPeer() override;
    const std::string& otherName() const override { return peerName; }
    void startPictures(bool first) override;
    void holdPictures() override;
    bool sendToCustomer(const std::vector<uint8_t>& bytes);

    Receiver& receiver;
    std::string peerName, pendingAnswer;
    // The receiver sends on other threads: the pointer is used only while peerUse is held shared.
    std::shared_mutex peerUse;
    Peer* peerForInput = nullptr;
    int64_t joinedAt = 0;
    Snapshot snapshot;
};

} // namespace norvex::veyra::help
