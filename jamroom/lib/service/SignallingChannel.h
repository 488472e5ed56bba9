#pragma once

#include <functional>
#include <string>

namespace norvex::veyra
{

/** A room transport's view of the path its room signalling takes.

    The transport installs a message handler and a state handler when it starts and removes them (empty
    functions) when it stops. States: 1 the path opened, 2 it closed, 3 the service refused something
    (the text is the reason).
*/
class SignallingChannel
{
public:
    using MessageHandler = std::function<void(const std::string& text)>;
    using StateHandler = std::function<void(int state, const std::string& text)>;

    virtual ~SignallingChannel() = default;
    /** Sends one signalling text; false when the path is not open. Thread: any. */
    virtual bool send(const std::string& text) = 0;
    /** Thread: any. */
    virtual bool isOpen() = 0;
    /** Hands the room's current state and what arrived before the handlers were there to the message
        handler. Thread: any (the thread that starts the transport). */
    virtual void replayPending() = 0;
    /** Thread: any. */
    virtual void setHandlers(MessageHandler onMessage, StateHandler onState) = 0;
};

} // namespace norvex::veyra
