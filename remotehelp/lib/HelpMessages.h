#pragma once

#include "wire/Json.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace norvex::veyra::help
{

/** The numbers into which both help sessions turn the outcome of a session; 0 in every phase but the last. */
namespace EndDetail
{
static constexpr int none = 0;
static constexpr int endedHere = 1;
static constexpr int endedElsewhere = 2;
static constexpr int declined = 3;
static constexpr int notAnswered = 4;
static constexpr int codeExpired = 5;
static constexpr int notReconnected = 6;
static constexpr int serviceUnreachable = 7;
static constexpr int noPeer = 8;
static constexpr int noConnection = 9;
static constexpr int refused = 10;
static constexpr int timeLimit = 11;
static constexpr int revoked = 12;
static constexpr int notSameNetwork = 13;
static constexpr int localNetworkBlocked = 14;
} // namespace EndDetail

using MessageField = std::pair<const char*, std::string>;

/** The JSON text of {"type": type, key: value, ...}, one text member per field. Thread: any. */
std::string message(const char* type, const std::vector<MessageField>& fields = {});
/** {"type":"helpSig","data":{"kind": kind,"sdp": description}} as text. Thread: any. */
std::string signal(const char* kind, const std::string& description);
/** {"type":"helpDecline","busy":true}: the answer to a mirror request while this side is busy. Thread: any.
 */
std::string busyDecline();

/** The member of that key when it is a text, else the empty text. Thread: any. */
std::string text(const json::Value& v, const std::string& key);
/** The text without spaces, tabs, carriage returns and line feeds at both ends. Thread: any. */
std::string trim(const std::string& s);

/** The session time limit as the service announces it. */
struct Limit
{
    int limit = 0;
    bool warned = false;
    int warnSeconds = 0;
    int64_t warnedAt = 0;

    /** Follows a "help" message of state "accepted", "limit" or "extended"; returns the log line to write
        (empty for none). Numbers are cut to int; a missing one reads 0. */
    std::string apply(const std::string& state, const json::Value& msg, int64_t nowMs);

    /** Seconds left of the announced warning at nowMs, never below 0. */
    int secondsLeft(int64_t nowMs) const;
};

/** 13 for "not_same_network", 14 for "local_network_blocked", else 0. Thread: any. */
int reasonDetail(const std::string& reason);

/** The end detail of an "ended" message with this reason, on the helper's side or the customer's. */
int endedDetail(const std::string& reason, bool helperSide);

/** The detail text of a local-network outcome for the application to show. Thread: any. */
std::string localNetworkText(int detail, bool foundHere, const std::string& otherName);

/** A JSON number member cut to int; 0 when missing, not a number or out of the int range. */
int numberAsInt(const json::Value& msg, const std::string& key);

} // namespace norvex::veyra::help
