/*
 * Writes and reads the binary frames that members exchange: audio, clock ping and pong, feedback
 * and tempo. Each layout lists its fields in wire order, and the builders and parsers take all
 * offsets from it, so both directions stay in step. Record members bound with Of are copied
 * together, while values that need clamping or conversion are handled by hand. The parsers check
 * the length and tag before other fields and leave the caller's record alone when they refuse a
 * frame.
 */
#include "jamroom/lib/media/MediaFrames.h"

#include "jamroom/lib/relay/Base64.h"
#include "remotehelp/lib/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace norvex::veyra
{
namespace
{
/** An audio frame's header; the primary length follows only when a redundant payload does. */
using le::Of;

// The enumerators index the field list, so both must keep the same order. The lag sits at byte 11
// and the primary length at bytes 12 and 13.
struct AudioLayout : le::Fields<uint8_t, uint8_t, Of<&AudioFrame::sequence>, Of<&AudioFrame::timestamp>,
                                Of<&AudioFrame::frameSamples>, Of<&AudioFrame::channels>, uint8_t, uint16_t>
{
    enum : size_t
    {
        tag,
        flags,
        sequence,
        timestamp,
        frameSamples,
        channels,
        lag,
        primaryLength
    };
    /** Without a redundant payload the primary payload starts where the primary length would. */
    static constexpr size_t plainSize = offset<primaryLength>;
};

// The skipped bytes still count towards the 20: 1 + 1 + 2 + 8 + 8.
struct PingLayout : le::Fields<uint8_t, le::Skip<1>, uint16_t, le::Skip<8>, uint64_t>
{
    enum : size_t
    {
        tag,
        pad,
        pingId,
        reserved,
        senderTime
    };
};

/** A pong is the ping's bytes with its own tag, then the two times of the answering member. */
struct PongLayout
    : le::Fields<uint8_t, le::Skip<1>, Of<&ClockPong::pingId>, le::Skip<8>, Of<&ClockPong::pingSentUs>,
                 Of<&ClockPong::pingArrivedUs>, Of<&ClockPong::pongSentUs>>
{
    // Taking the ping's indices keeps the shared fields at the same offsets, and the two added
    // times follow on at bytes 20 and 28.
    enum : size_t
    {
        tag = PingLayout::tag,
        pingId = PingLayout::pingId,
        pingSent = PingLayout::senderTime,
        pingArrived,
        pongSent
    };
};

/** The values after the next sequence number are kept within what their bytes hold. */
struct FeedbackLayout
    : le::Fields<uint8_t, le::Skip<1>, Of<&FeedbackValues::lossPermille>, Of<&FeedbackValues::jitterUs>,
                 Of<&FeedbackValues::nextSeq>, uint8_t, uint8_t, uint16_t, uint8_t, le::Skip<1>, uint16_t>
{
    enum : size_t
    {
        tag,
        pad,
        lossPermille,
        jitterUs,
        nextSeq,
        queueLoss0,
        queueLoss1,
        latePermille,
        maxLateRun,
        pad2,
        extra
    };
};

/** The clock's owner travels as its peer tag. */
struct TempoLayout : le::Fields<uint8_t, Of<&Timeline::meter>, Of<&Timeline::jamBars>, le::Skip<1>,
                                Of<&Timeline::rev>, Of<&Timeline::bpm>, Of<&Timeline::anchorBar>, uint32_t,
                                Of<&Timeline::anchorBeat>, Of<&Timeline::anchorUs>>
{
    enum : size_t
    {
        tag,
        meter,
        jamBars,
        pad,
        rev,
        bpm,
        anchorBar,
        clockTag,
        anchorBeat,
        anchorUs
    };
};

// A changed field that would alter a frame's length stops the build here instead of breaking the
// exchange with other members.
static_assert(AudioLayout::plainSize == 12 && AudioLayout::size == 14);
static_assert(PingLayout::size == mediaframe::clockPingBytes &&
              PongLayout::size == mediaframe::clockPongBytes &&
              PongLayout::offset<PongLayout::pingArrived> == PingLayout::size);
static_assert(FeedbackLayout::size == mediaframe::feedbackBytes &&
              FeedbackLayout::offset<FeedbackLayout::extra> == 16);
static_assert(TempoLayout::size == mediaframe::tempoBytes);

/** Zeroes a frame of the layout and writes its tag and the record's members; its length. */
template <typename L, typename R> size_t startFrame(uint8_t* out, uint8_t tag, const R& record) noexcept
{
    // Zeroing comes first, so skipped bytes go out as 0 instead of whatever the buffer held.
    std::memset(out, 0, L::size);
    L::template put<L::tag>(out, tag);
    L::putMembers(out, record);
    return L::size;
}

/** Reads the record's members of a frame with this tag and at least need bytes; false for any other. */
template <typename L, typename R>
bool readFrame(const uint8_t* data, size_t length, size_t need, uint8_t tag, R& record) noexcept
{
    // The length test must stay on the left: it keeps the tag from being read out of a frame that
    // is too short.
    if (length < need || L::template get<L::tag>(data) != tag)
        return false;
    L::getMembers(data, record);
    return true;
}
} // namespace

size_t buildAudioFrame(const AudioFrame& frame, uint8_t* out, size_t capacity) noexcept
{
    using H = AudioLayout;
    // A null pointer and a zero length both mean a plain frame with the 12-byte header.
    const bool redundant = frame.redundant != nullptr && frame.redundantLength > 0;
    if (frame.payloadLength > 65535)
        return 0;
    const size_t header = redundant ? H::size : H::plainSize;
    const size_t total = header + frame.payloadLength + (redundant ? frame.redundantLength : 0);
    // Tested before the first write, so a refused frame leaves the output buffer untouched.
    if (total > capacity || total > mediaframe::maxAudioFrame)
        return 0;
    H::put<H::tag>(out, mediaframe::audio);
    // The low two bits hold the kind and 0x10 marks a redundant payload: kind 1 with redundancy
    // gives 0x11.
    H::put<H::flags>(out, static_cast<uint8_t>((frame.kind & 3) | (redundant ? 0x10 : 0)));
    H::putMembers(out, frame);
    // Clamped to the range the parser accepts; a lag left at 0 beside a redundant payload is sent
    // as 1.
    H::put<H::lag>(out, redundant ? static_cast<uint8_t>(std::clamp<int>(frame.lag, 1, 3)) : uint8_t{0});
    if (redundant)
        H::put<H::primaryLength>(out, static_cast<uint16_t>(frame.payloadLength));
    std::memcpy(out + header, frame.payload, frame.payloadLength);
    if (redundant)
        std::memcpy(out + header + frame.payloadLength, frame.redundant, frame.redundantLength);
    return total;
}

bool parseAudioFrame(const uint8_t* data, size_t length, AudioFrame& frame) noexcept
{
    using H = AudioLayout;
    if (length < H::plainSize || H::get<H::tag>(data) != mediaframe::audio)
        return false;
    // Filled locally and copied out at the end, so a failure halfway changes nothing for the
    // caller.
    AudioFrame parsed;
    const uint8_t flags = H::get<H::flags>(data);
    parsed.kind = flags & 3;
    H::getMembers(data, parsed);
    // Two bits can also hold kind 3, which is refused here.
    if (parsed.kind > 2 || parsed.channels < 1 || parsed.channels > 2 || parsed.frameSamples < 16 ||
        parsed.frameSamples > 2880)
        return false;
    if ((flags & 0x10) != 0)
    {
        const uint8_t lag = H::get<H::lag>(data);
        // The first check covered only 12 bytes; the primary length needs the full 14 before it
        // may be read.
        if (length < H::size || lag < 1 || lag > 3)
            return false;
        const size_t primary = H::get<H::primaryLength>(data);
        if (length < H::size + primary)
            return false;
        parsed.payload = data + H::size;
        parsed.payloadLength = primary;
        // The redundant payload is whatever follows the primary: 214 bytes with a primary of 150
        // leave 50. If nothing is left, the frame still counts and the lag stays 0.
        if (length > H::size + primary)
        {
            parsed.lag = lag;
            parsed.redundant = data + H::size + primary;
            parsed.redundantLength = length - H::size - primary;
        }
    }
    else
    {
        parsed.payload = data + H::plainSize;
        parsed.payloadLength = length - H::plainSize;
    }
    // An empty primary payload is refused with or without redundancy.
    if (parsed.payloadLength == 0)
        return false;
    // The copied pointers still refer to data, so that buffer must outlive the frame's use.
    frame = parsed;
    return true;
}

size_t buildClockPing(uint16_t pingId, uint64_t senderTimeUs,
                      uint8_t out[mediaframe::clockPingBytes]) noexcept
{
    using P = PingLayout;
    std::memset(out, 0, P::size);
    P::put<P::tag>(out, mediaframe::clockPing);
    P::put<P::pingId>(out, pingId);
    P::put<P::senderTime>(out, senderTimeUs);
    return P::size;
}

size_t buildClockPong(const uint8_t* ping, size_t length, uint64_t arrivalUs, uint64_t sendUs,
                      uint8_t out[mediaframe::clockPongBytes]) noexcept
{
    using P = PongLayout;
    if (length < PingLayout::size || PingLayout::get<PingLayout::tag>(ping) != mediaframe::clockPing)
        return 0;
    // The copy carries the ping's id, time and reserved bytes back unchanged; the tag is written
    // afterwards because the copy brings the ping's own. Bytes beyond the ping's 20 are ignored.
    std::memcpy(out, ping, PingLayout::size);
    P::put<P::tag>(out, mediaframe::clockPong);
    P::put<P::pingArrived>(out, arrivalUs);
    P::put<P::pongSent>(out, sendUs);
    return P::size;
}

bool parseClockPong(const uint8_t* data, size_t length, ClockPong& pong) noexcept
{
    // No age or order is checked here; matching the id to a ping is left to the caller.
    return readFrame<PongLayout>(data, length, PongLayout::size, mediaframe::clockPong, pong);
}

size_t buildFeedback(const FeedbackValues& values, uint8_t out[mediaframe::feedbackBytes]) noexcept
{
    using F = FeedbackLayout;
    startFrame<F>(out, mediaframe::feedback, values);
    // Clamping before the cast matters: 256 would otherwise wrap to 0 and report a queue without
    // loss.
    F::put<F::queueLoss0>(out, static_cast<uint8_t>(std::clamp(values.queueLoss[0], 0, 255)));
    F::put<F::queueLoss1>(out, static_cast<uint8_t>(std::clamp(values.queueLoss[1], 0, 255)));
    F::put<F::latePermille>(out, static_cast<uint16_t>(std::clamp(values.latePermille, 0, 1000)));
    F::put<F::maxLateRun>(out, static_cast<uint8_t>(std::clamp(values.maxLateRun, 0, 255)));
    // 0xFFFF is reserved for none, so real values stop one below it: 70000 is sent as 65534 and −1
    // as 65535.
    F::put<F::extra>(out, values.extra < 0 ? uint16_t{0xFFFF}
                                           : static_cast<uint16_t>(std::min(values.extra, 0xFFFE)));
    return F::size;
}

bool parseFeedback(const uint8_t* data, size_t length, FeedbackValues& values) noexcept
{
    using F = FeedbackLayout;
    // The last value came later: a frame that ends before it reads it as none.
    if (!readFrame<F>(data, length, F::offset<F::extra>, mediaframe::feedback, values))
        return false;
    // These fields are not bound to members in the layout, so readFrame has not filled them.
    values.queueLoss[0] = F::get<F::queueLoss0>(data);
    values.queueLoss[1] = F::get<F::queueLoss1>(data);
    values.latePermille = F::get<F::latePermille>(data);
    values.maxLateRun = F::get<F::maxLateRun>(data);
    // A frame of 16 or 17 bytes passes the check above but holds no complete last value, and so
    // yields −1.
    const uint16_t last = length >= F::size ? F::get<F::extra>(data) : uint16_t{0xFFFF};
    values.extra = last == 0xFFFF ? -1 : last;
    return true;
}

size_t buildTempo(const Timeline& timeline, uint8_t out[mediaframe::tempoBytes]) noexcept
{
    using T = TempoLayout;
    startFrame<T>(out, mediaframe::tempo, timeline);
    // Text has no fixed length, so only its 32-bit tag fits the frame.
    T::put<T::clockTag>(out, peerTag(timeline.clockOf));
    return T::size;
}

bool parseTempo(const uint8_t* data, size_t length, Timeline& timeline, uint32_t& clockTag) noexcept
{
    using T = TempoLayout;
    Timeline read;
    // Read into a local timeline, so values refused below never reach the caller's.
    if (!readFrame<T>(data, length, T::size, mediaframe::tempo, read))
        return false;
    // Both ends of the ranges are accepted; a jamBars of 3 is refused although it lies between
    // accepted values.
    if (read.rev == 0 || read.bpm < 40000 || read.bpm > 208000 || read.meter < 1 || read.meter > 7 ||
        !(read.jamBars == 0 || read.jamBars == 1 || read.jamBars == 2 || read.jamBars == 4))
        return false;
    // This replaces the whole timeline, clockOf included, so the caller has to find the owner from
    // clockTag.
    timeline = std::move(read);
    clockTag = T::get<T::clockTag>(data);
    return true;
}

} // namespace norvex::veyra
