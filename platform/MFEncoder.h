#pragma once

#include <juce_core/juce_core.h>

/** Converts a finished WAV take to MP3 or to AAC in an MPEG-4 file (".m4a"), at a chosen bit rate:
    MP3 through LAME, AAC through FFmpeg's own encoder. At most the first two channels are kept; rates
    the formats do not take are brought to 44100 or 48000 Hz by a windowed-sinc interpolator.

    The new file is written beside the target under a hidden temporary name and replaces the target only
    once complete, so a failed conversion leaves an existing target as it was and no partial file.

    Thread: any (one encoding per call; calls may run at once)
*/
namespace MFEncoder
{
/** The output rate for a source rate: 44100 and 48000 stay, 32000 stays for MP3; other rates become
    44100 when they are a whole multiple of it, else 48000. */
int outputRate(double sourceRate, bool mp3) noexcept;

/** Encodes the WAV file at `source` into `target`; true when the target was written and is at least
    one byte long. */
bool encode(const juce::String& source, const juce::String& target, int kbps, bool mp3);

/** A take encoder: (source WAV path, target path, kbps) -> success. */
using EncodeFunction = bool (*)(const juce::String&, const juce::String&, int);

/** The encoders of the take formats; null means the format cannot be made here. */
struct Encoders
{
    EncodeFunction mp3 = nullptr;
    EncodeFunction aac = nullptr;
};

/** This build's encoders of the take formats, both of them. */
Encoders buildEncoders() noexcept;
} // namespace MFEncoder
