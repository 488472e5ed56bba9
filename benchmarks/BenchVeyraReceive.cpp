// The jam room's receive buffer: one member's stream arriving over a simulated network (a base delay, a
// seeded random jitter that reorders frames when it is longer than a frame, lost and duplicated frames)
// and played out in 128-frame blocks at 48 kHz. One iteration is one block: the frames arriving in it
// pushed, then the block pulled (reordering, waiting, FEC or redundancy, concealment, decoding and the
// drift-following resampler). The sender's coding is not timed. us_per_block is the push and pull time
// of a block; coreShare is that time over the block's own 2.67 ms. No Debian package does the same work
// (a jitter buffer over this frame format), so the case has no peer.
#include <benchmark/benchmark.h>

#include "jamroom/lib/media/FrameEncoder.h"
#include "jamroom/lib/media/ReceiveBuffer.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using norvex::veyra::CodecConfig;

constexpr int block = 128;
constexpr double rate = 48000.0;
constexpr double blockUs = block * 1e6 / rate;

/** The sending member and the network between it and the receive buffer, in simulated time. */
class Stream
{
public:
    Stream(const CodecConfig& codec, double jitterMs, double lossRate, uint32_t seed)
        : encoder(codec), jitter(jitterMs), loss(lossRate), random(seed)
    {
        stereo.resize(size_t(2 * encoder.frameSamples()));
        bytes.resize(1400);
    }

    /** Codes and sends every frame the sender's clock reaches by the time until (µs). */
    void sendUntil(double until)
    {
        const int n = encoder.frameSamples();
        const double frameUs = n * 1e6 / 48000.0;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        while (double(sent) * frameUs <= until)
        {
            for (int i = 0; i < n; ++i)
            {
                const double t = double(phase + i) / 48000.0;
                stereo[size_t(2 * i)] = float(0.4 * std::sin(2.0 * M_PI * 220.0 * t));
                stereo[size_t(2 * i + 1)] = float(0.3 * std::sin(2.0 * M_PI * 331.0 * t));
            }
            phase += n;
            const size_t length = encoder.encodeFrame(stereo.data(), bytes.data(), bytes.size());
            const double arrival = double(sent) * frameUs + 20'000.0 + unit(random) * jitter * 1000.0;
            ++sent;
            if (length == 0 || unit(random) < loss)
                continue;
            std::vector<uint8_t> packet(bytes.begin(), bytes.begin() + long(length));
            if (unit(random) < 0.01)
                inFlight.emplace(arrival + unit(random) * 5000.0 + 1.0, packet);
            inFlight.emplace(arrival, std::move(packet));
        }
    }

    std::multimap<double, std::vector<uint8_t>> inFlight;

private:
    norvex::veyra::FrameEncoder encoder;
    double jitter, loss;
    std::mt19937 random;
    std::vector<float> stereo;
    std::vector<uint8_t> bytes;
    int64_t sent = 0, phase = 0;
};

void BM_JamReceiveBuffer(benchmark::State& state)
{
    CodecConfig codec;
    codec.kind = int32_t(state.range(0));
    codec.frameMs = double(state.range(1)) / 48.0;
    codec.redundancy = 1;
    codec.lowDelay = codec.frameMs < 5.0;
    const double jitterMs = double(state.range(2));
    const double lossRate = double(state.range(3)) / 100.0;
    Stream stream(codec, jitterMs, lossRate, 5);
    auto buffer = std::make_unique<norvex::veyra::ReceiveBuffer>();
    buffer->setOutputRate(rate);
    std::vector<float> out(size_t(2 * block));
    double now = 0.0, timed = 0.0;
    int64_t blocks = 0;
    const auto step = [&](bool measure)
    {
        stream.sendUntil(now + 100'000.0);
        const auto t0 = Clock::now();
        while (!stream.inFlight.empty() && stream.inFlight.begin()->first <= now)
        {
            const auto& [arrival, packet] = *stream.inFlight.begin();
            buffer->push(0, packet.data(), packet.size(), int64_t(arrival));
            stream.inFlight.erase(stream.inFlight.begin());
        }
        buffer->pull(out.data(), block);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(out.data());
        now += blockUs;
        if (measure)
            timed += std::chrono::duration<double, std::micro>(t1 - t0).count();
        return std::chrono::duration<double>(t1 - t0).count();
    };
    // Two seconds first, so the buffer has found its level and the frames are playing.
    for (int b = 0; b < int(2e6 / blockUs); ++b)
        step(false);
    for (auto _ : state)
    {
        state.SetIterationTime(step(true));
        ++blocks;
    }
    if (blocks < 1)
        return;
    const auto stats = buffer->statistics();
    state.counters["us_per_block"] = timed / double(blocks);
    state.counters["coreShare"] = timed / double(blocks) / blockUs;
    state.counters["concealedPercent"] = stats.concealedPercent;
    state.counters["late"] = double(stats.late);
    // Frames the redundant copy or FEC brought back: the loss path is exercised, not only the calm one.
    state.counters["recovered"] = double(stats.recovered + stats.fecRecovered);
    state.counters["playing"] = stats.playing ? 1.0 : 0.0;
    state.SetLabel(std::string(codec.kind == CodecConfig::opus ? "Opus" : "PCM16") + ", jitter " +
                   std::to_string(int(jitterMs)) + " ms, loss " + std::to_string(int(state.range(3))) +
                   " %, no Debian peer");
}
} // namespace

// Kind, frame samples, jitter (ms), loss (%): the room's 10 ms Opus default on a calm and on a rough
// path (frames reordered and lost), its 2.5 ms low-delay Opus and 2.5 ms PCM16 with redundancy.
BENCHMARK(BM_JamReceiveBuffer)
    ->ArgNames({"kind", "frames", "jitterMs", "lossPct"})
    ->Args({CodecConfig::opus, 480, 2, 0})
    ->Args({CodecConfig::opus, 480, 25, 5})
    ->Args({CodecConfig::opus, 120, 6, 2})
    ->Args({CodecConfig::pcm16, 120, 6, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
