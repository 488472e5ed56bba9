#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

/** Reads the sound of compressed media files that the framework's own formats do not read: MP3, AAC
    and the audio track of MPEG-4 containers (M4A, MP4, MOV, M4V).

    The reader delivers floating-point samples at the file's own rate, one or two channels (more are
    mixed down to two). The encoder's priming samples at the start and its padding at the end are
    removed, so sample 0 is the first sample that was encoded. Reads at any position are sample-exact:
    a jump decodes from a little before the target and discards up to it.

    The length is taken from the file, limited to what its size can plausibly hold; when decoding ends
    before that length, `lengthInSamples` drops to the last decoded sample and the rest reads as
    silence. Only local files are opened, whatever the path looks like. The container's tags are the
    reader's metadata.

    Thread: any (one thread at a time per reader).
*/
class MFReader : public juce::AudioFormatReader
{
public:
    /** A reader for an existing file, or null when the file cannot be opened or holds no sound. */
    static std::unique_ptr<juce::AudioFormatReader> open(const juce::File& file);

    /** The tags that the file's container holds (title, artist, album, genre and the like, under the
        container's own key names), also for WAV, AIFF, FLAC and Ogg files; empty when there are none or
        the file cannot be read. A reader that `open` makes carries the same pairs as its metadata. */
    static juce::StringPairArray readMetadata(const juce::File& file);

    ~MFReader() override;

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;
    explicit MFReader(std::unique_ptr<Decoder> decoder);

    std::unique_ptr<Decoder> decoder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MFReader)
};
