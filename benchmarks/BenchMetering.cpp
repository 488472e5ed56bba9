// The metering and cleanup effects on a stereo 128-sample block at 48 kHz, reported as nanoseconds per
// sample (frame). The "VsPeer" cases time each side by side with the closest LV2 plug-in Debian ships
// (SideBySide.h); the Feedback Killer and the Tempo Detector have none among the peer packages (no
// automatic feedback notcher, no tempo tracker on audio) and are timed alone.
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/FeedbackKiller.h"
#include "effects/dynamics-eq/HumRemover.h"
#include "effects/dynamics-eq/LoudnessTarget.h"
#include "effects/time-pitch-colour/Meter.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "effects/time-pitch-colour/Spectrum.h"
#include "effects/time-pitch-colour/TempoDetect.h"
#include "effects/time-pitch-colour/VuMeter.h"

#include "SideBySide.h"

#include <ebur128.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

/** Programme-like input: a kick-like pulse every half second over a tone with a little noise, with a
    50 Hz hum, so every effect has something to find. */
struct Input
{
    std::vector<float> left = std::vector<float>(block * 750), right = left;
    std::vector<float> workLeft = std::vector<float>(block), workRight = workLeft;
    int position = 0;

    Input()
    {
        uint32_t x = 1;
        for (size_t i = 0; i < left.size(); ++i)
        {
            x = x * 1664525u + 1013904223u;
            const double t = (double) i / rate;
            const double pulse = std::exp(-std::fmod(t, 0.5) / 0.05) * std::sin(2.0 * 3.14159265 * 60.0 * t);
            const double v = 0.3 * pulse + 0.1 * std::sin(2.0 * 3.14159265 * 440.0 * t) +
                             0.02 * std::sin(2.0 * 3.14159265 * 50.0 * t) +
                             0.01 * ((double) (x >> 8) / 8388608.0 - 1.0);
            left[i] = (float) v;
            right[i] = (float) (0.9 * v);
        }
    }

    void next()
    {
        std::copy_n(left.begin() + position, block, workLeft.begin());
        std::copy_n(right.begin() + position, block, workRight.begin());
        position = (position + block) % (int) left.size();
    }
};

template <typename Effect> void runEffect(benchmark::State& state)
{
    Effect fx;
    fx.prepare(rate, block);
    Input in;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        in.next();
        fx.run(in.workLeft.data(), in.workRight.data(), nullptr, nullptr, block);
        benchmark::DoNotOptimize(in.workLeft.data());
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double samples = (double) state.iterations() * block;
    state.counters["ns_per_sample"] = samples > 0 ? ns / samples : 0.0;
}

using SideBySide::at;
using SideBySide::configured;
using SideBySide::lsp;
using SideBySide::sideBySide;
using SideBySide::x42;

/** libebur128 doing the suite's measuring: momentary, short-term, gated integrated loudness, loudness
    range and true peak, the readings taken every 100 ms (the range every second) as the suite
    publishes them. */
SideBySide::LocalPeer libebur128AsTheSuite()
{
    using State = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;
    auto meter = std::make_shared<State>(ebur128_init(2, (unsigned long) rate,
                                                      EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I |
                                                          EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK |
                                                          EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_HISTOGRAM),
                                         [](ebur128_state* s) { ebur128_destroy(&s); });
    auto interleaved = std::make_shared<std::vector<float>>();
    auto frames = std::make_shared<long>(0);
    return {"libebur128 M+S+I+LRA+true peak", [meter, interleaved, frames](juce::AudioBuffer<float>& b)
            {
                const int n = b.getNumSamples();
                interleaved->resize((size_t) (2 * n));
                const float* l = b.getReadPointer(0);
                const float* r = b.getReadPointer(1);
                for (int i = 0; i < n; ++i)
                {
                    (*interleaved)[(size_t) (2 * i)] = l[i];
                    (*interleaved)[(size_t) (2 * i + 1)] = r[i];
                }
                ebur128_add_frames_float(meter->get(), interleaved->data(), (size_t) n);
                const long tenth = (long) rate / 10;
                const long before = *frames;
                *frames += n;
                if (before / tenth != *frames / tenth)
                {
                    double value = 0.0;
                    ebur128_loudness_momentary(meter->get(), &value);
                    ebur128_loudness_shortterm(meter->get(), &value);
                    ebur128_loudness_global(meter->get(), &value);
                    ebur128_true_peak(meter->get(), 0, &value);
                    ebur128_true_peak(meter->get(), 1, &value);
                    if (before / (10 * tenth) != *frames / (10 * tenth))
                        ebur128_loudness_range(meter->get(), &value);
                    benchmark::DoNotOptimize(value);
                }
            }};
}

