#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SamplePads;

/** What the grid and the listing both show of the kit: its master gain as text and the pad recording.
    Thread: message */
namespace PadReadouts
{
/** "-inf" at -95.5 dB or below, else one decimal with a "+" above 0.04 dB, then " dB". */
juce::String gainText(float db);

/** One refresh of a view's recording controls: the recorded time while a recording runs; a captured
    recording is written and loaded, Rec goes off and the pad it went to is returned; Rec also goes off
    when the recording ended elsewhere (another view wrote it). A recording that cannot be written is
    dropped and a warning says why. -1 when no recording was finished here. */
int followRecording(SamplePads& pads, juce::Button& recButton, juce::Label& timeLabel);
} // namespace PadReadouts
