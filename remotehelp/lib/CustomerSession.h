#pragma once

#include "remotehelp/lib/HelpSender.h"
#include "remotehelp/lib/HelpSession.h"
#include "remotehelp/lib/IceServers.h"

#include <memory>
#include <string>
#include <vector>

namespace norvex::veyra::help
{

/** The customer's side of remote help: asks the service for a code, lets one helper ask, accepts or
    declines on the user's word, offers the peer connection, hands the connected peer to the picture sender,
    rides out short losses and ends on the user's, the service's or a time-out's word. The same object serves
    a mirror request from another device of the user (local network only).

    The public calls only post to the session's own thread and read the published snapshot; nothing waits
    for the session's work.
*/
class CustomerSession : private SessionCore
{
public:
    enum Phase
    {
        idle = 0,
        asking = 1,
        codeShown = 2,
        deciding = 3,
        connecting = 4,
        connected = 5,
        reconnecting = 6,
        ended = 7
    };

    struct Status
    {
        int phase = 0;
        std::string code, helperName;
        int endDetail = 0;
        std::string endReason, refusedReason, detailText;
        int codeSecondsLeft = 0, requestSecondsLeft = 0, connectedSeconds = 0, reconnectSecondsLeft = 0;
        bool paused = false;
        int limit = 0;
        bool limitWarning = false;
        int limitSecondsLeft = 0;
        bool localOnly = false;
        std::string path;
    };

    /** Starts the session's thread and takes the channel's handler. Thread: any. */
    CustomerSession(Channel& channel, Sender& sender, Hooks hooks, Options options);
    /** Sends "helpEnd" for an active session and drops its peer. Thread: any but the session's own. */
    ~CustomerSession();

    void open();
    void accept();
    void decline();
    void end();
    /** The sender drops the helper's input at once; the snapshot follows on the session's thread. */
    void setPaused(bool on);
    Status status();

private:
    struct Snapshot : Published
    {
        std::string code, helperName;
        bool paused = false;
        int64_t codeAt = 0, requestAt = 0;
    };

    void incoming(const std::string& text);
    void beginMirror(const json::Value& msg);
    void startPeer(const json::Value& msg);
    void makePeer();
    void tick();
    void publish() override;
    void dropPeer() override;
    const std::string& otherName() const override { return helperName; }
    void startPictures(bool first) override;
    void holdPictures() override;

    Sender& sender;
    std::string code, helperName, pendingOffer;
    bool paused = false;
    int64_t codeAt = 0, requestAt = 0;
    Snapshot snapshot;
};

} // namespace norvex::veyra::help
