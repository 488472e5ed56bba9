#pragma once

#include "jamroom/lib/Timeline.h"

#include <cstddef>
#include <cstdint>

namespace norvex::veyra
{

/** The media frames members exchange through the relay, each starting with 0x30 + its kind. */
namespace mediaframe
{
constexpr uint8_t audio = 0x30, clockPing = 0x31, clockPong = 0x32, feedback = 0x33, tempo = 0x34;
constexpr size_t maxAudioFrame = 1400;
/** The fixed lengths of the other frames. */
constexpr size_t clockPingBytes = 20, clockPongBytes = 36, feedbackBytes = 18, tempoBytes = 36;
} // namespace mediaframe

/** An audio frame's fields; the payload pointers point into the frame it was parsed from. */
struct AudioFrame
{
    uint8_t kind = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint16_t frameSamples = 0;
    uint8_t channels = 2;
    /** How many frames back the redundant payload lies, 1..3; 0 without one. */
    uint8_t lag = 0;
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;
    const uint8_t* redundant = nullptr;
    size_t redundantLength = 0;
};

/** Frame length, or 0 when it exceeds the capacity or 1400 bytes. Thread: any (no allocation). */
size_t buildAudioFrame(const AudioFrame& frame, uint8_t* out, size_t capacity) noexcept;
/** False for a malformed frame, of which nothing is used. Thread: any (no allocation). */
bool parseAudioFrame(const uint8_t* data, size_t length, AudioFrame& frame) noexcept;

size_t buildClockPing(uint16_t pingId, uint64_t senderTimeUs,
                      uint8_t out[mediaframe::clockPingBytes]) noexcept;
/** The pong to a ping of at least its length, or 0. Times on the answering member's clock. */
size_t buildClockPong(const uint8_t* ping, size_t length, uint64_t arrivalUs, uint64_t sendUs,
                      uint8_t out[mediaframe::clockPongBytes]) noexcept;

struct ClockPong
{
    uint16_t pingId = 0;
    uint64_t pingSentUs = 0, pingArrivedUs = 0, pongSentUs = 0;
};
bool parseClockPong(const uint8_t* data, size_t length, ClockPong& pong) noexcept;

/** What a receiver tells the sender about its stream, in the order the frame carries it. */
struct FeedbackValues
{
    uint16_t lossPermille = 0;
    uint32_t jitterUs = 0;
    uint16_t nextSeq = 0;
    /** Per arrival queue, in half-percent units; 255 when the queue received nothing. */
    int queueLoss[2] = {255, 255};
    int latePermille = 0;
    int maxLateRun = 0;
    /** The room transport's own value; −1 for none. */
    int extra = -1;
};
size_t buildFeedback(const FeedbackValues& values, uint8_t out[mediaframe::feedbackBytes]) noexcept;
bool parseFeedback(const uint8_t* data, size_t length, FeedbackValues& values) noexcept;

/** A room tempo frame; the clockOf text travels as its peer tag. */
size_t buildTempo(const Timeline& timeline, uint8_t out[mediaframe::tempoBytes]) noexcept;
/** The timeline with an empty clockOf and the sender's tag of it; false unless rev, tempo, meter and jam
    bars are acceptable. */
bool parseTempo(const uint8_t* data, size_t length, Timeline& timeline, uint32_t& clockTag) noexcept;

} // namespace norvex::veyra
