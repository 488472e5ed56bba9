#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace norvex::veyra::help
{

/** The path of the help messages to and from the jam-room service, as the help sessions see it.

    The library's help host implements it over its service connection; tests use a channel of their own.
*/
class Channel
{
public:
    using Handler = std::function<void(const std::string&)>;

    virtual ~Channel() = default;

    /** Hands one message text to the service: false when the service connection is not open. Thread: any. */
    virtual bool send(const std::string& text) = 0;

    /** Replaces the one handler of incoming "help" and "helpSig" texts; an empty one removes it. Thread: any.
     */
    void setHandler(Handler handler);

protected:
    /** Gives one incoming text to the handler, holding the channel's lock; dropped when none is installed.
        Thread: the service connection's. */
    void deliver(const std::string& text);

private:
    std::mutex handlerMutex;
    Handler handler;
};

} // namespace norvex::veyra::help
