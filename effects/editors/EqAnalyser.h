#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

class InsertEffect;

/** The analyser of the EQ editors: 4096 newest samples of the effect's capture ring, Hann-windowed and
    transformed, each bin smoothed in dB (quick to rise, slow to fall), then read out one value per two
    pixels of a 20 Hz..20 kHz log axis with a +4.5 dB per octave tilt about 1 kHz, -84 dB at the bottom
    and -6 dB at the top. All buffers are made once.
    Thread: message
*/
class EqAnalyser
{
public:
    static constexpr int order = 12, size = 1 << order, bins = size / 2;

    /** periodic: the window's period is the frame length; otherwise it is symmetric (length - 1). */
    explicit EqAnalyser(bool periodic);

    /** Reads the capture and moves the smoothed spectrum; false, with nothing moved, when the capture
        cannot give a full frame. */
    bool update(const InsertEffect& effect);
    /** The graph values 0..1 for x = 0, 2, 4 .. the whole plot width (x from the plot's left edge) at
        the sample rate. */
    std::vector<float> graphValues(float plotWidth, double sampleRate) const;
    float smoothedDb(int bin) const noexcept { return smoothed[(size_t) bin]; }

private:
    juce::dsp::FFT fft{order};
    std::vector<float> window, buffer, frame, smoothed;
};
