#pragma once

#include <functional>
#include <string>

namespace norvex::veyra::rtc
{

enum class LogLevel
{
    none = 0,
    fatal = 1,
    error = 2,
    warning = 3,
    info = 4,
    debug = 5,
    verbose = 6
};

using LogCallback = std::function<void(LogLevel, std::string)>;

/** Installs the process-wide log callback of the peer connection layer: lines up to the given level
    reach it, on whichever thread the layer logs. A later call replaces the earlier one. Thread: any. */
void InitLogger(LogLevel level, LogCallback callback);

/** Writes one line of the layer's own to the installed callback when the level passes. Thread: any. */
void log(LogLevel level, const std::string& line);

/** True when lines of that level would reach the callback, so callers can skip building them. */
bool logs(LogLevel level);

} // namespace norvex::veyra::rtc
