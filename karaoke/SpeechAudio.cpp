#include "karaoke/SpeechAudio.h"

#include <cmath>

namespace Karaoke
{
namespace
{
// One cookbook section with Q = 1/sqrt(2), transposed direct form II in double precision.
void runSection(std::vector<float>& x, double fs, double corner, bool highPass)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * corner / fs;
    const double c = std::cos(w), alpha = std::sin(w) / 1.4142, a0 = 1.0 + alpha;
    const double b0 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
    const double b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
    const double b2 = b0, a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double z1 = 0.0, z2 = 0.0;
    for (auto& sample : x)
    {
        const double in = sample, y = b0 * in + z1;
        z1 = b1 * in - a1 * y + z2;
        z2 = b2 * in - a2 * y;
        sample = (float) y;
    }
}
} // namespace

std::vector<float> prepareSpeechAudio(const juce::AudioBuffer<float>& song, double sampleRate)
{
    const int n = song.getNumSamples();
    if (n <= 0 || song.getNumChannels() <= 0 || !(sampleRate > 0.0))
        return {};
    std::vector<float> mono((size_t) n);
    const float* left = song.getReadPointer(0);
    const float* right = song.getNumChannels() > 1 ? song.getReadPointer(1) : nullptr;
    for (int i = 0; i < n; ++i)
        mono[(size_t) i] = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];

    runSection(mono, sampleRate, 120.0, true);
    if (sampleRate > speechSampleRate)
        runSection(mono, sampleRate, 7000.0, false);

    const double ratio = sampleRate / speechSampleRate;
    std::vector<float> out((size_t) std::floor(n / ratio));
    juce::LagrangeInterpolator interpolator;
    interpolator.process(ratio, mono.data(), out.data(), (int) out.size(), (int) mono.size(), 0);

    float peak = 0.0f;
    for (const auto s : out)
        peak = std::max(peak, std::abs(s));
    if (peak > 1e-6f)
        for (auto& s : out)
            s *= 0.891f / peak;
    return out;
}
} // namespace Karaoke
