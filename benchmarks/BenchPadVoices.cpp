// The sample pads' voices: a kit with 16 or 64 pads sounding at once, rendered into the pad bus in
// 128-frame blocks at 48 kHz. One iteration is one block of SamplePads::render. The samples are 48 kHz
// (read at the device rate) or 44.1 kHz (resampled on the fly); held voices play their four-second samples
// one-shot to the end and start again, retriggered voices restart every 16 blocks, as in a drum roll, so
// each restart fades the old note out under the new one. us_per_block is the time of a block, ns_per_voice
// a sounding voice's share of a frame and coreShare the block's time over its own 2.67 ms. The pads have
// no loop mode (a voice always stops at its end point). No Debian package does the same work (64 trimmed,
// choke-grouped one-shot voices), so the case has no peer. With 0 voices the kit is idle: no pad holds a
// sample or sounds, the pad step of an idle mixer.
#include <benchmark/benchmark.h>

#include "pads/SamplePads.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int block = 128, distinctSamples = 16;
constexpr double rate = 48000.0, blockUs = block * 1e6 / rate;

/** Four seconds of a decaying stereo tone with noise, at the rate, different for each number. */
std::shared_ptr<const PadSample> padSample(int number, double sampleRate)
{
    auto s = std::make_shared<PadSample>();
    s->sampleRate = sampleRate;
    s->length = int(4.0 * sampleRate);
    s->left.resize(size_t(s->length));
    s->right.resize(size_t(s->length));
    std::mt19937 random(unsigned(number + 1));
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    const double frequency = 110.0 * (1.0 + number * 0.25);
    for (int i = 0; i < s->length; ++i)
    {
        const double t = i / sampleRate;
        const auto decay = float(std::exp(-1.5 * t));
        s->left[size_t(i)] = decay * (float(0.7 * std::sin(2.0 * M_PI * frequency * t)) + noise(random));
        s->right[size_t(i)] =
            decay * (float(0.7 * std::sin(2.0 * M_PI * frequency * 1.01 * t)) + noise(random));
    }
    s->normGain = 1.2f;
    s->serial = juce::uint64(100 + number);
    return s;
}

void BM_PadVoices(benchmark::State& state)
{
    const auto voices = int(state.range(0));
    const bool resampled = state.range(1) != 0;
    const bool retriggered = state.range(2) != 0;
    auto pads = std::make_unique<SamplePads>();
    pads->setSampleRate(rate);
    std::vector<std::shared_ptr<const PadSample>> samples;
    for (int k = 0; k < distinctSamples; ++k)
        samples.push_back(padSample(k, resampled ? 44100.0 : rate));
    for (int p = 0; p < voices; ++p)
    {
        pads->swapSample(p, samples[size_t(p % distinctSamples)]);
        pads->setPadGainDb(p, 20.0f * std::log10(0.25f));
    }
    std::vector<float> left(block, 0.0f), right(block, 0.0f);
    // The voices start one by one over the first blocks, so their fades and ends fall in different blocks.
    int64_t n = 0;
    const auto play = [&]
    {
        for (int p = 0; p < voices; ++p)
        {
            const bool due = retriggered ? (n + p) % 16 == 0 : !pads->pad(p).playing.load();
            if (due && n >= p)
                pads->trigger(p, 0.8f);
        }
        const auto t0 = Clock::now();
        pads->render(left.data(), right.data(), block, rate);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        ++n;
        return std::chrono::duration<double, std::micro>(t1 - t0).count();
    };
    for (int b = 0; b < 2 * SamplePads::numPads; ++b)
        play();
    double timed = 0.0;
    int64_t blocks = 0, sounding = 0;
    for (auto _ : state)
    {
        const double us = play();
        state.SetIterationTime(us / 1e6);
        timed += us;
        ++blocks;
        for (int p = 0; p < voices; ++p)
            sounding += pads->pad(p).playing.load() ? 1 : 0;
    }
    if (blocks < 1)
        return;
    state.counters["us_per_block"] = timed / double(blocks);
    state.counters["ns_per_voice"] = sounding > 0 ? 1000.0 * timed / (double(sounding) * block) : 0.0;
    state.counters["coreShare"] = timed / double(blocks) / blockUs;
    state.counters["voices_sounding"] = double(sounding) / double(blocks);
    state.SetLabel(std::to_string(voices) + (retriggered ? " retriggered" : " held") + " voices, " +
                   (resampled ? "44.1 kHz resampled" : "48 kHz") + ", no Debian peer");
}
} // namespace

// Voices, resampled, retriggered.
BENCHMARK(BM_PadVoices)
    ->ArgNames({"voices", "resampled", "retriggered"})
    ->ArgsProduct({{16, 64}, {0, 1}, {0, 1}})
    ->Args({0, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
