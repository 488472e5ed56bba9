#pragma once

#include <juce_core/juce_core.h>

/** The jam-room log: "Veyra.log" in the program's data folder, one line per entry (local date and time
    with milliseconds, two spaces, the text), opened and closed for every line so that each line is on
    disk when `write` returns. Control characters in a text are written as escapes, so a text from the
    service can never make a line of its own. Moved to "Veyra.old.log" at a client's start once it is
    larger than 4 MiB.

    Thread: any (one process-wide lock around opening, writing and closing)
*/
namespace VeyraLog
{
/** Beyond this size the log is moved aside when a client starts. */
inline constexpr juce::int64 rotateBytes = 4194304;

/** The data folder of the program: the application data folder's "TessaroNomi". */
juce::File folder();
/** "Veyra.log" in the data folder, formed anew for every line. */
juce::File path();
/** The one lock of the log. */
juce::CriticalSection& lock();
/** Appends one line; trailing white space of the text is dropped. A file that cannot be opened drops
    the line silently. */
void write(const juce::String& text);
/** Creates the folder, and moves a log over 4 MiB to "Veyra.old.log" (replacing an older one). Run under
    the lock by the client's start. */
void rotate();
/** The text as one line: line breaks and other control characters become visible escapes. */
juce::String oneLine(const juce::String& text);
} // namespace VeyraLog
