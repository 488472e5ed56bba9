#pragma once

#include "jamroom/lib/media/AudioCodec.h"
#include "jamroom/lib/relay/RelayClient.h"

#include <cstdint>
#include <string>

namespace norvex::veyra
{

/** The send codec the relay's policy leaves us, and whether (and why) it asked for less. */
struct SendLimit
{
    CodecConfig codec;
    bool limited = false;
    int32_t reason = 0;
    int32_t member = 255;

    /** Reason codes: 1 our uplink queues, 2 it loses packets, 3 receivers lose our audio, 4 a cap that
        is not reported as a reduction. */
    static SendLimit evaluate(const CodecConfig& base, const relay::Policy& policy);
    /** The "send: " log line for this codec and limit. */
    std::string logLine() const;
    bool sameCodec(const CodecConfig& other) const noexcept;
};

} // namespace norvex::veyra
