#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The framework's FLAC format with `BoundedFlacReader` as its reader: the same name, extensions and
    writer, and a reader whose every read ends on any file.
    Thread: any.
*/
class BoundedFlacFormat : public juce::FlacAudioFormat
{
public:
    juce::AudioFormatReader* createReaderFor(juce::InputStream* sourceStream,
                                             bool deleteStreamIfOpeningFails) override;

    /** The framework's basic formats, in its order and with its default, with this FLAC format in place
        of the framework's: what every part of the program that decodes sound files registers. */
    static void registerBasicFormats(juce::AudioFormatManager& formats);
};
