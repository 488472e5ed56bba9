#include "remotehelp/lib/HelpMessages.h"

#include <cmath>
#include <limits>

namespace norvex::veyra::help
{

std::string message(const char* type, const std::vector<MessageField>& fields)
{
    json::Value v;
    v.set("type", type);
    for (const auto& [key, value] : fields)
        v.set(key, value);
    return v.write();
}

std::string signal(const char* kind, const std::string& description)
{
    json::Value data;
    data.set("kind", kind);
    data.set("sdp", description);
    json::Value v;
    v.set("type", "helpSig");
    v.set("data", std::move(data));
    return v.write();
}

std::string busyDecline()
{
    json::Value v;
    v.set("type", "helpDecline");
    v.set("busy", true);
    return v.write();
}

std::string text(const json::Value& v, const std::string& key)
{
    const json::Value& m = v.get(key);
    return m.kind == json::Value::string ? m.text : std::string();
}

std::string trim(const std::string& s)
{
    static constexpr const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

int numberAsInt(const json::Value& msg, const std::string& key)
{
    // A number outside the int range (or not a number at all) reads as a missing member.
    return json::wholeNumber(msg.get(key), 0);
}

std::string Limit::apply(const std::string& state, const json::Value& msg, int64_t nowMs)
{
    if (state == "accepted")
    {
        warned = false;
        limit = numberAsInt(msg, "limit");
        return {};
    }
    if (state == "limit")
    {
        warned = true;
        warnSeconds = numberAsInt(msg, "seconds");
        warnedAt = nowMs;
        if (const int l = numberAsInt(msg, "limit"); l > 0)
            limit = l;
        return "help: the service says the session ends in " + std::to_string(warnSeconds) + " s";
    }
    if (state == "extended")
    {
        warned = false;
        if (const int l = numberAsInt(msg, "limit"); l > 0)
            limit = l;
        return "help: the session was extended";
    }
    return {};
}

int Limit::secondsLeft(int64_t nowMs) const
{
    const int64_t left = int64_t(warnSeconds) - (nowMs - warnedAt) / 1000;
    return left > 0 ? int(left) : 0;
}

int reasonDetail(const std::string& reason)
{
    if (reason == "not_same_network")
        return EndDetail::notSameNetwork;
    if (reason == "local_network_blocked")
        return EndDetail::localNetworkBlocked;
    return EndDetail::none;
}

int endedDetail(const std::string& reason, bool helperSide)
{
    if (const int d = reasonDetail(reason); d != 0)
        return d;
    if (helperSide && (reason == "declined" || reason == "busy"))
        return EndDetail::declined;
    if (reason == "limit")
        return EndDetail::timeLimit;
    if (reason == "revoked")
        return EndDetail::revoked;
    return EndDetail::endedElsewhere;
}

std::string localNetworkText(int detail, bool foundHere, const std::string& otherName)
{
    if (detail == EndDetail::notSameNetwork)
        return "Mirror works between devices on the same network. Connect both devices to the same Wi-Fi or "
               "network and try again.";
    if (detail == EndDetail::localNetworkBlocked && foundHere)
        return "Allow this app to find devices on your local network in System Settings > Privacy & Security "
               "> "
               "Local Network.";
    if (detail == EndDetail::localNetworkBlocked)
        return (otherName.empty() ? std::string("The other device") : otherName) +
               " could not use the local network. On that device, allow the app under Privacy & Security > "
               "Local Network.";
    return {};
}

} // namespace norvex::veyra::help
