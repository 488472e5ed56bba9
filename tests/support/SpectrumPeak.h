#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

/** The strongest frequency of a recorded stretch within a band: a Hann-windowed, zero-padded FFT with
    the peak placed by parabolic interpolation of the log magnitudes (a small fraction of a bin). */
inline double peakFrequency(const std::vector<float>& x, int start, int length, double rate, double loHz,
                            double hiHz)
{
    int order = 1;
    while ((1 << order) < 4 * length)
        ++order;
    const int size = 1 << order;
    juce::dsp::FFT fft(order);
    std::vector<float> data((size_t) size * 2, 0.0f);
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / (length - 1));
        data[(size_t) i] = (float) (x[(size_t) (start + i)] * w);
    }
    fft.performFrequencyOnlyForwardTransform(data.data(), true);
    const double binHz = rate / size;
    const int lo = std::max(1, (int) (loHz / binHz)), hi = std::min(size / 2 - 1, (int) (hiHz / binHz) + 1);
    int best = lo;
    for (int k = lo; k <= hi; ++k)
        if (data[(size_t) k] > data[(size_t) best])
            best = k;
    const double a = std::log(data[(size_t) best - 1] + 1e-20), b = std::log(data[(size_t) best] + 1e-20),
                 c = std::log(data[(size_t) best + 1] + 1e-20);
    const double den = a - 2.0 * b + c;
    const double offset = den < 0.0 ? 0.5 * (a - c) / den : 0.0;
    return (best + offset) * binHz;
}