// The suite measures loudness, range and true peak (besides RMS, crest and correlation): the peer
// doing that work is libebur128 with the same readings. The nearest plug-in measures loudness
// without true peak (BM_MeterSuiteVsLoudnessOnly).
void BM_MeterSuiteVsPeer(benchmark::State& state)
{
    SideBySide::sideBySideAll(state, configured<MeterSuite>({}), {}, {libebur128AsTheSuite()});
}

void BM_MeterSuiteVsLoudnessOnly(benchmark::State& state)
{
    sideBySide(state, configured<MeterSuite>({}),
               {at(x42, "meters#EBUr128"),
                {},
                "the peer measures loudness only; ours adds true peak, RMS, crest, correlation"});
}

void BM_MeterVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Meter>({}), {at(x42, "meters#TPnRMSstereo"), {}});
}

void BM_VuMeterVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<VuMeter>({}), {at(x42, "meters#VUstereo"), {}});
}

// Both channels analysed by the peer, as ours analyses the pair. Ours only fills its rings on the audio
// thread and transforms on the display's tick (BM_SpectrumEditorAnalyser); the peer transforms in its
// run call, so the two do different work and the label says so.
void BM_SpectrumVsPeer(benchmark::State& state)
{
    sideBySide(
        state, configured<Spectrum>({}),
        {at(lsp, "spectrum_analyzer_x2"),
         {{"on_1", 1}},
         "ours fills its rings only (its transform runs on the display's tick); the peer runs its FFT"});
}

/** The Loudness Target's work from parts that exist: libebur128's momentary and short-term loudness read
    every 100 ms, a gain, and juce::dsp's peak limiter at the default ceiling with an 80 ms release. */
SideBySide::LocalPeer meterGainAndLimiter()
{
    using State = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;
    struct Parts
    {
        State meter{ebur128_init(2, (unsigned long) rate, EBUR128_MODE_S),
                    [](ebur128_state* s) { ebur128_destroy(&s); }};
        juce::dsp::Limiter<float> limiter;
        std::vector<float> interleaved;
        long frames = 0;
        float gain = 1.0f;
    };
    auto parts = std::make_shared<Parts>();
    parts->limiter.setThreshold(-1.0f);
    parts->limiter.setRelease(80.0f);
    parts->limiter.prepare({rate, (juce::uint32) BenchInput::block, 2});
    return {"libebur128 M+S, gain and juce::dsp::Limiter (sample peak)", [parts](juce::AudioBuffer<float>& b)
            {
                const int n = b.getNumSamples();
                parts->interleaved.resize((size_t) (2 * n));
                const float* l = b.getReadPointer(0);
                const float* r = b.getReadPointer(1);
                for (int i = 0; i < n; ++i)
                {
                    parts->interleaved[(size_t) (2 * i)] = l[i];
                    parts->interleaved[(size_t) (2 * i + 1)] = r[i];
                }
                ebur128_add_frames_float(parts->meter.get(), parts->interleaved.data(), (size_t) n);
                const long tenth = (long) rate / 10;
                const long before = parts->frames;
                parts->frames += n;
                if (before / tenth != parts->frames / tenth)
                {
                    double momentary = -70.0, shortTerm = -70.0;
                    ebur128_loudness_momentary(parts->meter.get(), &momentary);
                    ebur128_loudness_shortterm(parts->meter.get(), &shortTerm);
                    if (std::isfinite(shortTerm))
                        parts->gain = juce::Decibels::decibelsToGain(
                            (float) juce::jlimit(-12.0, 12.0, -16.0 - shortTerm));
                }
                b.applyGain(parts->gain);
                juce::dsp::AudioBlock<float> block(b);
                parts->limiter.process(juce::dsp::ProcessContextReplacing<float>(block));
            }};
}

