#pragma once

#include <juce_core/juce_core.h>

/** The timing record of one application of a scene state: named marks with the milliseconds since the
    mark before, appended to the load-timing log under the home folder.

    Thread: message
*/
class LoadTiming
{
public:
    LoadTiming();

    /** Appends "label: n ms" and starts the next interval. */
    void mark(const juce::String& label);
    /** Appends the record with the date, its marks and the total to the log; nothing without a mark,
        nothing (and no message) when the log cannot be written. */
    void write() const;

    juce::String getText() const { return text; }

    /** "TessaroNomi/load-timing.txt" in the desktop's state folder (XDG_STATE_HOME, else ~/.local/state). */
    static juce::File logFile();

private:
    juce::uint32 start, last;
    juce::String text;
    int marks = 0;
};
