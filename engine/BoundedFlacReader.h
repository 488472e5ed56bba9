#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** A FLAC reader on libFLAC's stream decoder whose every operation ends, whatever the file holds.

    The framework's reader follows a stream into libFLAC's seek whenever a read does not continue its
    last one, and that seek can loop without end on a few hundred hostile bytes. This one decodes front
    to back and takes the frames in the order the stream holds them: a frame that claims some other
    position is not followed. It seeks only for a read far from what it holds, through libFLAC's seek
    on a file whose frames have all followed on, and gives that seek a budget of stream calls and bytes:
    a seek beyond it fails (the read returns false, with silence) and the decoder starts again at the
    stream's start. Where the stream runs dry before its header's length, the length becomes what was
    decoded. Samples are left-justified 32-bit integers, as the framework's FLAC reader gives them.
    Thread: that of its owner (one at a time).
*/
class BoundedFlacReader : public juce::AudioFormatReader
{
public:
    /** Calls to the stream one seek may make before it is given up. */
    static constexpr int seekCallBudget = 4096;
    /** Bytes one seek may read before it is given up. */
    static constexpr juce::int64 seekByteBudget = (juce::int64) 64 << 20;
    /** A read this far ahead of the decoded frames is decoded up to rather than sought. */
    static constexpr juce::int64 decodeAheadFrames = 1 << 16;

    /** The reader of a FLAC stream, which it then owns; null when the stream has no FLAC stream header
        with a rate, and the stream is deleted then only when `deleteStreamIfOpeningFails`. */
    static std::unique_ptr<BoundedFlacReader> open(juce::InputStream* source,
                                                   bool deleteStreamIfOpeningFails);

    ~BoundedFlacReader() override;

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

private:
    struct Decoder;

    explicit BoundedFlacReader(juce::InputStream* source);

    std::unique_ptr<Decoder> decoder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoundedFlacReader)
};
