#include "remotehelp/lib/IceServers.h"

#include <optional>

namespace norvex::veyra::help
{

namespace
{

void readEntry(const json::Value& v, std::vector<IceServer>& out)
{
    if (v.kind != json::Value::object)
        return;
    IceServer entry;
    const json::Value& urls = v.get("urls");
    if (urls.kind == json::Value::string)
        entry.urls.push_back(urls.text);
    else if (urls.kind == json::Value::array)
        for (const auto& u : urls.elements)
            if (u.kind == json::Value::string && u.text.size() < maxUrlBytes)
                entry.urls.push_back(u.text);
    const auto textOf = [&](const char* key)
    {
        const json::Value& m = v.get(key);
        return m.kind == json::Value::string ? m.text : std::string();
    };
    entry.username = textOf("username");
    entry.credential = textOf("credential");
    if (!entry.urls.empty() && entry.urls.size() <= maxUrlsPerServer)
        out.push_back(std::move(entry));
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

} // namespace

std::vector<IceServer> parseIceServers(const json::Value& msg)
{
    std::vector<IceServer> out;
    const json::Value& list = msg.get("iceServers");
    if (list.kind == json::Value::array)
        for (const auto& e : list.elements)
            readEntry(e, out);
    else
        readEntry(list, out);
    if (out.empty() && msg.kind == json::Value::array)
        for (const auto& e : msg.elements)
            readEntry(e, out);
    return out;
}

std::string describeIceServers(const std::vector<IceServer>& servers)
{
    int stun = 0, udp = 0, tcp = 0, tls = 0;
    for (const auto& s : servers)
        for (const auto& url : s.urls)
        {
            if (startsWith(url, "stun:"))
                ++stun;
            else if (startsWith(url, "turns:"))
                ++tls;
            else if (startsWith(url, "turn:"))
                (url.find("transport=tcp") != std::string::npos ? tcp : udp)++;
        }
    return std::to_string(stun) + " stun, " + std::to_string(udp) + " turn udp, " + std::to_string(tcp) +
           " turn tcp, " + std::to_string(tls) + " turns";
}

std::vector<rtc::IceServer> relayMethods(const std::vector<IceServer>& servers)
{
    using Relay = rtc::IceServer::RelayType;
    std::vector<rtc::IceServer> methods;
    for (const auto& entry : servers)
    {
        std::optional<rtc::IceServer> udp, tcp, tls;
        for (const auto& url : entry.urls)
        {
            const bool secure = startsWith(url, "turns:");
            if (!secure && !startsWith(url, "turn:"))
                continue;
            auto server = rtc::IceServer::parse(url);
            if (!server)
                continue;
            server->username = entry.username;
            server->password = entry.credential;
            if (secure)
                server->relayType = Relay::turnTls;
            if (server->relayType == Relay::turnUdp && !udp)
                udp = server;
            else if (server->relayType == Relay::turnTcp && !tcp)
                tcp = server;
            else if (server->relayType == Relay::turnTls &&
                     (!tls || (tls->port != 443 && server->port == 443)))
                tls = server;
        }
        if (udp)
            methods.push_back(*udp);
        if (tls)
            methods.push_back(*tls);
        else if (tcp)
            methods.push_back(*tcp);
    }
    return methods;
}

size_t relayMethodCount(const std::vector<IceServer>& servers)
{
    return relayMethods(servers).size();
}

bool hasRelayMethod(const std::vector<IceServer>& servers)
{
    return relayMethodCount(servers) > 0;
}

std::vector<rtc::IceServer> serversForMethod(const std::vector<IceServer>& servers, size_t index)
{
    auto methods = relayMethods(servers);
    if (methods.empty())
        return {};
    return {methods[index % methods.size()]};
}

std::string describeServer(const rtc::IceServer& server)
{
    using Relay = rtc::IceServer::RelayType;
    const char* transport = server.relayType == Relay::turnUdp   ? "udp"
                            : server.relayType == Relay::turnTls ? "tls"
                                                                 : "tcp";
    return std::string(transport) + " " + std::to_string(server.port);
}

} // namespace norvex::veyra::help
