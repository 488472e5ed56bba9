#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

/** Turns a mono signal into a normalised 12-bin chroma (energy per pitch class, C = 0) every hop: a
    Hann-windowed FFT whose bins between 90 Hz and 3200 Hz count toward their nearest pitch class, less
    for bins between two semitones. Owned by the pitch corrector and the harmonizer for key and chord
    detection. */
class ChromaAnalyser
{
public:
    ChromaAnalyser();
    ~ChromaAnalyser();

    /** Sizes the FFT (a power of two covering the window, at least 1024) and the hop (at least 256) for
        the rate, builds the bin map and clears. Thread: message. */
    void prepare(double sampleRate, double windowSeconds, double hopSeconds);
    /** Zeroes the ring, the counters, the chroma and the level. */
    void reset();

    /** Takes one sample; true when a frame completed and `chroma` was recomputed.
        Thread: audio (no locks, no allocation). */
    bool pushSample(float x);
    /** The chroma and level from `magnitudes`. */
    void computeChroma();

    int fftLength() const noexcept { return fftSize; }
    int hopLength() const noexcept { return hopSize; }

    /** The newest chroma; sums to 1, or all 0. */
    float chroma[12] = {};
    /** sqrt(sum of squared magnitudes of the used bins) / fftSize. */
    float level = 0.0f;
    /** |X[k]| of the newest frame's forward FFT (unnormalised). */
    std::vector<float> magnitudes;

private:
    double sampleRate = 48000.0;
    int fftSize = 8192, hopSize = 2048;
    int writeIndex = 0, sinceFrame = 0;
    std::vector<float> ring, window, binWeight, work;
    std::vector<int> binPitchClass;
    std::unique_ptr<juce::dsp::FFT> fft;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChromaAnalyser)
};
