#pragma once

#include "effects/framework/InsertEffect.h"
#include "engine/BeatClock.h"
#include "support/Signals.h"
#include "support/ToneMeasure.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

/** Measurements for the modulation effects, read from what they output: the rate of a periodic
    envelope or delay curve, the delay of each click of a click train, and a beat clock that a test sets
    and the run advances block by block as the engine does. */
namespace ModulationMeasure
{
/** The process-wide beat clock set for a test and put back afterwards. */
struct BeatClockScope
{
    BeatClockScope(float bpm, double position = 0.0, bool running = true)
        : bpmBefore(BeatClock::bpm().load()), positionBefore(BeatClock::position().load()),
          runningBefore(BeatClock::running().load())
    {
        BeatClock::bpm() = bpm;
        BeatClock::position() = position;
        BeatClock::running() = running;
    }
    ~BeatClockScope()
    {
        BeatClock::bpm() = bpmBefore;
        BeatClock::position() = positionBefore;
        BeatClock::running() = runningBefore;
    }
    BeatClockScope(const BeatClockScope&) = delete;
    BeatClockScope& operator=(const BeatClockScope&) = delete;
    float bpmBefore;
    double positionBefore;
    bool runningBefore;
};

/** A new effect with the settings (parameter index, value) applied, then prepared at the rate, so that
    it starts from them without a glide. */
template <typename Effect>
std::unique_ptr<Effect> prepared(double rate, std::initializer_list<std::pair<int, float>> settings)
{
    auto fx = std::make_unique<Effect>();
    for (auto [index, value] : settings)
        fx->setParam(index, value);
    fx->prepare(rate, 128);
    return fx;
}

struct Stereo
{
    std::vector<float> left, right;
};

/** Runs the signals through the effect in blocks, advancing the beat clock after each block as the
    engine's end-of-block step does (when advanceClock). */
inline Stereo run(InsertEffect& fx, std::vector<float> left, std::vector<float> right, double rate,
                  int block = 128, bool advanceClock = true)
{
    for (int i = 0; i < (int) left.size(); i += block)
    {
        const int n = std::min(block, (int) left.size() - i);
        fx.run(left.data() + i, right.data() + i, nullptr, nullptr, n);
        if (advanceClock)
            BeatClock::advance(n, rate);
    }
    return {std::move(left), std::move(right)};
}

/** RMS of each window of `window` samples. */
inline std::vector<float> envelope(const std::vector<float>& x, int window)
{
    std::vector<float> out;
    for (size_t start = 0; start + (size_t) window <= x.size(); start += (size_t) window)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + (size_t) window; ++i)
            sum += (double) x[i] * x[i];
        out.push_back((float) std::sqrt(sum / window));
    }
    return out;
}

/** The peak magnitude of each window of `window` samples: the amplitude of a tone whose period the
    window covers, whatever its phase. */
inline std::vector<float> peakEnvelope(const std::vector<float>& x, int window)
{
    std::vector<float> out;
    for (size_t start = 0; start + (size_t) window <= x.size(); start += (size_t) window)
    {
        float peak = 0.0f;
        for (size_t i = start; i < start + (size_t) window; ++i)
            peak = std::max(peak, std::abs(x[i]));
        out.push_back(peak);
    }
    return out;
}

/** The rate in Hz of a periodic curve sampled valuesPerSecond times a second, from the median period
    between rising crossings of its mean (with a little hysteresis against ripple); 0 when it has fewer
    than three such crossings. */
inline double cycleRate(const std::vector<float>& values, double valuesPerSecond)
{
    if (values.empty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double mid = 0.5 * (*lo + *hi), band = 0.1 * (*hi - *lo);
    std::vector<double> periods;
    double previous = -1.0;
    bool below = values[0] < mid;
    for (size_t i = 1; i < values.size(); ++i)
    {
        if (values[i] < mid - band)
            below = true;
        else if (below && values[i] >= mid && values[i - 1] < mid)
        {
            const double t = (double) (i - 1) + (mid - values[i - 1]) / (double) (values[i] - values[i - 1]);
            if (previous >= 0.0)
                periods.push_back(t - previous);
            previous = t;
            below = false;
        }
    }
    return periods.size() < 2 ? 0.0 : valuesPerSecond / ToneMeasure::median(periods);
}

/** A unit click every `spacing` samples. */
inline std::vector<float> clickTrain(int numSamples, int spacing)
{
    std::vector<float> x((size_t) numSamples, 0.0f);
    for (int i = 0; i < numSamples; i += spacing)
        x[(size_t) i] = 1.0f;
    return x;
}

/** The delay in samples of each click's echo: the energy centroid of the output between one click and
    the next. The echo must arrive before the next click. */
inline std::vector<float> clickDelays(const std::vector<float>& out, int spacing)
{
    std::vector<float> delays;
    for (size_t start = 0; start + (size_t) spacing <= out.size(); start += (size_t) spacing)
    {
        double energy = 0.0, moment = 0.0;
        for (int i = 0; i < spacing; ++i)
        {
            const double e = (double) out[start + (size_t) i] * out[start + (size_t) i];
            energy += e;
            moment += e * i;
        }
        delays.push_back(energy > 0.0 ? (float) (moment / energy) : 0.0f);
    }
    return delays;
}

inline float minOf(const std::vector<float>& v, size_t from = 0)
{
    return *std::min_element(v.begin() + (std::ptrdiff_t) from, v.end());
}

inline float maxOf(const std::vector<float>& v, size_t from = 0)
{
    return *std::max_element(v.begin() + (std::ptrdiff_t) from, v.end());
}
} // namespace ModulationMeasure
