/*
 * Collects samples in a ring and, once per hop, windows the newest fftSize of them, transforms
 * them and folds the magnitudes into twelve pitch classes. prepare does the allocating and works
 * out each bin's class and weight, so a frame only looks them up. It has to run before pushSample
 * can yield a frame.
 */
#include "effects/framework/ChromaAnalyser.h"

#include <cmath>

ChromaAnalyser::ChromaAnalyser() = default;
ChromaAnalyser::~ChromaAnalyser() = default;

void ChromaAnalyser::prepare(double rate, double windowSeconds, double hopSeconds)
{
    sampleRate = rate;
    fftSize = 1024;
    // At 48000 Hz a 0.1 s window is 4800 samples, which gives an fftSize of 8192.
    while (rate * windowSeconds > fftSize)
        fftSize *= 2;
    hopSize = std::max(256, (int) std::lround(rate * hopSeconds));

    ring.assign((size_t) fftSize, 0.0f);
    window.resize((size_t) fftSize);
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] =
            (float) (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / fftSize));
    const auto bins = (size_t) (fftSize / 2 + 1);
    magnitudes.assign(bins, 0.0f);
    binWeight.assign(bins, 0.0f);
    binPitchClass.assign(bins, -1);
    for (int j = 1; j <= fftSize / 2; ++j)
    {
        const double f = j * rate / fftSize;
        if (f < 90.0 || f > 3200.0)
            continue;
        // The fractional note number, 69 at 440 Hz; 69 % 12 puts that bin in class 9.
        const double m = std::log2(f / 440.0) * 12.0 + 69.0;
        const double r = std::floor(m + 0.5);
        binPitchClass[(size_t) j] = ((int) r % 12 + 12) % 12;
        // From 1 on the semitone down to 0.3 halfway between two, so no used bin gets a negative
        // weight.
        binWeight[(size_t) j] = (float) (1.0 - 1.4 * std::abs(m - r));
    }

    int order = 0;
    while ((1 << order) < fftSize)
        ++order;
    fft = std::make_unique<juce::dsp::FFT>(order);
    work.assign((size_t) fftSize * 2, 0.0f);
    reset();
}

void ChromaAnalyser::reset()
{
    std::fill(ring.begin(), ring.end(), 0.0f);
    writeIndex = sinceFrame = 0;
    std::fill(std::begin(chroma), std::end(chroma), 0.0f);
    level = 0.0f;
}

bool ChromaAnalyser::pushSample(float x)
{
    if (fft == nullptr)
        return false;
    ring[(size_t) writeIndex] = x;
    // Once advanced, writeIndex points at the oldest sample, where the frame's reading starts.
    writeIndex = (writeIndex + 1) % fftSize;
    if (++sinceFrame < hopSize)
        return false;
    sinceFrame = 0;
    // The frame in time order, oldest sample first, then zeros for the transform's second half.
    for (int k = 0; k < fftSize; ++k)
        work[(size_t) k] = ring[(size_t) ((k + writeIndex) % fftSize)] * window[(size_t) k];
    std::fill(work.begin() + fftSize, work.end(), 0.0f);
    fft->performFrequencyOnlyForwardTransform(work.data(), true);
    std::copy(work.begin(), work.begin() + (std::ptrdiff_t) magnitudes.size(), magnitudes.begin());
    computeChroma();
    return true;
}

void ChromaAnalyser::computeChroma()
{
    double acc[12] = {};
    double energy = 0.0;
    for (size_t j = 1; j < magnitudes.size(); ++j)
    {
        const int pc = binPitchClass[j];
        if (pc < 0)
            continue;
        const double m = magnitudes[j];
        // The power of 0.7 keeps loud partials from swamping the chroma; the level is taken from
        // the uncompressed magnitudes.
        acc[pc] += std::pow(m, 0.7) * binWeight[j];
        energy += m * m;
    }
    level = (float) (std::sqrt(energy) / fftSize);
    double total = 0.0;
    for (double a : acc)
        total += a;
    for (int pc = 0; pc < 12; ++pc)
        chroma[pc] = total < 1.0e-12 ? 0.0f : (float) (acc[pc] / total);
}
