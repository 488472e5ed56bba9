#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include "player/Library.h"

/** What the media window knows about a media file before it plays it: which files are media, how
    folders are searched, which decoder opens a file, its tags and duration, and the Auto Gain offset.

    Thread: any (no shared state; a reader belongs to the thread that opened it)
*/
namespace PlayerLib
{
/** The media extensions, compared without regard to letter case; Ogg Vorbis among them, since the
    framework's formats play it. */
inline constexpr const char* mediaExtensions = "wav;wave;aif;aiff;flac;ogg;mp3;m4a;aac;caf;mp4;mov;m4v";
/** The file-chooser and folder-search pattern of the media extensions. */
inline constexpr const char* mediaPattern =
    "*.wav;*.wave;*.aif;*.aiff;*.flac;*.ogg;*.mp3;*.m4a;*.aac;*.caf;*.mp4;*.mov;*.m4v";
inline constexpr const char* videoExtensions = "mp4;mov;m4v";
/** Opened by the system's media decoder before the framework's formats are asked. */
inline constexpr const char* decoderExtensions = "mp3;m4a;aac;mp4;mov;m4v";

/** Title, artist, album, genre and duration of a file. */
struct TagInfo
{
    juce::String title, artist, album, genre;
    double seconds = 0.0;
};

/** Dropped or chosen paths sorted out: one playlist per folder (named after it, full paths of the
    media found in it and below) and the single media files. */
struct MediaSet
{
    std::vector<Playlist> folders;
    juce::StringArray files;
};

/** Told between the steps of a long search or reading with the fraction done (0..1); answers false when
    the work is to stop. Runs on the working thread. */
using Steps = std::function<bool(float done)>;

/** True when the extension (without its point) is one of the list's, letter case ignored. */
bool hasExtensionIn(const juce::File& file, const char* extensions);
/** True for an existing file, not hidden, with a media extension. */
bool isMediaFile(const juce::String& path);
bool isVideoFile(const juce::File& file);
MediaSet collectMedia(const juce::StringArray& paths);
/** The same, told after each file looked at; a step that answers false ends the search early. */
MediaSet collectMedia(const juce::StringArray& paths, const Steps& step);
/** A decoder for the file, or null. MP3, M4A, AAC and the sound of videos go to the system's media
    decoder (it removes the encoder's priming and reads the tags), the rest to the framework's formats.
    A file whose header claims a rate beyond real files, or chunks beyond its end, has none; the length
    is held to what the file can hold. */
std::unique_ptr<juce::AudioFormatReader> openReader(juce::AudioFormatManager& formats,
                                                    const juce::File& file);
/** Tags and duration; the title falls back to the file name without its extension. */
TagInfo readTags(juce::AudioFormatManager& formats, const juce::File& file);
/** The first non-empty value (trimmed) of a key that matches one of the names in their order: the key
    equals the name or ends with "." or ":" and the name, letter case ignored. */
juce::String findTag(const juce::StringPairArray& metadata, const juce::StringArray& names);
/** The Auto Gain offset in dB of a song of loudness L and peak P for the target T: T - L, held so the
    peak stays at or below -1 dBFS, limited to -24..+12; 0 for L at or below -69. */
double loudnessGainDb(double loudness, double peak, double target) noexcept;
} // namespace PlayerLib

namespace TimeText
{
/** Seconds as m:ss, rounded half up; the minutes are not limited to 59. */
juce::String minSec(double seconds);
} // namespace TimeText
