#include "remotehelp/lib/TransportLog.h"

#include "remotehelp/lib/RtcLog.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace norvex::veyra::help
{

namespace
{

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isHex(char c) noexcept
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isWordChar(char c) noexcept
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

/** The end of the run of characters of the kind from `at`. */
template <typename Kind> size_t runEnd(const std::string& text, size_t at, Kind kind)
{
    while (at < text.size() && kind(text[at]))
        ++at;
    return at;
}

/** The end of the IPv4 address (with its port) that starts at `at` as a word of its own, or 0. Each
    group is a whole run of one to three digits, and the address ends at a word's end. */
size_t ipv4At(const std::string& text, size_t at)
{
    if (at > 0 && isWordChar(text[at - 1]))
        return 0;
    size_t end = at;
    for (int group = 0; group < 4; ++group)
    {
        if (group > 0)
        {
            if (end >= text.size() || text[end] != '.')
                return 0;
            ++end;
        }
        const size_t digits = runEnd(text, end, isDigit);
        if (digits == end || digits - end > 3)
            return 0;
        end = digits;
    }
    if (end < text.size() && isWordChar(text[end]))
        return 0;
    if (end < text.size() && text[end] == ':')
    {
        const size_t port = runEnd(text, end + 1, isDigit);
        if (port > end + 1 && (port == text.size() || !isWordChar(text[port])))
            end = port;
    }
    return end;
}

/** The end of the IPv6 address that starts at `at`, or 0: an optional '[', three to seven groups of up
    to four hex digits each closed by ':', a last group of up to four hex digits, an optional ']' and an
    optional port. */
size_t ipv6At(const std::string& text, size_t at)
{
    size_t end = at;
    if (end < text.size() && text[end] == '[')
        ++end;
    int groups = 0;
    while (groups < 7)
    {
        const size_t hex = runEnd(text, end, isHex);
        if (hex - end > 4 || hex >= text.size() || text[hex] != ':')
            break;
        end = hex + 1;
        ++groups;
    }
    if (groups < 3)
        return 0;
    end = std::min(runEnd(text, end, isHex), end + 4);
    if (end < text.size() && text[end] == ']')
        ++end;
    if (end + 1 < text.size() && text[end] == ':' && isDigit(text[end + 1]))
        end = runEnd(text, end + 1, isDigit);
    return end;
}

/** The text with every match of `matchAt` (leftmost first, never overlapping) replaced by "<ip>". */
std::string replaceAll(const std::string& text, size_t (*matchAt)(const std::string&, size_t))
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();)
    {
        if (const size_t end = matchAt(text, at); end > at)
        {
            out += "<ip>";
            at = end;
        }
        else
            out += text[at++];
    }
    return out;
}

} // namespace

std::string maskAddresses(const std::string& text)
{
    return replaceAll(replaceAll(text, ipv4At), ipv6At);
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
