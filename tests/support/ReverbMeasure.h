#pragma once

#include "effects/framework/InsertEffect.h"
#include "support/Signals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

/** Impulse responses of effects and the reverberation time read from them. */
namespace ReverbMeasure
{
struct Response
{
    std::vector<float> left, right;
};

/** The effect's response to a unit impulse on both inputs (or the left only), run in blocks through
    `InsertEffect::run` as the engine does. */
inline Response impulseResponse(InsertEffect& fx, double seconds, double rate, int block = 128,
                                bool leftOnly = false)
{
    const juce::ScopedNoDenormals noDenormals; // as on the engine's audio thread
    const int n = (int) (seconds * rate);
    Response r{std::vector<float>((size_t) n, 0.0f), std::vector<float>((size_t) n, 0.0f)};
    r.left[0] = 1.0f;
    r.right[0] = leftOnly ? 0.0f : 1.0f;
    for (int i = 0; i < n; i += block)
        fx.run(r.left.data() + i, r.right.data() + i, nullptr, nullptr, std::min(block, n - i));
    return r;
}

/** Runs independent noise at half scale through both inputs in blocks, to fill an effect's lines. */
inline void runNoise(InsertEffect& fx, int samples, int block = 128)
{
    auto l = Signals::noise(samples, 0.5f, 1u), r = Signals::noise(samples, 0.5f, 2u);
    for (int i = 0; i < samples; i += block)
        fx.run(l.data() + i, r.data() + i, nullptr, nullptr, std::min(block, samples - i));
}

/** Reverberation time in seconds from the energy decay curve (backward-integrated squared response,
    both channels): the time the curve takes from -5 to -35 dB, times two. 0 when it never gets there. */
inline double rt60(const Response& r, double rate)
{
    const size_t n = r.left.size();
    std::vector<double> energy(n + 1, 0.0);
    for (size_t i = n; i-- > 0;)
        energy[i] = energy[i + 1] + (double) r.left[i] * r.left[i] + (double) r.right[i] * r.right[i];
    if (energy[0] <= 0.0)
        return 0.0;
    auto timeAt = [&](double db)
    {
        const double target = energy[0] * std::pow(10.0, db / 10.0);
        for (size_t i = 0; i < n; ++i)
            if (energy[i] <= target)
                return (double) i / rate;
        return -1.0;
    };
    const double t5 = timeAt(-5.0), t35 = timeAt(-35.0);
    return t5 >= 0.0 && t35 > t5 ? 2.0 * (t35 - t5) : 0.0;
}

/** The response through a second-order band-pass at the frequency (octave wide), both channels. */
inline Response bandPassed(const Response& r, double frequency, double rate)
{
    Response out = r;
    for (auto* ch : {&out.left, &out.right})
    {
        juce::IIRFilter filter;
        filter.setCoefficients(juce::IIRCoefficients::makeBandPass(rate, frequency, 1.41));
        filter.processSamples(ch->data(), (int) ch->size());
    }
    return out;
}
} // namespace ReverbMeasure
