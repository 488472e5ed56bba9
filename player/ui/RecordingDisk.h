#pragma once

#include <juce_core/juce_core.h>

#include "player/RecordingDisk.h"

/** What the user is told of the recording disk's free-space rule: the message and its alert.

    Thread: message
*/
namespace RecordingDisk
{
/** Why a take cannot start with this much free space. */
juce::String lowSpaceMessage(juce::int64 freeBytes);
/** A "Recording disk" warning with one "OK" button, not blocking. */
void showWarning(const juce::String& message);
} // namespace RecordingDisk
