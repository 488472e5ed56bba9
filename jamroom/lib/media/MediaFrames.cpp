#include "jamroom/lib/media/MediaFrames.h"

#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/relay/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace norvex::veyra
{
using le::get;
using le::put;

size_t buildAudioFrame(const AudioFrame& frame, uint8_t* out, size_t capacity) noexcept
{
    const bool redundant = frame.redundant != nullptr && frame.redundantLength > 0;
    if (frame.payloadLength > 65535)
        return 0;
    const size_t total =
        (redundant ? 14 : 12) + frame.payloadLength + (redundant ? frame.redundantLength : 0);
    if (total > capacity || total > mediaframe::maxAudioFrame)
        return 0;
    out[0] = mediaframe::audio;
    out[1] = static_cast<uint8_t>((frame.kind & 3) | (redundant ? 0x10 : 0));
    put<uint16_t>(out + 2, frame.sequence);
    put<uint32_t>(out + 4, frame.timestamp);
    put<uint16_t>(out + 8, frame.frameSamples);
    out[10] = frame.channels;
    out[11] = redundant ? static_cast<uint8_t>(std::clamp<int>(frame.lag, 1, 3)) : 0;
    size_t at = 12;
    if (redundant)
    {
        put<uint16_t>(out + 12, static_cast<uint16_t>(frame.payloadLength));
        at = 14;
    }
    std::memcpy(out + at, frame.payload, frame.payloadLength);
    at += frame.payloadLength;
    if (redundant)
        std::memcpy(out + at, frame.redundant, frame.redundantLength);
    return total;
}

bool parseAudioFrame(const uint8_t* data, size_t length, AudioFrame& frame) noexcept
{
    if (length < 12 || data[0] != mediaframe::audio)
        return false;
    AudioFrame parsed;
    parsed.kind = data[1] & 3;
    parsed.sequence = get<uint16_t>(data + 2);
    parsed.timestamp = get<uint32_t>(data + 4);
    parsed.frameSamples = get<uint16_t>(data + 8);
    parsed.channels = data[10];
    if (parsed.kind > 2 || parsed.channels < 1 || parsed.channels > 2 || parsed.frameSamples < 16 ||
        parsed.frameSamples > 2880)
        return false;
    if ((data[1] & 0x10) != 0)
    {
        const uint8_t lag = data[11];
        if (length < 14 || lag < 1 || lag > 3)
            return false;
        const size_t primary = get<uint16_t>(data + 12);
        if (length < 14 + primary)
            return false;
        parsed.payload = data + 14;
        parsed.payloadLength = primary;
        if (length > 14 + primary)
        {
            parsed.lag = lag;
            parsed.redundant = data + 14 + primary;
            parsed.redundantLength = length - 14 - primary;
        }
    }
    else
    {
        parsed.payload = data + 12;
        parsed.payloadLength = length - 12;
    }
    if (parsed.payloadLength == 0)
        return false;
    frame = parsed;
    return true;
}

size_t buildClockPing(uint16_t pingId, uint64_t senderTimeUs, uint8_t out[20]) noexcept
{
    std::memset(out, 0, 20);
    out[0] = mediaframe::clockPing;
    put<uint16_t>(out + 2, pingId);
    put<uint64_t>(out + 12, senderTimeUs);
    return 20;
}

size_t buildClockPong(const uint8_t* ping, size_t length, uint64_t arrivalUs, uint64_t sendUs,
                      uint8_t out[36]) noexcept
{
    if (length < 20 || ping[0] != mediaframe::clockPing)
        return 0;
    std::memcpy(out, ping, 20);
    out[0] = mediaframe::clockPong;
    put<uint64_t>(out + 20, arrivalUs);
    put<uint64_t>(out + 28, sendUs);
    return 36;
}

bool parseClockPong(const uint8_t* data, size_t length, ClockPong& pong) noexcept
{
    if (length < 36 || data[0] != mediaframe::clockPong)
        return false;
    pong.pingId = get<uint16_t>(data + 2);
    pong.pingSentUs = get<uint64_t>(data + 12);
    pong.pingArrivedUs = get<uint64_t>(data + 20);
    pong.pongSentUs = get<uint64_t>(data + 28);
    return true;
}

size_t buildFeedback(const FeedbackValues& values, uint8_t out[18]) noexcept
{
    std::memset(out, 0, 18);
    out[0] = mediaframe::feedback;
    put<uint16_t>(out + 2, values.lossPermille);
    put<uint32_t>(out + 4, values.jitterUs);
    put<uint16_t>(out + 8, values.nextSeq);
    out[10] = static_cast<uint8_t>(std::clamp(values.queueLoss[0], 0, 255));
    out[11] = static_cast<uint8_t>(std::clamp(values.queueLoss[1], 0, 255));
    put<uint16_t>(out + 12, static_cast<uint16_t>(std::clamp(values.latePermille, 0, 1000)));
    out[14] = static_cast<uint8_t>(std::clamp(values.maxLateRun, 0, 255));
    put<uint16_t>(out + 16, values.extra < 0 ? uint16_t{0xFFFF}
                                             : static_cast<uint16_t>(std::min(values.extra, 0xFFFE)));
    return 18;
}

bool parseFeedback(const uint8_t* data, size_t length, FeedbackValues& values) noexcept
{
    if (length < 16 || data[0] != mediaframe::feedback)
        return false;
    values.lossPermille = get<uint16_t>(data + 2);
    values.jitterUs = get<uint32_t>(data + 4);
    values.nextSeq = get<uint16_t>(data + 8);
    values.queueLoss[0] = data[10];
    values.queueLoss[1] = data[11];
    values.latePermille = get<uint16_t>(data + 12);
    values.maxLateRun = data[14];
    const uint16_t last = length >= 18 ? get<uint16_t>(data + 16) : uint16_t{0xFFFF};
    values.extra = last == 0xFFFF ? -1 : last;
    return true;
}

size_t buildTempo(const Timeline& timeline, uint8_t out[36]) noexcept
{
    std::memset(out, 0, 36);
    out[0] = mediaframe::tempo;
    out[1] = timeline.meter;
    out[2] = timeline.jamBars;
    put<uint32_t>(out + 4, timeline.rev);
    put<uint32_t>(out + 8, timeline.bpm);
    put<uint32_t>(out + 12, timeline.anchorBar);
    put<uint32_t>(out + 16, peerTag(timeline.clockOf));
    put<int64_t>(out + 20, timeline.anchorBeat);
    put<int64_t>(out + 28, timeline.anchorUs);
    return 36;
}

bool parseTempo(const uint8_t* data, size_t length, Timeline& timeline, uint32_t& clockTag) noexcept
{
    if (length < 36 || data[0] != mediaframe::tempo)
        return false;
    const uint8_t meter = data[1], jamBars = data[2];
    const uint32_t rev = get<uint32_t>(data + 4), bpm = get<uint32_t>(data + 8);
    if (rev == 0 || bpm < 40000 || bpm > 208000 || meter < 1 || meter > 7 ||
        !(jamBars == 0 || jamBars == 1 || jamBars == 2 || jamBars == 4))
        return false;
    timeline = Timeline{};
    timeline.meter = meter;
    timeline.jamBars = jamBars;
    timeline.rev = rev;
    timeline.bpm = bpm;
    timeline.anchorBar = get<uint32_t>(data + 12);
    clockTag = get<uint32_t>(data + 16);
    timeline.anchorBeat = get<int64_t>(data + 20);
    timeline.anchorUs = get<int64_t>(data + 28);
    return true;
}

} // namespace norvex::veyra
