// The jam room's codec path beside libopus alone: the same stereo programme at 48 kHz, frame by frame,
// coded and decoded once by the library's own coder and decoder and once by libopus called directly with
// the settings the room sends with (bitrate, constant rate, complexity 10, music, in-band FEC, no DTX, two
// channels forced, the audio or restricted-low-delay application), both timed in the same loop. ours and
// the peer in µs per frame and peerRatio = ours / peer; samePackets is the share of frames whose packets
// came out byte for byte the same. The send-frame case times the whole send side (mono check, coding,
// the frame around the payload, the previous payload kept as redundancy) and the decoding of its payload.
#include <benchmark/benchmark.h>

#include "jamroom/lib/media/AudioCodec.h"
#include "jamroom/lib/media/FrameEncoder.h"
#include "jamroom/lib/media/MediaFrames.h"

#include <opus.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using norvex::veyra::CodecConfig;

constexpr int rate = 48000;

/** Eight seconds of a stereo programme (two detuned tones with a slow swell and a little noise), wide
    enough that the send side never takes it for mono. */
const std::vector<float>& programme()
{
    static const std::vector<float> samples = []
    {
        std::vector<float> s(size_t(2 * 8 * rate));
        std::mt19937 random(11);
        std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
        for (int i = 0; i < 8 * rate; ++i)
        {
            const double t = double(i) / rate;
            const double swell = 0.35 + 0.25 * std::sin(2.0 * M_PI * 0.3 * t);
            s[size_t(2 * i)] = float(swell * std::sin(2.0 * M_PI * 220.0 * t)) + noise(random);
            s[size_t(2 * i + 1)] = float(swell * std::sin(2.0 * M_PI * 331.0 * t + 0.7)) + noise(random);
        }
        return s;
    }();
    return samples;
}

/** The programme handed out frame by frame, round and round. */
struct FrameSource
{
    explicit FrameSource(int frameSamples)
        : n(frameSamples), count(int(programme().size() / 2) / frameSamples)
    {
    }

    const float* next()
    {
        const float* frame = programme().data() + size_t(2 * n) * size_t(at);
        at = (at + 1) % count;
        return frame;
    }

    int n, count, at = 0;
};

/** libopus set up the way the room's sender sets up its coder. */
struct PeerCodec
{
    OpusEncoder* encoder = nullptr;
    OpusDecoder* decoder = nullptr;

    PeerCodec(int bitrateKbps, bool lowDelay)
    {
        int error = 0;
        encoder = opus_encoder_create(
            rate, 2, lowDelay ? OPUS_APPLICATION_RESTRICTED_LOWDELAY : OPUS_APPLICATION_AUDIO, &error);
        decoder = opus_decoder_create(rate, 2, &error);
        if (encoder == nullptr)
            return;
        opus_encoder_ctl(encoder, OPUS_SET_BITRATE(bitrateKbps * 1000));
        opus_encoder_ctl(encoder, OPUS_SET_VBR(0));
        opus_encoder_ctl(encoder, OPUS_SET_COMPLEXITY(10));
        opus_encoder_ctl(encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC));
        if (opus_encoder_ctl(encoder, OPUS_SET_INBAND_FEC(2)) != OPUS_OK)
            opus_encoder_ctl(encoder, OPUS_SET_INBAND_FEC(1));
        opus_encoder_ctl(encoder, OPUS_SET_PACKET_LOSS_PERC(0));
        opus_encoder_ctl(encoder, OPUS_SET_DTX(0));
        opus_encoder_ctl(encoder, OPUS_SET_FORCE_CHANNELS(2));
    }
    ~PeerCodec()
    {
        if (encoder != nullptr)
            opus_encoder_destroy(encoder);
        if (decoder != nullptr)
            opus_decoder_destroy(decoder);
    }
    bool ready() const { return encoder != nullptr && decoder != nullptr; }

    /** Codes one frame into packet and decodes it into out; the packet's length. */
    int run(const float* frame, int n)
    {
        out.resize(size_t(2 * n));
        const int length = opus_encode_float(encoder, frame, n, packet.data(), 1275);
        benchmark::DoNotOptimize(opus_decode_float(decoder, packet.data(), length, out.data(), n, 0));
        benchmark::DoNotOptimize(out.data());
        return length;
    }

    std::vector<uint8_t> packet = std::vector<uint8_t>(1400);
    std::vector<float> out;
};

CodecConfig configOf(const benchmark::State& state)
{
    CodecConfig config;
    config.kind = CodecConfig::opus;
    config.frameMs = double(state.range(0)) / 48.0;
    config.bitrateKbps = int(state.range(1));
    config.lowDelay = uint8_t(state.range(2));
    return config;
}

