#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norvex::veyra
{

/** What one failed connection attempt left behind, for its one log line. Times count from the start of
    the attempt to the end of each step in microseconds; a step that was not reached stays 0. */
struct AttemptFailure
{
    std::string error;   ///< the error's category and number, "system:111"
    std::string message; ///< the error's own text
    std::string detail;  ///< more words from the layer that failed (may be empty)
    bool secure = true;
    int osErrno = 0;
    long tlsVerify = 0;
    int httpStatus = 0;
    int64_t nameLookupUs = 0;
    int64_t connectUs = 0;
    int64_t tlsUs = 0;
};

/** "dns", "connect", "tls" or "upgrade": the first step the attempt did not finish; "other" when every
    step finished. */
const char* failureStage(const AttemptFailure& failure);

/** The failure detail line: stage, error, optional detail, errno, TLS verification result and HTTP
    status, then the step times in whole milliseconds. */
std::string describeFailure(const AttemptFailure& failure);

/** Whether VEYRA_LOG_LEVEL asks for the WebSocket layer's own lines ("debug", "trace" or "verbose" in
    any case). Read at every attempt. Thread: any. */
bool verboseFromEnvironment();

/** The header block cut into log lines after the prefix ("> " sent, "< " received); empty lines are
    dropped and an Authorization header is shown as hidden. */
std::vector<std::string> headerLogLines(const std::string& prefix, const std::string& block);

} // namespace norvex::veyra
