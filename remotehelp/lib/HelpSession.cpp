#include "remotehelp/lib/HelpSession.h"

namespace norvex::veyra::help
{

SessionCore::SessionCore(Channel& c, Hooks h, Options o) : channel(c), hooks(std::move(h)), options(o) {}

void SessionCore::listen(std::function<void(const std::string&)> incoming)
{
    channel.setHandler([this, incoming = std::move(incoming)](const std::string& text)
                       { worker.post([incoming, text] { incoming(text); }); });
}

void SessionCore::shutDown()
{
    alive->store(false);
    channel.setHandler({});
    worker.stop();
}

void SessionCore::log(const std::string& line) const
{
    if (hooks.log)
        hooks.log(line);
}

void SessionCore::postFor(int g, std::function<void()> f)
{
    worker.post(
        [this, flag = alive, g, f = std::move(f)]
        {
            if (flag->load() && g == generation)
                f();
        });
}

void SessionCore::startTimer(std::function<void()> tick)
{
    worker.setTimer(1000, std::move(tick));
}

void SessionCore::stopTimer()
{
    worker.setTimer(0, {});
}

int SessionCore::secondsLeft(int limit, int64_t t, int64_t now)
{
    const int left = limit - secondsSince(t, now);
    return left > 0 ? left : 0;
}

} // namespace norvex::veyra::help
