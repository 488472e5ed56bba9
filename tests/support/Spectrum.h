#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

/** Spectrum measurements of recorded test signals, in a namespace of their own so that the helper never
    shares its name with the Spectrum effect. */
namespace SpectrumMeasure
{
/** The magnitude spectrum of a stretch of a recorded signal, for harmonic and alias measurements:
    a 4-term Blackman-Harris window (sidelobes below -92 dB) and an FFT, scaled so that a steady sine
    of amplitude a reads a at its frequency. */
class Spectrum
{
public:
    static constexpr int order = 15;
    static constexpr int size = 1 << order;

    /** Analyses size samples from start (the signal must hold them). */
    Spectrum(const std::vector<float>& x, int start, double sampleRate) : rate(sampleRate)
    {
        std::vector<float> work((size_t) size * 2, 0.0f);
        double windowSum = 0.0;
        for (int i = 0; i < size; ++i)
        {
            const double p = 2.0 * juce::MathConstants<double>::pi * i / (size - 1);
            const double w =
                0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
            work[(size_t) i] = (float) (x[(size_t) (start + i)] * w);
            windowSum += w;
        }
        juce::dsp::FFT fft(order);
        fft.performFrequencyOnlyForwardTransform(work.data(), true);
        magnitude.resize(size / 2 + 1);
        for (int k = 0; k <= size / 2; ++k)
            magnitude[(size_t) k] = work[(size_t) k] * 2.0 / windowSum;
    }

    double binHz() const { return rate / size; }

    /** Amplitude at a frequency: the largest bin within the window's main lobe around it. */
    double amplitudeAt(double frequency) const
    {
        const int centre = (int) std::lround(frequency / binHz());
        double a = 0.0;
        for (int k = std::max(1, centre - 4); k <= std::min(size / 2, centre + 4); ++k)
            a = std::max(a, magnitude[(size_t) k]);
        return a;
    }

    double dbAt(double frequency) const { return 20.0 * std::log10(std::max(amplitudeAt(frequency), 1e-12)); }

    /** Level in dB of the n-th harmonic of a fundamental (n = 1 is the fundamental). */
    double harmonicDb(double fundamental, int n) const { return dbAt(fundamental * n); }

    /** The largest amplitude, in dB, of the bins from lowHz to highHz that lie further than 6 bins from
        every multiple of the fundamental: what aliasing and other stray products add. */
    double strayDb(double fundamental, double lowHz, double highHz) const
    {
        double worst = 0.0;
        for (int k = std::max(1, (int) (lowHz / binHz())); k <= std::min(size / 2, (int) (highHz / binHz()));
             ++k)
        {
            const double f = k * binHz();
            const double nearest = std::round(f / fundamental) * fundamental;
            if (std::abs(f - nearest) > 6.0 * binHz())
                worst = std::max(worst, magnitude[(size_t) k]);
        }
        return 20.0 * std::log10(std::max(worst, 1e-12));
    }

private:
    double rate;
    std::vector<double> magnitude;
};
} // namespace SpectrumMeasure
