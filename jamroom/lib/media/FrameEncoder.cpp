/*
 * Turns each block of interleaved stereo floats into one finished audio frame. A block passes
 * through the mono detector and the codec, and buildAudioFrame then adds the header and, where
 * allowed, the previous payload. The number, timestamp and kept payload advance only after a frame
 * was built, and reconfigure leaves the first two running.
 */
#include "jamroom/lib/media/FrameEncoder.h"

#include "jamroom/lib/media/MediaFrames.h"

#include <cmath>

namespace norvex::veyra
{

FrameEncoder::FrameEncoder(const CodecConfig& config)
    : settings(normaliseCodecConfig(config)), encoder(std::make_unique<AudioEncoder>(settings)),
      payload(mediaframe::maxAudioFrame), previous(mediaframe::maxAudioFrame)
{
    mono.reset(settings.kind != CodecConfig::opus);
    redundancy = settings.redundancy != 0 && fitsRedundancy(settings);
}

bool FrameEncoder::fitsRedundancy(const CodecConfig& config)
{
    const CodecConfig c = normaliseCodecConfig(config);
    if (c.kind == CodecConfig::opus)
        return static_cast<int>(std::ceil(c.bitrateKbps * c.frameMs / 8.0)) * 2 + 20 <= 1300;
    // Bytes per stereo sample pair. With pcm16, 120 samples give 120 * 4 * 2 + 14 = 974 and fit,
    // while 240 give 1934 and do not.
    const int bytes = c.kind == CodecConfig::pcm16 ? 4 : 6;
    return frameSamplesOf(c) * bytes * 2 + 14 <= 1300;
}

void FrameEncoder::reconfigure(const CodecConfig& config)
{
    const CodecConfig next = normaliseCodecConfig(config);
    const bool opusToPcm = (next.kind == CodecConfig::opus) != (settings.kind == CodecConfig::opus);
    // The kept payload belongs to the old codec setup, so it is dropped together with the encoder.
    if (next.kind != settings.kind || frameSamplesOf(next) != frameSamplesOf(settings) ||
        next.lowDelay != settings.lowDelay)
    {
        encoder = std::make_unique<AudioEncoder>(next);
        havePrevious = false;
    }
    else if (next.bitrateKbps != settings.bitrateKbps)
        encoder->setBitrate(next.bitrateKbps);
    if (opusToPcm)
        mono.reset(next.kind != CodecConfig::opus);
    settings = next;
    redundancy = settings.redundancy != 0 && fitsRedundancy(settings);
}

size_t FrameEncoder::encodeFrame(const float* stereo, uint8_t* out, size_t capacity)
{
    const int samples = encoder->frameSamples();
    if (scratch.size() < static_cast<size_t>(2 * samples))
        scratch.resize(static_cast<size_t>(2 * samples));
    const float* input = stereo;
    int channels = 2;
    if (mono.process(stereo, samples, scratch.data()))
    {
        // Spread from the back so the mono samples are read before they are overwritten.
        for (int i = samples - 1; i >= 0; --i)
            scratch[2 * i] = scratch[2 * i + 1] = scratch[i];
        input = scratch.data();
        channels = 1;
    }
    const int written = encoder->encode(input, payload.data(), static_cast<int>(payload.size()), channels);
    // Leaving here keeps the sequence and timestamp, so a failed block makes no gap in the
    // numbering.
    if (written <= 0)
        return 0;
    AudioFrame frame;
    frame.kind = static_cast<uint8_t>(settings.kind);
    frame.sequence = nextSequence;
    frame.timestamp = timestamp;
    frame.frameSamples = static_cast<uint16_t>(samples);
    frame.channels = static_cast<uint8_t>(channels);
    frame.payload = payload.data();
    frame.payloadLength = static_cast<size_t>(written);
    // One header describes both payloads, so the previous one must share this frame's kind and
    // channel count.
    if (redundancy && havePrevious && previousKind == settings.kind && previousChannels == channels)
    {
        frame.redundant = previous.data();
        frame.redundantLength = lastPayload;
        frame.lag = 1;
    }
    size_t length = buildAudioFrame(frame, out, capacity);
    // Payloads of 800 and 700 bytes need 1514 with the header and are refused above 1400; the
    // primary alone takes 812 and still goes out.
    if (length == 0 && frame.redundant != nullptr)
    {
        frame.redundant = nullptr;
        frame.redundantLength = 0;
        frame.lag = 0;
        length = buildAudioFrame(frame, out, capacity);
    }
    if (length == 0)
        return 0;
    std::copy(payload.begin(), payload.begin() + written, previous.begin());
    lastPayload = static_cast<size_t>(written);
    previousKind = settings.kind;
    previousChannels = channels;
    havePrevious = true;
    // Wraps from 65535 to 0.
    ++nextSequence;
    timestamp += static_cast<uint32_t>(samples);
    ++sent;
    return length;
}

} // namespace norvex::veyra
