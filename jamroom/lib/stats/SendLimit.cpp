#include "jamroom/lib/stats/SendLimit.h"

#include <cstdio>

namespace norvex::veyra
{

SendLimit SendLimit::evaluate(const CodecConfig& base, const relay::Policy& policy)
{
    SendLimit out;
    CodecConfig c = base;
    bool asked = false;
    if (policy.bitrateCapKbps >= 1)
    {
        // Only a cap that takes something away counts as the relay asking for less.
        if (c.kind != CodecConfig::opus)
        {
            c.kind = CodecConfig::opus;
            c.bitrateKbps = policy.bitrateCapKbps;
            asked = true;
        }
        else if (policy.bitrateCapKbps < c.bitrateKbps)
        {
            c.bitrateKbps = policy.bitrateCapKbps;
            asked = true;
        }
    }
    if (policy.frameUs > 0)
        c.frameMs = policy.frameUs / 1000.0;
    if (policy.redundancy >= 0)
        c.redundancy = policy.redundancy > 0 ? 1 : 0;
    out.codec = normaliseCodecConfig(c);
    if (asked && policy.reasonCode != 4)
    {
        out.limited = true;
        out.reason = policy.reasonCode == 0 ? 1 : policy.reasonCode;
        out.member = policy.reasonMember;
    }
    return out;
}

bool SendLimit::sameCodec(const CodecConfig& other) const noexcept
{
    return codec.kind == other.kind && codec.bitrateKbps == other.bitrateKbps &&
           codec.frameMs == other.frameMs && codec.lowDelay == other.lowDelay &&
           codec.redundancy == other.redundancy;
}

std::string SendLimit::logLine() const
{
    char frame[32];
    std::snprintf(frame, sizeof(frame), "%f", codec.frameMs);
    std::string line = "send: " +
                       (codec.kind == CodecConfig::opus ? std::to_string(codec.bitrateKbps) + " kbps"
                                                        : std::string("lossless")) +
                       " at " + std::string(frame).substr(0, 4) + " ms frames";
    if (!limited)
        return line;
    switch (reason)
    {
        case 1:
            return line + " (the relay asked for less: our uplink is queueing)";
        case 2:
            return line + " (the relay asked for less: our uplink is losing packets)";
        case 3:
            return line + " (the relay asked for less: " +
                   (member == 255 ? std::string("several receivers") : "receiver " + std::to_string(member)) +
                   " lose our audio)";
        default:
            return line + " (the relay asked for less, reason " + std::to_string(reason) + ")";
    }
}

} // namespace norvex::veyra
