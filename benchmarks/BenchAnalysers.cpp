// The analysers the effect editors and the visualiser run on the message thread, one refresh tick per
// iteration, each beside the bare transform it is built on: juce::dsp::FFT of the same size on the same
// frame with the same Hann window (Debian ships no analyser that does what these do outside its own
// user interface). The feeding effect runs between ticks, untimed, so every tick reads fresh samples.
// Counters: ours and the bare transform in microseconds per tick, peerRatio = ours / bare transform;
// the label says what ours does beyond the transform. "coreShare" is ours at 30 ticks a second.
#include <benchmark/benchmark.h>

#include "BenchInput.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/Eq32Effect.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/editors/Eq32Editor.h"
#include "effects/editors/EqAnalyser.h"
#include "effects/editors/EqEditor.h"
#include "effects/editors/SpectrumEditor.h"
#include "effects/time-pitch-colour/Spectrum.h"
#include "visualiser/VisualiserAnalysis.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

/** The transform alone: a Hann-windowed frame of the newest samples and the frequency-only FFT. */
class BareTransform
{
public:
    BareTransform(int order, bool periodic)
        : fft(order), size(1 << order), window((size_t) size), work((size_t) size * 2, 0.0f)
    {
        const float period = periodic ? (float) size : (float) (size - 1);
        for (int i = 0; i < size; ++i)
            window[(size_t) i] =
                0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * (float) i / period);
    }

    /** `read (frame, size)` fills the frame with the newest samples. */
    template <typename Read> void run(Read&& read, std::vector<float>& frame)
    {
        read(frame.data(), size);
        for (int i = 0; i < size; ++i)
            work[(size_t) i] = frame[(size_t) i] * window[(size_t) i];
        std::fill(work.begin() + size, work.end(), 0.0f);
        fft.performFrequencyOnlyForwardTransform(work.data());
        benchmark::DoNotOptimize(work.data());
    }

    int frameSize() const noexcept { return size; }

private:
    juce::dsp::FFT fft;
    int size;
    std::vector<float> window, work;
};

/** Feeds the effect one tick's worth of programme (33 ms at 48 kHz), untimed. */
void feed(InsertEffect& fx, BenchInput::Input& input)
{
    for (int done = 0; done < 1600; done += BenchInput::block)
    {
        input.next();
        fx.run(input.work.getWritePointer(0), input.work.getWritePointer(1), nullptr, nullptr,
               BenchInput::block);
    }
}

/** The newest samples of an effect's capture ring, as the EQ editors and the visualiser read them. */
std::function<void(float*, int)> captureOf(const InsertEffect& fx)
{
    return [&fx](float* frame, int n) { fx.readCapture(frame, n); };
}

/** Times `ours` and the bare transform of the same size on the frames `read` gives, in one loop, feeding
    `source` before each tick, and reports them. */
void beside(benchmark::State& state, InsertEffect& source, const std::function<void()>& ours,
            const std::function<void(float*, int)>& read, int order, bool periodic, const std::string& beyond)
{
    const juce::ScopedNoDenormals noDenormals;
    BenchInput::Input input;
    BareTransform bare(order, periodic);
    std::vector<float> frame((size_t) bare.frameSize());
    for (int i = 0; i < 8; ++i)
        feed(source, input); // a full capture before the first tick
    double oursNs = 0.0, bareNs = 0.0;
    for (auto _ : state)
    {
        feed(source, input);
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        bare.run(read, frame);
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double ticks = (double) state.iterations();
    if (ticks <= 0)
        return;
    state.counters["ours_us_per_tick"] = oursNs / ticks / 1000.0;
    state.counters["peer_us_per_tick"] = bareNs / ticks / 1000.0;
    state.counters["peerRatio"] = bareNs > 0 ? oursNs / bareNs : 0.0;
    state.counters["coreShare"] = oursNs / ticks * 30.0 / 1.0e9;
    state.SetLabel("juce::dsp::FFT of " + std::to_string(bare.frameSize()) +
                   " points alone (same frame and Hann window); ours adds " + beyond);
}

/** The EQ editor's analyser pass as the editor runs it while "RTA" is on. */
void BM_EqEditorAnalyser(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto fx = makeEffect<EqEffect>();
    fx->prepare(BenchInput::rate, BenchInput::block);
    EqEditor editor(*fx);
    beside(
        state, *fx, [&] { benchmark::DoNotOptimize(editor.analyse()); }, captureOf(*fx), EqAnalyser::order,
        false, "the dB smoothing of every bin and the tilted graph values, one per two pixels");
}

/** The EQ 32 editor's analyser (periodic window) and its read-out at that editor's plot width. */
void BM_Eq32EditorAnalyser(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto fx = createEffect(33);
    fx->prepare(BenchInput::rate, BenchInput::block);
    fx->setParam(Eq32Effect::rta, 1.0f);
    EqAnalyser analyser(true);
    const float plotWidth = Eq32Editor(*fx).graph.plotWidth();
    beside(
        state, *fx,
        [&]
        {
            analyser.update(*fx);
            benchmark::DoNotOptimize(analyser.graphValues(plotWidth, BenchInput::rate));
        },
        captureOf(*fx), EqAnalyser::order, true,
        "the dB smoothing of every bin and the tilted graph values, one per two pixels");
}

/** The Spectrum editor's tick at each resolution (4096, 8192, 16384 points), as a curve or as bands. */
void BM_SpectrumEditorAnalyser(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int resolution = (int) state.range(0);
    const bool bands = state.range(1) != 0;
    auto fx = std::make_unique<Spectrum>();
    fx->setParam(Spectrum::resolution, (float) resolution);
    fx->setParam(Spectrum::mode, bands ? 1.0f : 0.0f);
    fx->prepare(BenchInput::rate, BenchInput::block);
    SpectrumEditor editor(*fx);
    // The bare transform reads the same newest samples of the Spectrum's rings, mixed as "Mix" does.
    const auto readRings = [&fx](float* frame, int n)
    {
        const unsigned int count = fx->ringCount.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i)
        {
            const auto at = (size_t) ((count - (unsigned int) n + (unsigned int) i) % Spectrum::ringLength);
            frame[i] = (fx->ringLeft[at] + fx->ringRight[at]) * 0.5f;
        }
    };
    beside(
        state, *fx, [&] { editor.timerCallback(); }, readRings, 12 + resolution, false,
        bands ? "the dB smoothing of every bin, 31 third-octave band sums and their holds"
              : "the dB smoothing of every bin and the tilted curve with its hold, one point per pixel");
}

/** The visualiser's analysis tick on the Meter Suite it monitors. */
void BM_VisualiserAnalysis(benchmark::State& state)
{
    auto fx = createEffect(115);
    fx->prepare(BenchInput::rate, BenchInput::block);
    VisualiserAnalysis analysis;
    double nowMs = 0.0;
    beside(
        state, *fx,
        [&]
        {
            nowMs += 33.0;
            analysis.tick(true, fx.get(), nowMs);
        },
        captureOf(*fx), VisualiserAnalysis::fftOrder, false,
        "64 log bands with their smoothing, the bass, mid and high groups, the beat pulse and the tempo");
}
} // namespace

BENCHMARK(BM_EqEditorAnalyser)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Eq32EditorAnalyser)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumEditorAnalyser)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"res", "bands"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VisualiserAnalysis)->Unit(benchmark::kMicrosecond);
