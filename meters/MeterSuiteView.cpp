/*
 * Turns an effect's captured samples into smoothed band levels in dB, through a Hann window and a
 * magnitude transform. Before prepareAnalysis and after releaseAnalysis, updateSpectrum returns
 * the bands as they stand.
 */
#include "meters/MeterSuiteView.h"

#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <cmath>

void MeterSuiteView::prepareAnalysis(MeterSuiteView& view)
{
    view.fft = std::make_unique<juce::dsp::FFT>(fftOrder);
    view.window.resize(fftSize);
    for (int i = 0; i < fftSize; ++i)
        view.window[(size_t) i] =
            0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * (float) i / (float) (fftSize - 1));
    view.samples.assign(fftSize, 0.0f);
    // The in-place transform needs twice its size in floats.
    view.fftBuffer.assign(2 * fftSize, 0.0f);
    view.bands.assign(numBands, -100.0f);
}

void MeterSuiteView::releaseAnalysis(MeterSuiteView& view)
{
    // The null fft makes updateSpectrum return early; bands keeps its last levels.
    view.fft.reset();
    view.window = {};
    view.samples = {};
    view.fftBuffer = {};
}

const std::vector<float>& MeterSuiteView::updateSpectrum(MeterSuiteView& view, InsertEffect& effect,
                                                         bool slow)
{
    if (view.fft == nullptr || !effect.readCapture(view.samples.data(), fftSize))
        return view.bands;
    std::fill(view.fftBuffer.begin(), view.fftBuffer.end(), 0.0f);
    for (int i = 0; i < fftSize; ++i)
        view.fftBuffer[(size_t) i] = view.window[(size_t) i] * view.samples[(size_t) i];
    view.fft->performFrequencyOnlyForwardTransform(view.fftBuffer.data());

    const double rate = effect.sampleRate.load(std::memory_order_relaxed);
    for (int i = 0; i < numBands; ++i)
    {
        const double loEdge = 30.0 * std::pow(666.6666666666666, i / 96.0);
        const double hiEdge = 30.0 * std::pow(666.6666666666666, (i + 1) / 96.0);
        const int lo = (int) (loEdge * fftSize / rate);
        int hi = (int) (hiEdge * fftSize / rate);
        // Low bands can be narrower than a bin: at 48 kHz band 0 covers bins 2.56 to 2.74, so both
        // edges truncate to 2 and hi becomes 3.
        if (hi < lo + 1)
            hi = lo + 1;
        hi = std::min(hi, fftSize / 2);
        float m = 0.0f;
        for (int b = std::clamp(lo, 1, fftSize / 2 - 1); b < hi; ++b)
            m = std::max(m, view.fftBuffer[(size_t) b]);
        // The Hann window leaves a full-scale sine peaking near fftSize / 4, which this scaling
        // reads as 0 dB.
        const float level =
            m > 0.0f ? std::max(20.0f * std::log10(m * 4.0f / (float) fftSize), -100.0f) : -100.0f;
        auto& band = view.bands[(size_t) i];
        // Rising from -100 towards -20, one call reaches -52.
        band += (level - band) * (level > band ? 0.6f : (slow ? 0.12f : 0.45f));
    }
    return view.bands;
}
