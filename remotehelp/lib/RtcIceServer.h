#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norvex::veyra::rtc
{

/** One STUN or TURN server as the peer connection layer is given it. */
struct IceServer
{
    enum class Type
    {
        stun,
        turn
    };
    enum class RelayType
    {
        turnUdp,
        turnTcp,
        turnTls
    };

    std::string hostname;
    uint16_t port = 3478;
    Type type = Type::stun;
    std::string username;
    std::string password;
    RelayType relayType = RelayType::turnUdp;

    /** Reads a STUN or TURN URL (RFC 7064 and 7065: scheme, host, optional port, optional transport
        parameter; user information before the host is taken too). Nothing for a URL it cannot read.
        Thread: any. */
    static std::optional<IceServer> parse(const std::string& url);
};

} // namespace norvex::veyra::rtc
