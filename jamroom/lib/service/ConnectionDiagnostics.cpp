/*
 * Turns the record of a failed connection attempt into log text and prepares WebSocket headers for
 * logging. The stage is read from the step times, so a caller must set a time only once its step
 * is done and leave it 0 otherwise. The step that failed then decides which extra numbers the line
 * carries.
 */
#include "jamroom/lib/service/ConnectionDiagnostics.h"

#include <cstdlib>

namespace norvex::veyra
{

namespace
{

std::string lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

const char* failureStage(const AttemptFailure& f)
{
    if (f.nameLookupUs == 0)
        return "dns";
    if (f.connectUs == 0)
        return "connect";
    // A connection without TLS keeps tlsUs at 0 for good, so the step counts only when secure is
    // set.
    if (f.secure && f.tlsUs == 0)
        return "tls";
    if (!f.error.empty())
        return "upgrade";
    return "other";
}

std::string describeFailure(const AttemptFailure& f)
{
    const std::string stage = failureStage(f);
    std::string line =
        "stage=" + stage + " error=" + (f.error.empty() ? "0" : f.error) + " (" + f.message + ")";
    if (!f.detail.empty())
        line += " detail=\"" + f.detail + "\"";
    if (stage == "connect" && f.osErrno != 0)
        line += " errno=" + std::to_string(f.osErrno);
    if (f.secure && f.tlsVerify != 0)
        line += " tls_verify=" + std::to_string(f.tlsVerify);
    if (f.httpStatus > 0)
        line += " http=" + std::to_string(f.httpStatus);
    // Integer division cuts the rest: 1999 us shows as 1ms, and a step under a millisecond as 0ms,
    // just like one not reached.
    line += " dns=" + std::to_string(f.nameLookupUs / 1000) +
            "ms connect=" + std::to_string(f.connectUs / 1000) + "ms";
    if (f.secure)
        line += " tls=" + std::to_string(f.tlsUs / 1000) + "ms";
    return line;
}

bool verboseFromEnvironment()
{
    const char* value = std::getenv("VEYRA_LOG_LEVEL");
    if (value == nullptr)
        return false;
    const std::string level = lower(value);
    return level == "debug" || level == "trace" || level == "verbose";
}

std::vector<std::string> headerLogLines(const std::string& prefix, const std::string& block)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < block.size())
    {
        size_t stop = block.find_first_of("\r\n", start);
        if (stop == std::string::npos)
            stop = block.size();
        if (stop > start)
        {
            std::string line = block.substr(start, stop - start);
            // Header names have no fixed case, so the comparison uses a lowered copy; the whole
            // line is replaced, token included.
            if (lower(line).rfind("authorization:", 0) == 0)
                line = "Authorization: <hidden>";
            lines.push_back("ws " + prefix + line);
        }
        // Steps over one break character; the "\n" of a "\r\n" pair then gives an empty piece,
        // which is dropped.
        start = stop + 1;
    }
    return lines;
}

} // namespace norvex::veyra
