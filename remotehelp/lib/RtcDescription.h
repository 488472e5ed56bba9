#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvex::veyra::rtc
{

/** One ICE candidate as its SDP line gives it. */
struct Candidate
{
    enum class Type
    {
        unknown,
        host,
        serverReflexive,
        peerReflexive,
        relayed
    };
    enum class TransportType
    {
        unknown,
        udp,
        tcpActive,
        tcpPassive,
        tcpSimultaneousOpen,
        tcpUnknown
    };

    Type type = Type::unknown;
    TransportType transportType = TransportType::unknown;
    std::string address;
    int port = 0;
    /** The whole attribute value, from "candidate:" on. */
    std::string line;

    /** Reads "a=candidate:..." or "candidate:..."; nothing when it is not a candidate line. */
    static std::optional<Candidate> parse(const std::string& line);
};

/** A session description of the data-channel-only sessions this layer makes, read from or written as SDP. */
class Description
{
public:
    enum class Type
    {
        unspecified,
        offer,
        answer
    };
    enum class Role
    {
        actpass,
        active,
        passive
    };

    Description() = default;
    /** Reads an SDP text; throws std::invalid_argument when it is not one. */
    explicit Description(const std::string& sdp, Type type = Type::unspecified);

    Type type() const { return descriptionType; }
    std::string typeString() const;
    const std::vector<Candidate>& candidates() const { return candidateList; }
    void addCandidate(const Candidate& c) { candidateList.push_back(c); }
    void endCandidates() { candidatesComplete = true; }
    /** The SDP text with these line ends. */
    std::string generateSdp(const std::string& eol = "\r\n") const;

    std::string iceUfrag, icePwd, fingerprint, mid = "0";
    Role role = Role::actpass;
    int sctpPort = 5000;
    size_t maxMessageSize = 65536;
    std::string sessionId = "0";

private:
    Type descriptionType = Type::unspecified;
    std::vector<Candidate> candidateList;
    bool candidatesComplete = false;
};

} // namespace norvex::veyra::rtc
