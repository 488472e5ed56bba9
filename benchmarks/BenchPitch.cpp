// The pitch effects on a stereo 256-sample block at 48 kHz, fed a sung line (a harmonic tone with
// vibrato that moves between notes): nanoseconds per sample, and the worst single block against the
// time the block lasts.
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/PitchCorrector.h"
#include "effects/dynamics-eq/VoiceChanger.h"
#include "effects/time-pitch-colour/Harmonizer.h"
#include "effects/time-pitch-colour/TransposerEffect.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// Builds six notes of 24000 samples each, 144000 samples or three seconds in all, with phase
// carried across the note changes so the waveform has no jump there.
std::vector<float> sungLine()
{
    std::vector<float> out;
    double phase = 0.0;
    const double notes[] = {57, 60, 64, 62, 67, 65};
    for (double note : notes)
        for (int i = 0; i < 24000; ++i)
        {
            // Time comes from the whole output's length, not from i, so the vibrato runs on
            // through note changes.
            const double t = (double) out.size() / rate;
            // Note 57 gives 440 * 2^(-12/12) = 220 Hz, and the second factor swings it by at most
            // 0.2 semitone either way, 5.5 times a second.
            const double hz = 440.0 * std::exp2((note - 69.0) / 12.0) *
                              std::exp2(0.2 / 12.0 * std::sin(2.0 * 3.141592653589793 * 5.5 * t));
            // Phase counts cycles and is summed sample by sample because hz keeps changing; hz * t
            // would bend the pitch wrongly.
            phase += hz / rate;
            double v = 0.0;
            for (int k = 1; k <= 6; ++k)
                v += std::sin(2.0 * 3.141592653589793 * k * phase) / k;
            out.push_back((float) (0.2 * v));
        }
    return out;
}

// Prepares the effect itself, so callers set parameters first. A key must be at least as long as
// the line, since both are read at the same offset.
void runEffect(benchmark::State& state, InsertEffect& fx, const std::vector<float>* key = nullptr)
{
    fx.prepare(rate, block);
    static const auto line = sungLine();
    std::vector<float> left(block), right(block);
    size_t at = 0;
    double worstNs = 0.0, totalNs = 0.0;
    for (auto _ : state)
    {
        // The effect overwrites its buffers, so each block is copied in afresh, before the clock
        // starts.
        std::copy(line.begin() + (long) at, line.begin() + (long) at + block, left.begin());
        std::copy(line.begin() + (long) at, line.begin() + (long) at + block, right.begin());
        // Must be taken before the offset moves on, or the key would run one block ahead of the
        // input.
        const float* k = key != nullptr ? key->data() + at : nullptr;
        // The modulus keeps a whole block readable: offsets stay below 143744. After 143616 comes
        // 143872 % 143744 = 128, so the next pass is cut at different points.
        at = (at + block) % (line.size() - block);
        const auto start = std::chrono::steady_clock::now();
        fx.run(left.data(), right.data(), k, k, block);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        worstNs = std::max(worstNs, ns);
        totalNs += ns;
        benchmark::DoNotOptimize(left.data());
    }
    // A left and right pair counts as one sample.
    const double samples = (double) state.iterations() * block;
    state.counters["ns_per_sample"] = samples > 0 ? totalNs / samples : 0.0;
    state.counters["worst_block_us"] = worstNs / 1000.0;
    // 256 / 48000 s is about 5333 microseconds.
    state.counters["block_budget_us"] = block / rate * 1.0e6;
}

void BM_VoiceChanger(benchmark::State& state)
{
    auto fx = makeVoiceChanger();
    fx->setParam(VoiceChanger::pitch, 4.0f);
    fx->setParam(VoiceChanger::formant, 2.0f);
    fx->setParam(VoiceChanger::whisper, 20.0f);
    runEffect(state, *fx);
}

void BM_PitchCorrector(benchmark::State& state)
{
    auto fx = makePitchCorrector();
    runEffect(state, *fx);
}

void BM_PitchCorrectorWithKey(benchmark::State& state)
{
    auto fx = makePitchCorrector();
    fx->setParam(PitchCorrector::keyMode, 1.0f);
    // The key has the same contents and length as the input line.
    static const auto key = sungLine();
    runEffect(state, *fx, &key);
}

void BM_HarmonizerFourVoices(benchmark::State& state)
{
    auto fx = makeHarmonizer();
    fx->setParam(Harmonizer::voices, 4.0f);
    runEffect(state, *fx);
}

void BM_HarmonizerChordsFromKey(benchmark::State& state)
{
    auto fx = makeHarmonizer();
    fx->setParam(Harmonizer::voices, 4.0f);
    fx->setParam(Harmonizer::mode, 1.0f);
    static const auto key = sungLine();
    runEffect(state, *fx, &key);
}

void BM_TransposerFifthUp(benchmark::State& state)
{
    auto fx = makeTransposerEffect();
    fx->setParam(TransposerEffect::transpose, 7.0f);
    runEffect(state, *fx);
}

void BM_TransposerUnison(benchmark::State& state)
{
    auto fx = makeTransposerEffect();
    runEffect(state, *fx);
}
} // namespace

BENCHMARK(BM_VoiceChanger);
BENCHMARK(BM_PitchCorrector);
BENCHMARK(BM_PitchCorrectorWithKey);
BENCHMARK(BM_HarmonizerFourVoices);
BENCHMARK(BM_HarmonizerChordsFromKey);
BENCHMARK(BM_TransposerFifthUp);
BENCHMARK(BM_TransposerUnison);
