#pragma once

#include <vector>

#include <juce_core/juce_core.h>

/** The waveform record and its cache files beside the songs.

    Thread: any
*/
namespace PlayerLib
{
/** Pairs of signed 8-bit minimum and maximum per run of frames of a song. */
struct Waveform
{
    std::vector<juce::int8> peaks;
    double sampleRate = 0.0;
    juce::int64 lengthSamples = 0;
    int samplesPerPair = 64;
    /** Made from an overview file. */
    bool coarse = false;

    int numPairs() const noexcept { return (int) (peaks.size() / 2); }
};

/** The detailed cache file of a song: ".waveforms" in the library's Player folder (beside the song when
    the folder is none), named by a hash of the song's path, size and modification time. The overview and
    loudness files differ only in their extensions "vlwc" and "vllu". */
juce::File waveCacheFile(const juce::File& playerFolder, const juce::File& song);

/** Reads a detailed (".vellwave") or overview ("vlwc") file. False for a file that fails its checks,
    among them a peak count beyond what the file holds: nothing is allocated for such a count. */
bool readWaveform(const juce::File& cacheFile, Waveform& into);
/** Writes the record in the detailed form, or the overview form when it is coarse, through a
    temporary file that replaces the old one. */
juce::Result writeWaveform(const juce::File& cacheFile, const Waveform& waveform);

/** The loudness (LUFS) and peak (dBFS) of a song's loudness file; false when it is missing or fails
    its checks. */
bool readLoudness(const juce::File& playerFolder, const juce::File& song, double& loudness, double& peak);
juce::Result writeLoudness(const juce::File& playerFolder, const juce::File& song, double loudness,
                           double peak);
/** Writes a loudness file at its own path (the maker names it on the message thread). */
juce::Result writeLoudnessFile(const juce::File& file, double loudness, double peak);
} // namespace PlayerLib