// No plug-in steers gain to a loudness target; peers built of a meter and a peak limiter do the same
// work: the installed plug-in pair (x42's EBU R128 meter, then x42's limiter at the same ceiling and
// release, sample peak) and the same parts in this process. The ratio is against the cheaper of the
// two. The nearest single plug-in only measures the loudness (BM_LoudnessTargetVsMeterOnly).
void BM_LoudnessTargetVsPeer(benchmark::State& state)
{
    SideBySide::Peer pair{at(x42, "meters#EBUr128"), {}};
    pair.then.push_back(
        {at(x42, "dpl#stereo"), {{"threshold", -1.0f}, {"release", 0.08f}, {"truepeak", 0.0f}}});
    SideBySide::sideBySideAll(state, configured<LoudnessTarget>({}), {pair}, {meterGainAndLimiter()});
}

void BM_LoudnessTargetVsMeterOnly(benchmark::State& state)
{
    sideBySide(
        state, configured<LoudnessTarget>({}),
        {at(x42, "meters#EBUr128"), {}, "the peer measures only; ours also rides the gain and limits peaks"});
}

void BM_FeedbackKillerVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<FeedbackKiller>({}), {});
}

/** A parametric EQ with notches on 50 Hz and the harmonics ours cuts at its defaults. */
SideBySide::Peer humNotches()
{
    SideBySide::Peer peer{at(lsp, "para_equalizer_x16_stereo"), {}};
    static const char* const symbols[][3] = {
        {"ft_0", "f_0", "q_0"}, {"ft_1", "f_1", "q_1"}, {"ft_2", "f_2", "q_2"},
        {"ft_3", "f_3", "q_3"}, {"ft_4", "f_4", "q_4"},
    };
    float frequency = 50.0f;
    for (const auto& band : symbols)
    {
        peer.controls.emplace_back(band[0], 6.0f); // notch
        peer.controls.emplace_back(band[1], frequency);
        peer.controls.emplace_back(band[2], 30.0f);
        frequency += 50.0f;
    }
    return peer;
}

void BM_HumRemoverVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<HumRemover>({{HumRemover::mains, 0.0f}}), humNotches());
}

void BM_TempoDetectorVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<TempoDetect>({}), {});
}
} // namespace

BENCHMARK(runEffect<MeterSuite>)->Name("BM_MeterSuite");
BENCHMARK(runEffect<Meter>)->Name("BM_Meter");
BENCHMARK(runEffect<VuMeter>)->Name("BM_VuMeter");
BENCHMARK(runEffect<Spectrum>)->Name("BM_Spectrum");
BENCHMARK(runEffect<TempoDetect>)->Name("BM_TempoDetector");
BENCHMARK(runEffect<LoudnessTarget>)->Name("BM_LoudnessTarget");
BENCHMARK(runEffect<FeedbackKiller>)->Name("BM_FeedbackKiller");
BENCHMARK(runEffect<HumRemover>)->Name("BM_HumRemover");

BENCHMARK(BM_MeterSuiteVsPeer);
BENCHMARK(BM_MeterSuiteVsLoudnessOnly);
BENCHMARK(BM_MeterVsPeer);
BENCHMARK(BM_VuMeterVsPeer);
BENCHMARK(BM_SpectrumVsPeer);
BENCHMARK(BM_LoudnessTargetVsPeer);
BENCHMARK(BM_LoudnessTargetVsMeterOnly);
BENCHMARK(BM_FeedbackKillerVsPeer);
BENCHMARK(BM_HumRemoverVsPeer);
BENCHMARK(BM_TempoDetectorVsPeer);
