#include "remotehelp/lib/RtcLog.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace norvex::veyra::rtc
{

namespace
{

struct Logger
{
    std::mutex mutex;
    std::shared_ptr<const LogCallback> callback;
    std::atomic<int> level{int(LogLevel::none)};
};

Logger& logger()
{
    static Logger* instance = new Logger(); // outlives every thread that might still log at exit
    return *instance;
}

} // namespace

void InitLogger(LogLevel level, LogCallback callback)
{
    auto& l = logger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.callback = callback ? std::make_shared<const LogCallback>(std::move(callback)) : nullptr;
    l.level = int(level);
}

bool logs(LogLevel level)
{
    return level != LogLevel::none && int(level) <= logger().level.load();
}

void log(LogLevel level, const std::string& line)
{
    if (!logs(level))
        return;
    std::shared_ptr<const LogCallback> callback;
    {
        auto& l = logger();
        std::lock_guard<std::mutex> lock(l.mutex);
        callback = l.callback;
    }
    if (callback)
        (*callback)(level, line);
}

} // namespace norvex::veyra::rtc
