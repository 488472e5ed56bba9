#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

/** Test signals and measurements for the DSP tests: sines, noise, impulses, and levels read back from
    real output (amplitude at one frequency, RMS, peaks, first crossing). */
namespace Signals
{
inline std::vector<float> sine(double frequency, double sampleRate, int numSamples, float amplitude = 1.0f,
                               double phase = 0.0)
{
    std::vector<float> out((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] =
            amplitude * (float) std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate + phase);
    return out;
}

/** Uniform white noise in -amplitude..amplitude from a fixed seed, so every run sees the same samples. */
inline std::vector<float> noise(int numSamples, float amplitude = 1.0f, uint32_t seed = 12345u)
{
    std::vector<float> out((size_t) numSamples);
    uint32_t x = seed;
    for (auto& v : out)
    {
        x = x * 1664525u + 1013904223u;
        v = amplitude * ((float) (x >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

/** Noise in bursts of eight levels in turn, each burstSamples long, so dynamics open, close, attack and
    release. */
inline std::vector<float> noiseBursts(int numSamples, const std::array<float, 8>& levels, int burstSamples,
                                      uint32_t seed)
{
    auto x = noise(numSamples, 1.0f, seed);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] *= levels[(size_t) ((i / burstSamples) % 8)];
    return x;
}

inline std::vector<float> impulse(int numSamples, int position = 0, float height = 1.0f)
{
    std::vector<float> out((size_t) numSamples, 0.0f);
    out[(size_t) position] = height;
    return out;
}

/** Amplitude of the component at one frequency, by correlation with a sine and a cosine over
    [start, start + length). Exact for a steady sine when the window holds whole cycles; long windows
    keep the error far below 0.01 dB otherwise. */
inline double amplitudeAt(const std::vector<float>& x, double frequency, double sampleRate, int start,
                          int length)
{
    double s = 0.0, c = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        const double w = 2.0 * std::numbers::pi * frequency * i / sampleRate;
        s += x[(size_t) i] * std::sin(w);
        c += x[(size_t) i] * std::cos(w);
    }
    return 2.0 * std::sqrt(s * s + c * c) / length;
}

inline double db(double linear)
{
    return 20.0 * std::log10(linear);
}

inline double rms(const std::vector<float>& x, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt(sum / length);
}

inline float peak(const std::vector<float>& x, int start, int length)
{
    float p = 0.0f;
    for (int i = start; i < start + length; ++i)
        p = std::max(p, std::abs(x[(size_t) i]));
    return p;
}

/** Index of the first sample whose magnitude exceeds the threshold, or -1. */
inline int firstAbove(const std::vector<float>& x, float threshold, int from = 0)
{
    for (int i = from; i < (int) x.size(); ++i)
        if (std::abs(x[(size_t) i]) > threshold)
            return i;
    return -1;
}

/** Largest magnitude of the signal upsampled four times with a long Blackman-windowed sinc (63 taps a
    side), over [start, start + length): an inter-sample (true) peak reading far finer than a meter's. */
inline float truePeak4x(const std::vector<float>& x, int start, int length)
{
    constexpr int half = 63;
    float p = 0.0f;
    for (int i = start; i < start + length; ++i)
        for (int phase = 0; phase < 4; ++phase)
        {
            const double t = i + phase * 0.25;
            double sum = 0.0;
            for (int k = i - half; k <= i + half; ++k)
            {
                if (k < 0 || k >= (int) x.size())
                    continue;
                const double a = t - k;
                const double sinc =
                    std::abs(a) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * a) / (std::numbers::pi * a);
                const double u = (a + half + 1) / (2.0 * (half + 1));
                const double w = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * u) +
                                 0.08 * std::cos(4 * std::numbers::pi * u);
                sum += x[(size_t) k] * sinc * w;
            }
            p = std::max(p, (float) std::abs(sum));
        }
    return p;
}

inline bool allFinite(const std::vector<float>& x)
{
    for (float v : x)
        if (!std::isfinite(v))
            return false;
    return true;
}
/** The two signals hold the same samples to the bit: for paths meant to give exactly the same sound. */
inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
} // namespace Signals
