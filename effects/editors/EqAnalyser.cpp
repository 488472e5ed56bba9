/*
 * Turns captured samples into a trace that a graph can draw. The constructor fills the window
 * table once, update() takes one frame through window, transform and smoothing, and graphValues()
 * reads the smoothed levels without changing them. The smoothed levels are the only state that
 * carries from one frame to the next, so the ballistics depend on how often update() is called.
 */
#include "effects/editors/EqAnalyser.h"

#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <cmath>

EqAnalyser::EqAnalyser(bool periodic)
    : window((size_t) size), buffer((size_t) size * 2, 0.0f), frame((size_t) size, 0.0f),
      smoothed((size_t) bins, -120.0f)
{
    const float period = periodic ? (float) size : (float) (size - 1);
    for (int i = 0; i < size; ++i)
        window[(size_t) i] =
            0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * (float) i / period);
}

bool EqAnalyser::update(const InsertEffect& effect)
{
    if (!effect.readCapture(frame.data(), size))
        return false;
    for (int i = 0; i < size; ++i)
        buffer[(size_t) i] = frame[(size_t) i] * window[(size_t) i];
    std::fill(buffer.begin() + size, buffer.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform(buffer.data());
    for (int k = 0; k < bins; ++k)
    {
        // A full-scale sine centred on a bin has magnitude size / 4 after a Hann window, so 4 /
        // size brings it to 0 dB. The 1e-7 keeps silence at -140 dB instead of minus infinity.
        const float level = 20.0f * std::log10(buffer[(size_t) k] * 4.0f / (float) size + 1.0e-7f);
        auto& s = smoothed[(size_t) k];
        s += (level - s) * (level > s ? 0.55f : 0.1f);
    }
    return true;
}

std::vector<float> EqAnalyser::graphValues(float plotWidth, double sampleRate) const
{
    std::vector<float> values;
    if (!(plotWidth > 0.0f) || !(sampleRate > 0.0))
        return values;
    const auto freqAt = [plotWidth](double x)
    { return 20.0 * std::pow(1000.0, std::clamp(x / plotWidth, 0.0, 1.0)); };
    const double perHz = size / sampleRate;
    const int last = (int) std::floor(plotWidth);
    values.reserve((size_t) (last / 2 + 1));
    for (int x = 0; x <= last; x += 2)
    {
        const double lo = freqAt(x - 1.0), hi = freqAt(x + 1.0), centre = std::sqrt(lo * hi);
        float value;
        // Where two pixels span less than one bin, interpolation avoids steps; elsewhere the
        // loudest bin wins, so a narrow peak is not skipped.
        if ((hi - lo) * perHz < 1.0)
        {
            const double at = centre * perHz;
            const int i = std::clamp((int) std::floor(at), 0, bins - 2);
            const float t = (float) std::clamp(at - i, 0.0, 1.0);
            value = smoothed[(size_t) i] + (smoothed[(size_t) i + 1] - smoothed[(size_t) i]) * t;
        }
        else
        {
            value = -200.0f;
            const int from = std::clamp((int) std::floor(lo * perHz), 0, bins - 1);
            const int to = std::clamp((int) std::ceil(hi * perHz), from, bins - 1);
            for (int i = from; i <= to; ++i)
                value = std::max(value, smoothed[(size_t) i]);
        }
        // At 1 kHz the tilt is zero, so -45 dB gives (-45 + 84) / 78 = 0.5.
        values.push_back(((float) std::log2(centre / 1000.0) * 4.5f + value + 84.0f) / 78.0f);
    }
    return values;
}
