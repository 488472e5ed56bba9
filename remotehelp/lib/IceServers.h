#pragma once

#include "wire/Json.h"
#include "remotehelp/lib/RtcIceServer.h"

#include <string>
#include <vector>

namespace norvex::veyra::help
{

/** One entry of the service's ICE server list as the service gave it. */
struct IceServer
{
    std::vector<std::string> urls;
    std::string username;
    std::string credential;
};

static constexpr size_t maxUrlsPerServer = 15;
static constexpr size_t maxUrlBytes = 300;

/** The "iceServers" of a service message (an array, a single entry or a bare array as the message).
    Thread: any. */
std::vector<IceServer> parseIceServers(const json::Value& msg);
/** "<n> stun, <n> turn udp, <n> turn tcp, <n> turns": what the list offers, without any name or secret. */
std::string describeIceServers(const std::vector<IceServer>& servers);
/** The TURN relays the peer tries one after the other: per entry its UDP relay, then its TLS relay
    (port 443 preferred) or else its TCP relay. Thread: any. */
std::vector<rtc::IceServer> relayMethods(const std::vector<IceServer>& servers);
size_t relayMethodCount(const std::vector<IceServer>& servers);
/** True when the list gives at least one relay method: a list of STUN servers alone cannot carry a
    relay-only session, so it counts as no servers at all. Thread: any. */
bool hasRelayMethod(const std::vector<IceServer>& servers);
/** The one relay of method index (modulo their number), or none when the list has no relay. */
std::vector<rtc::IceServer> serversForMethod(const std::vector<IceServer>& servers, size_t index);
/** "udp 3478", "tcp 3478" or "tls 443": the relay's transport and port; never its host. */
std::string describeServer(const rtc::IceServer& server);

} // namespace norvex::veyra::help
