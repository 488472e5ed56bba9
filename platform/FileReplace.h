#pragma once

#include <juce_core/juce_core.h>

/** Replacing a user's file without ever leaving half of it: the new bytes go to a temporary file in
    the same folder, are flushed to the disk and then renamed over the target in one step. A failure at
    any point leaves the old file as it was, removes the temporary file and says what went wrong.

    Thread: any (one writer per target at a time)
*/
namespace FileReplace
{
/** Writes the bytes as the new content of the target. The target's folder must exist. */
juce::Result write(const juce::File& target, const void* data, size_t size);

/** Writes the text as UTF-8 (no byte-order mark), with every line end written as CR LF when asked. */
juce::Result writeText(const juce::File& target, const juce::String& text, bool crlfLineEnds);

/** Copies a file, or a folder with everything in it, to a target that does not exist yet. Every byte
    is checked on its way (the framework's own copy reports success for a copy cut short by a full
    disk); each file appears under its name only once it is complete. */
juce::Result copy(const juce::File& source, const juce::File& target);

/** Moves a file or folder to a target that does not exist yet: a rename where it can, else a checked
    copy, and the source is removed only after the whole copy succeeded. */
juce::Result move(const juce::File& source, const juce::File& target);

/** Gives a file a new name in the same file system in one step, replacing a file of that name only
    once the move itself succeeds: the target is never removed beforehand. Also changes nothing but
    the letter case of a name. */
juce::Result moveOver(const juce::File& source, const juce::File& target);
} // namespace FileReplace
