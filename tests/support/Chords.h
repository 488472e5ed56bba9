#pragma once

#include "support/Voices.h"

#include <vector>

/** Chord progressions for the key and chord tests: each chord a sum of harmonic tones (MIDI notes),
    one after another. */
namespace Chords
{
inline std::vector<float> progression(const std::vector<std::vector<double>>& chords, int samplesPerChord,
                                      double rate, float amplitudePerNote = 0.15f)
{
    std::vector<float> out;
    for (const auto& chord : chords)
    {
        std::vector<float> sum((size_t) samplesPerChord, 0.0f);
        for (double note : chord)
        {
            const auto t = Voices::tone(Voices::hzOfNote(note), rate, samplesPerChord, amplitudePerNote);
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += t[i];
        }
        out.insert(out.end(), sum.begin(), sum.end());
    }
    return out;
}
} // namespace Chords
