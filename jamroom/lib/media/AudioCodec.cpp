/*
 * Turns 48 kHz stereo float frames into Opus or little-endian PCM packets and back, and fills the
 * gaps when packets are lost. The encoder works on a normalised config, which fixes the frame
 * length for its lifetime, while bitrate and channel count can change between frames. MonoDetector
 * keeps a running count over successive blocks to decide when one channel is enough. The decoder
 * conceals an Opus loss with Opus itself if it can, and otherwise from a history that only decoded
 * PCM frames fill; lossCount ties the steps of one loss together.
 */
#include "jamroom/lib/media/AudioCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opus.h>

namespace norvex::veyra
{

// A quality other than 0 or 2 gets the settings of 1. The bitrate set for 2 has no effect on PCM.
CodecConfig codecOfRoomQuality(int quality) noexcept
{
    CodecConfig c;
    c.kind = quality == 2 ? CodecConfig::pcm24 : CodecConfig::opus;
    c.bitrateKbps = quality == 0 ? 64 : 192;
    c.frameMs = quality == 0 ? 10.0 : quality == 2 ? 2.5 : 5.0;
    c.lowDelay = 1;
    c.redundancy = 1;
    return c;
}

CodecConfig normaliseCodecConfig(CodecConfig config)
{
    static constexpr double lengths[] = {2.5, 5.0, 10.0, 20.0};
    double best = lengths[0];
    // The strict comparison gives a tie to the shorter length: 7.5 ms is as far from 5 as from 10
    // and becomes 5.
    for (const double length : lengths)
        if (std::abs(config.frameMs - length) < std::abs(config.frameMs - best))
            best = length;
    config.frameMs = best;
    if (config.kind == CodecConfig::pcm24)
        config.frameMs = 2.5;
    else if (config.kind == CodecConfig::pcm16)
        config.frameMs = std::min(config.frameMs, 5.0);
    config.bitrateKbps = std::clamp(config.bitrateKbps, 16, 510);
    return config;
}

int frameSamplesOf(const CodecConfig& config) noexcept
{
    return static_cast<int>(std::lround(config.frameMs * 48.0));
}

bool opusPacketHasFec(const uint8_t* packet, size_t length) noexcept
{
    if (packet == nullptr || length < 1)
        return false;
    const int configuration = packet[0] >> 3;
    if (configuration >= 16) // CELT only: no low-bit-rate redundancy
        return false;
    const unsigned char* frames[48];
    opus_int16 sizes[48];
    // An empty first frame has no flag byte, so frames[0][0] may be read only after this check.
    if (opus_packet_parse(packet, static_cast<opus_int32>(length), nullptr, frames, sizes, nullptr) <= 0 ||
        sizes[0] < 1)
        return false;
    // The first frame's first bits: a voice-activity flag per 20 ms SILK frame, then the LBRR flag, for
    // the mid channel and then for the side channel.
    const int samplesPerFrame = opus_packet_get_samples_per_frame(packet, 48000);
    // A 10 ms frame gives 480 / 960 = 0 but still has one voice-activity flag, hence the minimum
    // of 1.
    const int silkFrames = std::max(1, samplesPerFrame / 960);
    const int first = frames[0][0];
    // With one SILK frame the mid flag is bit 6 and the side flag bit 4; with three (60 ms) they
    // are bits 4 and 0.
    bool lbrr = ((first >> (7 - silkFrames)) & 1) != 0;
    if (opus_packet_get_nb_channels(packet) == 2)
        lbrr = lbrr || ((first >> (6 - 2 * silkFrames)) & 1) != 0;
    return lbrr;
}

// PCM needs no codec state and is ready at once. If Opus cannot be created, ready stays false and
// encode returns 0 for every frame.
AudioEncoder::AudioEncoder(const CodecConfig& config) : settings(normaliseCodecConfig(config))
{
    samples = frameSamplesOf(settings);
    channelCount = 2;
    if (settings.kind != CodecConfig::opus)
    {
        ready = true;
        return;
    }
    int error = 0;
    opus = opus_encoder_create(
        48000, 2, settings.lowDelay ? OPUS_APPLICATION_RESTRICTED_LOWDELAY : OPUS_APPLICATION_AUDIO, &error);
    if (opus == nullptr || error != OPUS_OK)
    {
        opus = nullptr;
        return;
    }
    opus_encoder_ctl(opus, OPUS_SET_BITRATE(settings.bitrateKbps * 1000));
    // Constant bitrate keeps the packet size steady: 64 kbps at 10 ms is 80 bytes.
    opus_encoder_ctl(opus, OPUS_SET_VBR(0));
    opus_encoder_ctl(opus, OPUS_SET_COMPLEXITY(10));
    opus_encoder_ctl(opus, OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC));
    // Opus 1.3 knows only FEC on or off; its "on" is the nearest to the newer adaptive mode.
    if (opus_encoder_ctl(opus, OPUS_SET_INBAND_FEC(2)) != OPUS_OK)
        opus_encoder_ctl(opus, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(opus, OPUS_SET_PACKET_LOSS_PERC(0));
    opus_encoder_ctl(opus, OPUS_SET_DTX(0));
    opus_encoder_ctl(opus, OPUS_SET_FORCE_CHANNELS(2));
    ready = true;
}

AudioEncoder::~AudioEncoder()
{
    if (opus != nullptr)
        opus_encoder_destroy(opus);
}

void AudioEncoder::applyBitrate()
{
    if (opus == nullptr)
        return;
    // Mono gets 60 % of the stereo rate, but at least 16 kbps: 192 becomes 115, and 20 would give
    // 12 and so becomes 16.
    const int kbps = channelCount == 1 ? std::max(16, settings.bitrateKbps * 60 / 100) : settings.bitrateKbps;
    opus_encoder_ctl(opus, OPUS_SET_BITRATE(kbps * 1000));
}

void AudioEncoder::setBitrate(int kbps)
{
    // This is the stereo rate. The mono share is derived from it each time, so going back to
    // stereo restores the full rate.
    settings.bitrateKbps = kbps;
    applyBitrate();
}

int AudioEncoder::encode(const float* stereo, uint8_t* out, int capacity, int channels)
{
    if (!ready)
        return 0;
    const bool mono = channels == 1;
    if (settings.kind == CodecConfig::opus)
    {
        if (channels != channelCount)
        {
            // channelCount has to change before applyBitrate, which reads it to choose the mono or
            // the stereo rate.
            channelCount = channels;
            opus_encoder_ctl(opus, OPUS_SET_FORCE_CHANNELS(channels));
            applyBitrate();
        }
        // Opus is always fed interleaved stereo, even when it codes one channel. 1275 bytes is the
        // largest Opus frame.
        const int written = opus_encode_float(opus, stereo, samples, out, std::min(capacity, 1275));
        return written < 1 ? 0 : written;
    }
    const int bytesPerSample = settings.kind == CodecConfig::pcm16 ? 2 : 3;
    const int count = channels * samples;
    // A frame that does not fit is refused whole, never cut: 2.5 ms of stereo PCM24 needs 120 * 2
    // * 3 = 720 bytes.
    if (capacity < count * bytesPerSample)
        return 0;
    const float scale = bytesPerSample == 2 ? 32767.0f : 8388607.0f;
    for (int i = 0; i < count; ++i)
    {
        // Mono takes the left sample of each pair. The clamp keeps the scaled value inside the
        // integer range, so a loud sample saturates instead of wrapping.
        const float sample = std::clamp(mono ? stereo[2 * i] : stereo[i], -1.0f, 1.0f);
        const long value = lrintf(sample * scale);
        // Low byte first. The unsigned conversion keeps the two's complement bits of negative
        // values: -1 in 24 bits is written as FF FF FF.
        for (int b = 0; b < bytesPerSample; ++b)
            out[i * bytesPerSample + b] = static_cast<uint8_t>(static_cast<unsigned long>(value) >> (8 * b));
    }
    return count * bytesPerSample;
}

// Measures each block by energy and by peak, then judges it by peaks in exact mode and by energy
// ratios otherwise. monoOut is written only when the result is true.
bool MonoDetector::process(const float* stereo, int frames, float* monoOut) noexcept
{
    double eL = 0.0, eR = 0.0, eD = 0.0;
    float pL = 0.0f, pR = 0.0f, pD = 0.0f;
    for (int i = 0; i < frames; ++i)
    {
        const float l = stereo[2 * i], r = stereo[2 * i + 1], d = l - r;
        eL += static_cast<double>(l) * l;
        eR += static_cast<double>(r) * r;
        eD += static_cast<double>(d) * d;
        pL = std::max(pL, std::abs(l));
        pR = std::max(pR, std::abs(r));
        pD = std::max(pD, std::abs(d));
    }
    // Just below one 24-bit step (about 1.19e-7), so in exact mode a difference of a single step
    // already counts.
    constexpr float floor = 1e-7f;
    bool leftSilent, rightSilent, differ;
    if (exact)
    {
        leftSilent = pL <= floor;
        rightSilent = pR <= floor;
        differ = pD > floor;
    }
    else
    {
        // Energies are squares: 1e-8 puts a silent side 80 dB below the other, and 1e-6 puts the
        // difference 60 dB below the sum. Two silent sides both pass, since 0 <= 0.
        leftSilent = eL <= eR * 1e-8;
        rightSilent = eR <= eL * 1e-8;
        differ = eD > (eL + eR) * 1e-6;
    }
    const float peak = std::max(pL, pR);
    const bool monoLike = peak <= floor || !differ || leftSilent || rightSilent;
    if (monoLike)
    {
        // Silence alone never starts the count: a muted stereo source stays stereo.
        if (peak > floor || mono || count > 0)
        {
            // Mono begins once 48000 frames have been counted, for example 100 blocks of 480. The
            // cap keeps the counter from overflowing on a long mono stretch.
            count = std::min(count + frames, 192000);
            if (count >= 48000)
                mono = true;
        }
    }
    else
    {
        // One block that differs ends mono at once, and that same block already goes out as
        // stereo.
        count = 0;
        mono = false;
    }
    if (!(mono && monoLike))
        return false;
    for (int i = 0; i < frames; ++i)
    {
        const float l = stereo[2 * i], r = stereo[2 * i + 1];
        // With one side silent the other is taken at full level; averaging would halve it.
        if (leftSilent && !rightSilent)
            monoOut[i] = r;
        else if (rightSilent && !leftSilent)
            monoOut[i] = l;
        else
            monoOut[i] = 0.5f * (l + r);
    }
    return true;
}

AudioDecoder::AudioDecoder()
{
    int error = 0;
    opus = opus_decoder_create(48000, 2, &error);
    if (error != OPUS_OK)
    {
        if (opus != nullptr)
            opus_decoder_destroy(opus);
        opus = nullptr;
    }
}

AudioDecoder::~AudioDecoder()
{
    if (opus != nullptr)
        opus_decoder_destroy(opus);
}

bool AudioDecoder::decode(int kind, const uint8_t* payload, size_t length, int frames, float* stereoOut,
                          int channels) noexcept
{
    // Stored before decoding, so that after a failure conceal picks the method that suits this
    // kind.
    lastKind = static_cast<uint8_t>(kind);
    bool ok = false;
    if (kind == CodecConfig::opus)
    {
        if (opus != nullptr && length > 0 &&
            opus_decode_float(opus, payload, static_cast<opus_int32>(length), stereoOut, frames, 0) == frames)
        {
            lossCount = 0;
            return true;
        }
    }
    else if (kind == CodecConfig::pcm16 || kind == CodecConfig::pcm24)
    {
        const int bytesPerSample = kind == CodecConfig::pcm16 ? 2 : 3;
        // The length has to match exactly, because a shorter payload would be read past its end:
        // 120 stereo PCM24 frames are 720 bytes.
        if (channels >= 1 && channels <= 2 &&
            length == static_cast<size_t>(frames * channels * bytesPerSample))
        {
            for (int i = 0; i < frames * channels; ++i)
            {
                const uint8_t* at = payload + i * bytesPerSample;
                float value;
                if (bytesPerSample == 2)
                    value = static_cast<float>(static_cast<int16_t>(at[0] | at[1] << 8)) * (1.0f / 32768.0f);
                else
                {
                    int32_t raw = at[0] | at[1] << 8 | at[2] << 16;
                    // Sign extension from 24 bits: FF FF FF is 16777215, less 16777216 gives -1.
                    if ((raw & 0x800000) != 0)
                        raw -= 0x1000000;
                    value = static_cast<float>(raw) * (1.0f / 8388608.0f);
                }
                if (channels == 1)
                    stereoOut[2 * i] = stereoOut[2 * i + 1] = value;
                else
                    stereoOut[i] = value;
            }
            ok = true;
        }
    }
    if (!ok)
    {
        conceal(frames, stereoOut);
        return false;
    }
    // Has to run before appendHistory and before lossCount is cleared: the concealment goes on
    // from its last position in the old history, and a lossCount of 0 would restart it.
    if (lossCount > 0 && historyCount > 1)
    {
        // The first good frame after a loss rises out of the concealment instead of jumping in.
        const int m = std::min(frames, crossfadeFrames);
        concealFromHistory(m, crossfade);
        for (int g = 1; g <= m; ++g)
        {
            // A raised cosine that never quite reaches 0 or 1; with m = 96 it passes 0.5 between g
            // = 48 and g = 49.
            const float h =
                0.5f - 0.5f * std::cos(static_cast<float>(g) * static_cast<float>(M_PI) / (m + 1));
            for (int c = 0; c < 2; ++c)
            {
                float& sample = stereoOut[2 * (g - 1) + c];
                sample = (1.0f - h) * crossfade[2 * (g - 1) + c] + h * sample;
            }
        }
    }
    appendHistory(stereoOut, frames);
    lossCount = 0;
    return true;
}

void AudioDecoder::appendHistory(const float* stereo, int frames) noexcept
{
    if (frames >= historyFrames)
    {
        std::memcpy(history, stereo + 2 * (frames - historyFrames), sizeof(history));
        historyCount = historyFrames;
        return;
    }
    // Drops just enough old frames to make room: with 480 held and 120 new, 360 are kept, moved to
    // the front and followed by the new ones. The regions can overlap, hence memmove.
    const int keep = std::min(historyCount, historyFrames - frames);
    std::memmove(history, history + 2 * (historyCount - keep), sizeof(float) * 2 * keep);
    std::memcpy(history + 2 * keep, stereo, sizeof(float) * 2 * frames);
    historyCount = keep + frames;
}

// Reads the history backwards from its end, then forwards, and so on, with a fade that runs on
// across successive lost frames. After 480 frames the output is silent until a new loss begins.
void AudioDecoder::concealFromHistory(int frames, float* stereoOut) noexcept
{
    if (historyCount <= 1)
    {
        std::fill(stereoOut, stereoOut + 2 * frames, 0.0f);
        return;
    }
    if (lossCount == 0)
    {
        // The last frame has just been played, so reading starts one before it; the turns below
        // skip the end frame for the same reason.
        position = historyCount - 2;
        direction = -1;
        fade = 0;
    }
    for (int i = 0; i < frames; ++i)
    {
        const float w =
            fade < 480 ? 0.5f * std::cos(static_cast<float>(fade) * static_cast<float>(M_PI) / 480.0f) + 0.5f
                       : 0.0f;
        stereoOut[2 * i] = history[2 * position] * w;
        stereoOut[2 * i + 1] = history[2 * position + 1] * w;
        ++fade;
        position += direction;
        if (position < 0)
        {
            direction = 1;
            position = std::min(1, historyCount - 1);
        }
        else if (position >= historyCount)
        {
            direction = -1;
            position = std::max(0, historyCount - 2);
        }
    }
}

void AudioDecoder::conceal(int frames, float* stereoOut) noexcept
{
    // A null payload asks Opus for its own concealment. If that does not yield the full frame
    // count, the history fills in.
    if (lastKind == CodecConfig::opus && opus != nullptr &&
        opus_decode_float(opus, nullptr, 0, stereoOut, frames, 0) == frames)
    {
        ++lossCount;
        return;
    }
    concealFromHistory(frames, stereoOut);
    // Counted only after the history was read, since concealFromHistory takes 0 as the start of a
    // new loss.
    ++lossCount;
}

bool AudioDecoder::hasFec(const uint8_t* payload, size_t length) const noexcept
{
    return opus != nullptr && length >= 1 && opusPacketHasFec(payload, length);
}

bool AudioDecoder::decodeFec(const uint8_t* payload, size_t length, int frames, float* stereoOut) noexcept
{
    if (!hasFec(payload, length))
        return false;
    // The final 1 selects the redundant copy of the previous frame; the packet's own frame still
    // needs a call to decode. Unlike decode, a failure here writes no concealment.
    if (opus_decode_float(opus, payload, static_cast<opus_int32>(length), stereoOut, frames, 1) != frames)
        return false;
    lastKind = CodecConfig::opus;
    lossCount = 0;
    return true;
}

void AudioDecoder::reset() noexcept
{
    if (opus != nullptr)
        opus_decoder_ctl(opus, OPUS_RESET_STATE);
    lossCount = 0;
    // With the history empty, PCM concealment is silence until new frames have been decoded.
    // lastKind is kept.
    historyCount = 0;
}

} // namespace norvex::veyra
