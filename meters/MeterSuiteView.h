#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

class InsertEffect;

/** The display analysis one Meter Suite view owns: a 4096-point spectrum of the suite's capture ring
    folded into 96 logarithmic bands from 30 Hz to 20 kHz, smoothed from tick to tick. All buffers are
    made once, by prepareAnalysis.
    Thread: message
*/
struct MeterSuiteView
{
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBands = 96;

    static void prepareAnalysis(MeterSuiteView& view);
    static void releaseAnalysis(MeterSuiteView& view);
    /** Refreshes the bands from the newest samples; they stay as they were when the effect has no
        capture ring. Rising bands move 0.6 of the way, falling ones 0.12 (slow) or 0.45. */
    static const std::vector<float>& updateSpectrum(MeterSuiteView& view, InsertEffect& effect, bool slow);

    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window, samples, fftBuffer;
    std::vector<float> bands;
};
