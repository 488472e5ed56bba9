#include "remotehelp/lib/RtcIceServer.h"

namespace norvex::veyra::rtc
{

namespace
{

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::optional<uint16_t> readPort(const std::string& s)
{
    if (s.empty() || s.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (char c : s)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value == 0 || value > 65535)
        return std::nullopt;
    return uint16_t(value);
}

bool plainHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '%';
}

} // namespace

std::optional<IceServer> IceServer::parse(const std::string& url)
{
    IceServer server;
    std::string rest;
    bool secure = false;
    if (startsWith(url, "turns:"))
        server.type = Type::turn, secure = true, rest = url.substr(6);
    else if (startsWith(url, "turn:"))
        server.type = Type::turn, rest = url.substr(5);
    else if (startsWith(url, "stuns:"))
        server.type = Type::stun, secure = true, rest = url.substr(6);
    else if (startsWith(url, "stun:"))
        server.type = Type::stun, rest = url.substr(5);
    else
        return std::nullopt;
    if (startsWith(rest, "//"))
        rest = rest.substr(2);

    std::string query;
    if (const size_t q = rest.find('?'); q != std::string::npos)
    {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    if (const size_t at = rest.rfind('@'); at != std::string::npos)
    {
        const std::string user = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const size_t colon = user.find(':');
        server.username = user.substr(0, colon);
        if (colon != std::string::npos)
            server.password = user.substr(colon + 1);
    }

    std::string portText;
    if (startsWith(rest, "["))
    {
        const size_t close = rest.find(']');
        if (close == std::string::npos || close == 1)
            return std::nullopt;
        server.hostname = rest.substr(1, close - 1);
        for (char c : server.hostname)
            if (!(plainHostCharacter(c) || c == ':'))
                return std::nullopt;
        const std::string after = rest.substr(close + 1);
        if (!after.empty())
        {
            if (after[0] != ':')
                return std::nullopt;
            portText = after.substr(1);
            if (portText.empty())
                return std::nullopt;
        }
    }
    else
    {
        const size_t colon = rest.find(':');
        server.hostname = rest.substr(0, colon);
        if (colon != std::string::npos)
        {
            portText = rest.substr(colon + 1);
            if (portText.empty())
                return std::nullopt;
        }
        for (char c : server.hostname)
            if (!plainHostCharacter(c))
                return std::nullopt;
    }
    if (server.hostname.empty())
        return std::nullopt;

    RelayType relay = secure ? RelayType::turnTls : RelayType::turnUdp;
    if (!query.empty())
    {
        if (query == "transport=udp")
            relay = secure ? RelayType::turnTls : RelayType::turnUdp;
        else if (query == "transport=tcp")
            relay = secure ? RelayType::turnTls : RelayType::turnTcp;
        else if (query == "transport=tls")
            relay = RelayType::turnTls;
        else
            return std::nullopt;
    }
    server.relayType = relay;
    const bool tls = server.type == Type::turn ? relay == RelayType::turnTls : secure;
    server.port = tls ? 5349 : 3478;
    if (!portText.empty())
    {
        const auto port = readPort(portText);
        if (!port)
            return std::nullopt;
        server.port = *port;
    }
    return server;
}

} // namespace norvex::veyra::rtc
