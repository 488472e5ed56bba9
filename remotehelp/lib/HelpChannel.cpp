#include "remotehelp/lib/HelpChannel.h"

namespace norvex::veyra::help
{

void Channel::setHandler(Handler h)
{
    Handler old;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        old = std::move(handler);
        handler = std::move(h);
    }
}

void Channel::deliver(const std::string& text)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    if (handler)
        handler(text);
}

} // namespace norvex::veyra::help
