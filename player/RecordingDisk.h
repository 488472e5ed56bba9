#pragma once

#include <juce_core/juce_core.h>

/** The free-space rule of the recording disk: at least 20 GB stay free while takes are recorded. The
    texts and the alert that tell the user are the media window's (player/ui/RecordingDisk.h).

    Thread: message
*/
namespace RecordingDisk
{
/** 20 x 2^30 bytes. */
static constexpr juce::int64 minFreeBytes = (juce::int64) 20 * 1024 * 1024 * 1024;

/** The space the user may still write on the volume of the folder or file; 0 when it cannot be read. */
juce::int64 freeBytes(const juce::File& place);
} // namespace RecordingDisk
