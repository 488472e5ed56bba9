/*
 * Routes FLAC decoding through the bounded reader, both for this format alone and for a manager
 * filled with the basic formats.
 */
#include "engine/BoundedFlacFormat.h"

#include "engine/BoundedFlacReader.h"

juce::AudioFormatReader* BoundedFlacFormat::createReaderFor(juce::InputStream* sourceStream,
                                                            bool deleteStreamIfOpeningFails)
{
    // The caller owns the released reader; a failed open yields null here.
    return BoundedFlacReader::open(sourceStream, deleteStreamIfOpeningFails).release();
}

void BoundedFlacFormat::registerBasicFormats(juce::AudioFormatManager& formats)
{
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new BoundedFlacFormat(), false);
    formats.registerFormat(new juce::OggVorbisAudioFormat(), false);
    formats.registerFormat(new juce::MP3AudioFormat(), false);
}
