#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

/** What a sound file from outside must show before the framework's readers are given it, and what its
    header is believed. The framework's WAV and AIFF readers copy some chunks into memory whole, sized by
    the length the chunk claims (up to 4 GiB), and read on through a null pointer when that allocation
    fails; and every reader reports the rate and length its header claims, however little data follows.
    The pads, the media player's stream and the media window all open files through these checks, so a
    few hundred hostile bytes can neither take gigabytes nor crash a start.
    Thread: any.
*/
namespace SoundFileGuard
{
/** The highest sample rate real recordings use; a header claiming more is refused. */
inline constexpr double maxSampleRate = 768000.0;
/** The most channels a file is believed to have: far beyond any recording's (the largest surround and
    ambisonic formats hold 64). The framework's WAV reader reads the count as a signed 16-bit number,
    so a header's count of 0x8000 or more becomes over four thousand million channels, which its
    reading loops count as a negative number of channels and index before their arrays with. */
inline constexpr unsigned int maxChannels = 256;
/** A compressed file is never believed to hold more frames than this per byte of it (well beyond what
    any encoder packs even into digital silence). */
inline constexpr juce::int64 maxFramesPerCompressedByte = 1024;

/** False when the stream is a RIFF WAVE (or RF64) or an AIFF file of which a chunk that the framework's
    reader loads whole claims more bytes than the stream holds from there; true otherwise, also for any
    stream that is neither. The stream's position is restored. */
bool chunksFit(juce::InputStream& in);
/** The same for a file; false when it cannot be opened. */
bool chunksFit(const juce::File& file);

/** Bytes per frame of an uncompressed reader (the framework's WAV and AIFF readers), 0 for others. */
int uncompressedBytesPerFrame(const juce::AudioFormatReader& reader);

/** True for a rate real files use: above 0, at most `maxSampleRate`. */
bool isRealRate(double rate) noexcept;

/** Holds a reader's claims to what a file of `fileBytes` can hold: its length to the file's bytes over
    `bytesPerFrame` (0 for a compressed file: `maxFramesPerCompressedByte` per byte), at least 0. False,
    with the reader left as it was, when its rate is not a real one or it has no channels or more than
    `maxChannels`. */
bool limitToFile(juce::AudioFormatReader& reader, juce::int64 fileBytes, int bytesPerFrame);
} // namespace SoundFileGuard
