#include "remotehelp/lib/RtcDescription.h"

#include <sstream>
#include <stdexcept>

namespace norvex::veyra::rtc
{

std::optional<Candidate> Candidate::parse(const std::string& text)
{
    std::string value = text;
    if (value.rfind("a=", 0) == 0)
        value = value.substr(2);
    if (value.rfind("candidate:", 0) != 0)
        return std::nullopt;
    std::istringstream in(value.substr(10));
    std::string foundation, component, transport, priority, address, port, typ, type;
    if (!(in >> foundation >> component >> transport >> priority >> address >> port >> typ >> type) ||
        typ != "typ")
        return std::nullopt;
    Candidate c;
    c.line = value;
    c.address = address;
    try
    {
        c.port = std::stoi(port);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
    if (type == "host")
        c.type = Type::host;
    else if (type == "srflx")
        c.type = Type::serverReflexive;
    else if (type == "prflx")
        c.type = Type::peerReflexive;
    else if (type == "relay")
        c.type = Type::relayed;
    for (auto& ch : transport)
        ch = char(std::toupper(uint8_t(ch)));
    if (transport == "UDP")
        c.transportType = TransportType::udp;
    else if (transport == "TCP")
    {
        c.transportType = TransportType::tcpUnknown;
        std::string key, val;
        while (in >> key)
            if (key == "tcptype" && in >> val)
                c.transportType = val == "active"    ? TransportType::tcpActive
                                  : val == "passive" ? TransportType::tcpPassive
                                  : val == "so"      ? TransportType::tcpSimultaneousOpen
                                                     : TransportType::tcpUnknown;
    }
    return c;
}

Description::Description(const std::string& sdp, Type type) : descriptionType(type)
{
    std::istringstream in(sdp);
    std::string line;
    bool first = true;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (first && line.rfind("v=", 0) != 0)
            throw std::invalid_argument("not a session description");
        first = false;
        if (line.size() < 2 || line[1] != '=')
            throw std::invalid_argument("malformed session description line");
        const auto attribute = [&](const char* name) -> std::optional<std::string>
        {
            const std::string prefix = std::string("a=") + name + ":";
            if (line.rfind(prefix, 0) == 0)
                return line.substr(prefix.size());
            return std::nullopt;
        };
        if (line.rfind("a=candidate:", 0) == 0)
        {
            if (auto c = Candidate::parse(line))
                candidateList.push_back(*c);
        }
        else if (line == "a=end-of-candidates")
            candidatesComplete = true;
        else if (auto v = attribute("ice-ufrag"))
            iceUfrag = *v;
        else if (auto v = attribute("ice-pwd"))
            icePwd = *v;
        else if (auto v = attribute("fingerprint"))
        {
            if (v->rfind("sha-256 ", 0) == 0)
                fingerprint = v->substr(8);
        }
        else if (auto v = attribute("setup"))
            role = *v == "active" ? Role::active : *v == "passive" ? Role::passive : Role::actpass;
        else if (auto v = attribute("mid"))
            mid = *v;
        else if (auto v = attribute("sctp-port"))
            sctpPort = std::atoi(v->c_str());
        else if (auto v = attribute("max-message-size"))
            maxMessageSize = size_t(std::strtoull(v->c_str(), nullptr, 10));
        else if (line.rfind("o=", 0) == 0)
        {
            std::istringstream o(line.substr(2));
            std::string user;
            o >> user >> sessionId;
        }
    }
    if (first)
        throw std::invalid_argument("empty session description");
}

std::string Description::typeString() const
{
    return descriptionType == Type::offer ? "offer" : descriptionType == Type::answer ? "answer" : "unspec";
}

std::string Description::generateSdp(const std::string& eol) const
{
    std::string s;
    const auto add = [&](const std::string& l) { s += l + eol; };
    add("v=0");
    add("o=- " + sessionId + " 0 IN IP4 127.0.0.1");
    add("s=-");
    add("t=0 0");
    add("a=group:BUNDLE " + mid);
    add("m=application 9 UDP/DTLS/SCTP webrtc-datachannel");
    add("c=IN IP4 0.0.0.0");
    add("a=mid:" + mid);
    add("a=sendrecv");
    add("a=ice-ufrag:" + iceUfrag);
    add("a=ice-pwd:" + icePwd);
    add("a=fingerprint:sha-256 " + fingerprint);
    add(std::string("a=setup:") + (role == Role::active    ? "active"
                                   : role == Role::passive ? "passive"
                                                           : "actpass"));
    add("a=sctp-port:" + std::to_string(sctpPort));
    add("a=max-message-size:" + std::to_string(maxMessageSize));
    for (const auto& c : candidateList)
        add("a=" + c.line);
    if (candidatesComplete)
        add("a=end-of-candidates");
    return s;
}

} // namespace norvex::veyra::rtc
