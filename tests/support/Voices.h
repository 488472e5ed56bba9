#pragma once

#include <cmath>
#include <numbers>
#include <vector>

/** Synthetic voices for the pitch tests: harmonic tones (harmonic k at 1/k) with optional vibrato, and
    sung-note sequences built from them. */
namespace Voices
{
inline double hzOfNote(double midi)
{
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

inline double noteOfHz(double hz)
{
    return 69.0 + 12.0 * std::log2(hz / 440.0);
}

/** A harmonic tone of the given fundamental per sample (in Hz), phase-continuous. */
inline void appendTone(std::vector<float>& out, double hz, int numSamples, double rate, float amplitude,
                       int harmonics, double vibratoHz, double vibratoCents, double& phase)
{
    double norm = 0.0;
    for (int k = 1; k <= harmonics; ++k)
        norm += 1.0 / k;
    const size_t start = out.size();
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = (double) (start + (size_t) i) / rate;
        const double f =
            hz * std::exp2(vibratoCents / 1200.0 * std::sin(2.0 * std::numbers::pi * vibratoHz * t));
        phase += f / rate;
        phase -= std::floor(phase);
        double v = 0.0;
        for (int k = 1; k <= harmonics; ++k)
            v += std::sin(2.0 * std::numbers::pi * k * phase) / k;
        out.push_back((float) (amplitude * v / norm));
    }
}

inline std::vector<float> tone(double hz, double rate, int numSamples, float amplitude = 0.5f,
                               int harmonics = 6, double vibratoHz = 0.0, double vibratoCents = 0.0)
{
    std::vector<float> out;
    out.reserve((size_t) numSamples);
    double phase = 0.0;
    appendTone(out, hz, numSamples, rate, amplitude, harmonics, vibratoHz, vibratoCents, phase);
    return out;
}

/** Notes (MIDI numbers) sung one after another, each for samplesPerNote, with a light vibrato. */
inline std::vector<float> sungNotes(const std::vector<double>& notes, int samplesPerNote, double rate,
                                    float amplitude = 0.5f, double vibratoCents = 20.0)
{
    std::vector<float> out;
    double phase = 0.0;
    for (double n : notes)
        appendTone(out, hzOfNote(n), samplesPerNote, rate, amplitude, 6, 5.5, vibratoCents, phase);
    return out;
}
} // namespace Voices
