#pragma once

// Opening local media files through FFmpeg the one safe way: the file protocol alone, named demuxers
// alone, and a read that a stopping thread interrupts. Shared by the sound and the picture readers.

#include <juce_core/juce_core.h>

extern "C"
{
#include <libavformat/avformat.h>
}

namespace FfmpegOpen
{
/** The library's notes about damaged files would otherwise go to the console for every file it is
    shown; damaged files are the readers' everyday input. */
void quietenLibrary();

/** Stops a read when the thread doing it is asked to exit. */
int interruptWhenThreadExits(void*);

/** The file opened by one of the named demuxers through the file protocol alone, or null (with the
    library's error code in `error` when given). */
AVFormatContext* openLocalFile(const juce::File& file, const char* demuxers, int* error = nullptr);
} // namespace FfmpegOpen
