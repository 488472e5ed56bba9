#pragma once

#include "jamroom/lib/media/AudioCodec.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace norvex::veyra
{

/** The send side of a room: codes each frame of the local mix, sends a mono source as mono and carries
    the previous frame again as redundancy when the codec's frames are small enough. */
class FrameEncoder
{
public:
    explicit FrameEncoder(const CodecConfig& config);

    /** Codes frameSamples() interleaved stereo frames into an audio frame; its length, 0 on failure.
        Thread: the send thread. */
    size_t encodeFrame(const float* stereo, uint8_t* out, size_t capacity);
    /** Takes a new config: a new codec when kind, frame length or delay mode changed, else a bitrate
        change. Thread: the send thread. */
    void reconfigure(const CodecConfig& config);
    /** True when two frames of this config fit one packet. */
    static bool fitsRedundancy(const CodecConfig& config);

    int frameSamples() const noexcept { return encoder->frameSamples(); }
    const CodecConfig& config() const noexcept { return settings; }
    bool redundancyEnabled() const noexcept { return redundancy; }
    bool sendsMono() const noexcept { return mono.mono; }
    uint16_t sequence() const noexcept { return nextSequence; }
    uint64_t framesSent() const noexcept { return sent; }
    size_t lastPayloadSize() const noexcept { return lastPayload; }

private:
    CodecConfig settings;
    std::unique_ptr<AudioEncoder> encoder;
    uint16_t nextSequence = 0;
    uint32_t timestamp = 0;
    bool redundancy = false;
    MonoDetector mono;
    std::vector<float> scratch;
    std::vector<uint8_t> payload, previous;
    int previousKind = 0, previousChannels = 0;
    bool havePrevious = false;
    uint64_t sent = 0;
    size_t lastPayload = 0;
};

} // namespace norvex::veyra
