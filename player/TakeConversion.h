#pragma once

#include <juce_core/juce_core.h>

#include "platform/MFEncoder.h"

/** The conversion of a finished WAV take into the chosen take format.

    Thread: any (the conversion thread of a take)
*/
namespace PlayerLib
{
/** Take formats as the library stores them (recFormat). */
enum TakeFormat
{
    takeWav = 0,
    takeAiff = 1,
    takeM4a = 2,
    takeMp3 = 3
};

/** The extension of a converted take ("aif", "m4a", "mp3"); empty for WAV. */
juce::String takeExtension(int format);

/** Converts one WAV file beside itself (the next free sibling name when the target exists) and moves
    the WAV to the desktop trash once the new file is complete. AIFF is written by the framework at
    24 bits; M4A and MP3 through `encoder`. Returns the new file, or none when the conversion failed:
    the WAV then stays and no partial target is left. */
juce::File convertTake(const juce::File& wav, int format, int kbps, MFEncoder::EncodeFunction encoder);
} // namespace PlayerLib
