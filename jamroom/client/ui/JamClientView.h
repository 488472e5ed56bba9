#pragma once

/** A view of the session's jam-room client beside the jam-room controller's own (the jam-room tab's
    panel), which acts on the client and so lets go of it before the controller's views do when the client
    goes. Thread: message */
class JamClientView
{
public:
    virtual ~JamClientView() = default;
    /** The session's client is about to go. */
    virtual void jamClientGoing() = 0;
};
