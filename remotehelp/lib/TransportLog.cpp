#include "remotehelp/lib/TransportLog.h"

#include "remotehelp/lib/RtcLog.h"

#include <algorithm>
#include <chrono>
#include <regex>
#include <vector>

namespace norvex::veyra::help
{

std::string maskAddresses(const std::string& text)
{
    static const std::regex v4(R"(\b\d{1,3}(\.\d{1,3}){3}(:\d+)?\b)", std::regex::ECMAScript);
    static const std::regex v6(R"(\[?([0-9a-fA-F]{0,4}:){3,7}[0-9a-fA-F]{0,4}\]?(:\d+)?)",
                               std::regex::ECMAScript);
    return std::regex_replace(std::regex_replace(text, v4, "<ip>"), v6, "<ip>");
}

TransportLog::TransportLog(std::function<double()> c) : clock(std::move(c))
{
    if (!clock)
        clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
}

void TransportLog::setSink(Sink s)
{
    Sink old;
    std::lock_guard<std::mutex> lock(mutex);
    old = std::move(sink);
    sink = std::move(s);
}

void TransportLog::windowNote(std::vector<std::string>& out)
{
    if (heldBack > 0)
        out.push_back("log: " + std::to_string(heldBack) +
                      " more lines held back (too many in a short time)");
    shown = 0;
    heldBack = 0;
}

void TransportLog::repeatNotes(std::vector<std::string>& out)
{
    for (const auto& [text, entry] : lines)
        if (entry.repeats > 0)
            out.push_back(text + " (" + std::to_string(entry.repeats) + " more times)");
    lines.clear();
}

void TransportLog::write(const std::string& line)
{
    std::vector<std::string> out;
    Sink target;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const double now = clock();
        if (now - windowStart >= window)
        {
            windowNote(out);
            windowStart = now;
        }
        if (lines.size() >= maxEntries)
            repeatNotes(out);
        Entry& entry = lines[line];
        if (entry.timesShown > 0 && now - entry.lastShown < repeatWindow)
            ++entry.repeats;
        else if (shown < maxLines)
        {
            if (entry.repeats > 0)
                out.push_back(line + " (" + std::to_string(entry.repeats) +
                              " more times since the last line)");
            else
                out.push_back(line);
            entry.repeats = 0;
            entry.lastShown = now;
            ++entry.timesShown;
            ++shown;
        }
        else
            ++heldBack;
        target = sink;
    }
    if (target)
        for (const auto& l : out)
            target(l);
}

void TransportLog::flush()
{
    std::vector<std::string> out;
    Sink target;
    {
        std::lock_guard<std::mutex> lock(mutex);
        repeatNotes(out);
        windowNote(out);
        target = sink;
    }
    if (target)
        for (const auto& l : out)
            target(l);
}

namespace
{

/** The forwarders attached to the layer's log, oldest first. The layer may log from its threads at
    exit, so the list is never destroyed. */
struct Attached
{
    std::mutex mutex;
    std::vector<std::shared_ptr<TransportLog>> logs;
};

Attached& attached()
{
    static auto* list = new Attached();
    return *list;
}

std::shared_ptr<TransportLog> newestAttached()
{
    auto& list = attached();
    std::lock_guard<std::mutex> lock(list.mutex);
    return list.logs.empty() ? nullptr : list.logs.back();
}

const char* levelName(rtc::LogLevel level)
{
    switch (level)
    {
        case rtc::LogLevel::fatal:
        case rtc::LogLevel::error:
            return "error";
        case rtc::LogLevel::warning:
            return "warn";
        case rtc::LogLevel::info:
            return "info";
        default:
            return "debug";
    }
}

} // namespace

void TransportLog::attach(const std::shared_ptr<TransportLog>& log)
{
    {
        auto& list = attached();
        std::lock_guard<std::mutex> lock(list.mutex);
        list.logs.push_back(log);
    }
    rtc::InitLogger(rtc::LogLevel::info,
                    [](rtc::LogLevel level, const std::string& message)
                    {
                        // Written outside the list's lock: the sink may end a session, which detaches.
                        if (const auto log = newestAttached())
                            log->write(std::string("rtc ") + levelName(level) + ": " +
                                       maskAddresses(message));
                    });
}

void TransportLog::detach(const TransportLog* log)
{
    auto& list = attached();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.logs.erase(std::remove_if(list.logs.begin(), list.logs.end(),
                                   [log](const auto& attachedLog) { return attachedLog.get() == log; }),
                    list.logs.end());
}

} // namespace norvex::veyra::help