std::string labelOf(const CodecConfig& config, const char* what)
{
    return std::string("libopus alone") + what + ", " + std::to_string(int(config.frameMs * 48.0)) +
           " frames, " + std::to_string(config.bitrateKbps) + " kbps" +
           (config.lowDelay ? ", low delay" : "");
}

struct Times
{
    double ours = 0.0, peer = 0.0;
    int64_t frames = 0, same = 0;

    /** Times one frame of each; which runs first alternates, so neither always meets the frame cold. */
    template <typename Ours, typename Peer> void run(Ours&& runOurs, Peer&& runPeer)
    {
        const auto timed = [](auto&& work)
        {
            const auto t0 = Clock::now();
            work();
            return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        };
        if (frames % 2 == 0)
        {
            ours += timed(runOurs);
            peer += timed(runPeer);
        }
        else
        {
            peer += timed(runPeer);
            ours += timed(runOurs);
        }
        ++frames;
    }

    void report(benchmark::State& state) const
    {
        if (frames < 1)
            return;
        state.counters["ours_us_per_frame"] = ours / double(frames);
        state.counters["peer_us_per_frame"] = peer / double(frames);
        state.counters["peerRatio"] = peer > 0.0 ? ours / peer : 0.0;
        state.counters["samePackets"] = double(same) / double(frames);
    }
};

void BM_JamCodecVsLibopus(benchmark::State& state)
{
    const CodecConfig config = configOf(state);
    norvex::veyra::AudioEncoder encoder(config);
    norvex::veyra::AudioDecoder decoder;
    PeerCodec peer(config.bitrateKbps, config.lowDelay != 0);
    if (!encoder.isReady() || !peer.ready())
    {
        state.SkipWithError("Opus did not start");
        return;
    }
    const int n = encoder.frameSamples();
    FrameSource frames(n);
    std::vector<uint8_t> ourPacket(1400);
    std::vector<float> ourOut(size_t(2 * n));
    Times times;
    for (auto _ : state)
    {
        const float* frame = frames.next();
        int ours = 0, theirs = 0;
        times.run(
            [&]
            {
                ours = encoder.encode(frame, ourPacket.data(), int(ourPacket.size()), 2);
                decoder.decode(CodecConfig::opus, ourPacket.data(), size_t(ours), n, ourOut.data(), 2);
            },
            [&] { theirs = peer.run(frame, n); });
        benchmark::DoNotOptimize(ourOut.data());
        times.same += ours == theirs && std::memcmp(ourPacket.data(), peer.packet.data(), size_t(ours)) == 0;
    }
    times.report(state);
    state.SetLabel(labelOf(config, ""));
}

void BM_JamSendFrameVsLibopus(benchmark::State& state)
{
    CodecConfig config = configOf(state);
    config.redundancy = 1;
    norvex::veyra::FrameEncoder sender(config);
    norvex::veyra::AudioDecoder decoder;
    PeerCodec peer(config.bitrateKbps, config.lowDelay != 0);
    if (!peer.ready())
    {
        state.SkipWithError("Opus did not start");
        return;
    }
    const int n = sender.frameSamples();
    FrameSource frames(n);
    std::vector<uint8_t> ourFrame(norvex::veyra::mediaframe::maxAudioFrame);
    std::vector<float> ourOut(size_t(2 * n));
    Times times;
    for (auto _ : state)
    {
        const float* frame = frames.next();
        norvex::veyra::AudioFrame parsed;
        int theirs = 0;
        times.run(
            [&]
            {
                const size_t length = sender.encodeFrame(frame, ourFrame.data(), ourFrame.size());
                if (length > 0 && norvex::veyra::parseAudioFrame(ourFrame.data(), length, parsed))
                    decoder.decode(parsed.kind, parsed.payload, parsed.payloadLength, n, ourOut.data(),
                                   parsed.channels);
            },
            [&] { theirs = peer.run(frame, n); });
        benchmark::DoNotOptimize(ourOut.data());
        times.same += parsed.payloadLength == size_t(theirs) &&
                      std::memcmp(parsed.payload, peer.packet.data(), size_t(theirs)) == 0;
    }
    times.report(state);
    state.SetLabel(labelOf(config, sender.redundancyEnabled() ? ", ours also frames and keeps redundancy"
                                                              : ", ours also frames the packet"));
}

// Frame samples, kbps, restricted low delay: the room's 2.5 ms low-delay frame, its 10 ms default and 20 ms.
void codecCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"frames", "kbps", "lowDelay"});
    b->Args({120, 128, 1})->Args({480, 128, 0})->Args({960, 96, 0});
    b->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(BM_JamCodecVsLibopus)->Apply(codecCases);
BENCHMARK(BM_JamSendFrameVsLibopus)->Apply(codecCases);
