#pragma once

#include <juce_core/juce_core.h>

/** Makes a media file with the ffmpeg command from a lavfi source (such as "sine=..."), with further
    output options. The arguments go to the program directly, never through a shell. True when the
    file was made. */
inline bool makeLavfiMedia(const juce::File& file, const juce::String& source,
                           const juce::StringArray& options)
{
    juce::StringArray args{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
                           "-y",     "-f",       "lavfi",        "-i",        source};
    args.addArray(options);
    args.add(file.getFullPathName());
    juce::ChildProcess process;
    if (!process.start(args, juce::ChildProcess::wantStdErr))
        return false;
    process.readAllProcessOutput();
    return process.waitForProcessToFinish(120000) && process.getExitCode() == 0 && file.existsAsFile();
}

/** Makes a media file with the ffmpeg command: two seconds of a 440 Hz tone (with a small test
    picture for video containers), tagged with the given title, artist, album and genre. The
    arguments go to the program directly, never through a shell. True when the file was made. */
inline bool makeTaggedMedia(const juce::File& file, const juce::String& title,
                            const juce::String& artist = {}, const juce::String& album = {},
                            const juce::String& genre = {}, double seconds = 2.0)
{
    const auto extension = file.getFileExtension().toLowerCase();
    const bool video = extension == ".mp4" || extension == ".mov" || extension == ".m4v";
    juce::StringArray args{
        "ffmpeg",       "-nostdin",
        "-hide_banner", "-loglevel",
        "error",        "-y",
        "-f",           "lavfi",
        "-i",           "sine=frequency=440:sample_rate=44100:duration=" + juce::String(seconds)};
    if (video)
        args.addArray({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=" + juce::String(seconds),
                       "-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
    else if (extension == ".mp3")
        args.addArray({"-c:a", "libmp3lame", "-b:a", "128k"});
    else if (extension == ".m4a" || extension == ".aac")
        args.addArray({"-c:a", "aac", "-b:a", "128k"});
    else if (extension == ".ogg")
        args.addArray({"-c:a", "libvorbis"});
    else if (extension == ".flac")
        args.addArray({"-c:a", "flac"});
    else if (extension == ".wav")
        args.addArray({"-c:a", "pcm_s16le"});
    auto tag = [&args](const char* key, const juce::String& value)
    {
        if (value.isNotEmpty())
            args.addArray({"-metadata", juce::String(key) + "=" + value});
    };
    tag("title", title);
    tag("artist", artist);
    tag("album", album);
    tag("genre", genre);
    args.add(file.getFullPathName());

    juce::ChildProcess process;
    if (!process.start(args, juce::ChildProcess::wantStdErr))
        return false;
    const auto output = process.readAllProcessOutput();
    return process.waitForProcessToFinish(60000) && process.getExitCode() == 0 && file.existsAsFile();
}
