#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

/** Writes 32-bit float WAV files with the header the float format asks for: a `fmt ` chunk of 18 bytes
    whose size of extra information (cbSize) is 0, and a `fact` chunk with the number of frames, which
    readers of non-PCM WAV look for (the framework's writer gives neither). A chunk kept free before
    `fmt ` becomes the `ds64` of an RF64 file once the data outgrows 4 GiB. The sizes are written again at
    every flush and when the writer goes, so a file cut off by a crash still reads up to its last flush.

    Thread: the one that writes
*/
class FloatWavWriter : public juce::AudioFormatWriter
{
public:
    /** Takes the stream over (it is deleted with the writer) and writes the header at its position. */
    FloatWavWriter(std::unique_ptr<juce::OutputStream> stream, double sampleRate, unsigned int numChannels);
    ~FloatWavWriter() override;

    /** A writer on a new file; null when the file cannot be opened for writing. */
    static std::unique_ptr<juce::AudioFormatWriter> create(const juce::File& file, double sampleRate,
                                                           unsigned int numChannels);

    /** `data` holds float channels (the writer says it takes floating-point data). */
    bool write(const int** data, int numSamples) override;
    bool flush() override;

    /** The bytes before the samples. */
    static constexpr int headerBytes = 94;

private:
    bool writeHeader();

    juce::int64 headerStart = 0;
    juce::uint64 frames = 0;
    bool failed = false;
    std::vector<float> interleaved;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FloatWavWriter)
};
