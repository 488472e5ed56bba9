#pragma once

#include <cstddef>
#include <cstdint>

struct OpusEncoder;
struct OpusDecoder;

namespace norvex::veyra
{

/** What the room transport asks of the send codec. */
struct CodecConfig
{
    static constexpr int32_t opus = 0, pcm16 = 1, pcm24 = 2;

    int32_t kind = opus;
    int32_t bitrateKbps = 128;
    double frameMs = 10.0;
    /** Opus restricted-low-delay instead of the audio application. */
    uint8_t lowDelay = 0;
    /** Send the previous frame again inside each frame. */
    uint8_t redundancy = 0;
};

/** The send codec of a room quality: 0 standard (Opus 64 kbps, 10 ms), 1 high (Opus 192 kbps, 5 ms),
    2 lossless (PCM24, 2.5 ms); each with low delay and the previous frame sent again. */
CodecConfig codecOfRoomQuality(int quality) noexcept;

/** A frame length of 2.5, 5, 10 or 20 ms (PCM24 always 2.5, PCM16 at most 5) and 16..510 kbps. */
CodecConfig normaliseCodecConfig(CodecConfig config);

/** Frames per packet at 48 kHz of a normalised config: 120, 240, 480 or 960. */
int frameSamplesOf(const CodecConfig& config) noexcept;

/** True when the Opus packet carries in-band FEC (a SILK or hybrid packet with an LBRR flag set). */
bool opusPacketHasFec(const uint8_t* packet, size_t length) noexcept;

/** The send side's coder of one frame: Opus, or raw 16-bit or 24-bit PCM. */
class AudioEncoder
{
public:
    explicit AudioEncoder(const CodecConfig& config);
    ~AudioEncoder();

    /** Codes frameSamples() interleaved stereo frames; channels 1 says both halves carry the same mono
        signal. Bytes written, 0 on failure. Thread: the send thread (no allocation). */
    int encode(const float* stereo, uint8_t* out, int capacity, int channels);
    void setBitrate(int kbps);

    bool isReady() const noexcept { return ready; }
    int frameSamples() const noexcept { return samples; }
    int channels() const noexcept { return channelCount; }
    const CodecConfig& config() const noexcept { return settings; }

    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

private:
    void applyBitrate();

    CodecConfig settings;
    int samples = 480;
    int channelCount = 2;
    bool ready = false;
    OpusEncoder* opus = nullptr;
};

/** Tells when a stereo source carries one mono signal for a second on end, so it is sent as mono. */
class MonoDetector
{
public:
    /** True when monoOut (frames samples) holds the mono signal to send. Thread: the send thread. */
    bool process(const float* stereo, int frames, float* monoOut) noexcept;
    /** Forgets the mono state; exact for PCM, where any difference counts. */
    void reset(bool exactMode) noexcept
    {
        exact = exactMode;
        mono = false;
        count = 0;
    }

    bool exact = false;
    bool mono = false;
    int32_t count = 0;
};

/** One remote member's decoder: Opus with its own concealment and FEC, PCM with a history that is read
    back and forth, fading out over 10 ms, when frames are lost. */
class AudioDecoder
{
public:
    AudioDecoder();
    ~AudioDecoder();

    /** Decodes a payload of the kind into frames interleaved stereo frames; false when it could not be
        decoded and the output holds concealment. Thread: audio (no locks, no allocation). */
    bool decode(int kind, const uint8_t* payload, size_t length, int frames, float* stereoOut,
                int channels) noexcept;
    /** Writes frames of concealment. Thread: audio (no locks, no allocation). */
    void conceal(int frames, float* stereoOut) noexcept;
    /** Decodes the previous frame from the in-band FEC of this Opus packet. Thread: audio (no locks, no
        allocation). */
    bool decodeFec(const uint8_t* payload, size_t length, int frames, float* stereoOut) noexcept;
    bool hasFec(const uint8_t* payload, size_t length) const noexcept;
    void reset() noexcept;

    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

private:
    static constexpr int historyFrames = 480, crossfadeFrames = 96;

    void concealFromHistory(int frames, float* stereoOut) noexcept;
    void appendHistory(const float* stereo, int frames) noexcept;

    OpusDecoder* opus = nullptr;
    uint8_t lastKind = 0;
    int32_t lossCount = 0;
    float history[historyFrames * 2] = {};
    int historyCount = 0;
    float crossfade[crossfadeFrames * 2] = {};
    int position = 0, direction = -1, fade = 0;
};

} // namespace norvex::veyra
