#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The status bar's tempo source: "Sync" for the internal clock, "EXT" (MIDI Clock) or "MTC" (time code)
    for an external one, with a mark that says whether it arrives (amber dot: silent, blue square:
    arriving but stopped, green triangle: locked). A press with any button runs the click hook (the main
    window's sync menu).
    Thread: message
*/
class SyncIndicator : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum Mode
    {
        internalClock = 0,
        silent = 1,
        stopped = 2,
        locked = 3
    };

    SyncIndicator();

    /** Takes the state the main window's timer derived; repaints only when it changed. */
    void setState(int newMode, bool timecode);
    int getMode() const noexcept { return mode; }
    bool isTimecode() const noexcept { return mtc; }
    /** The label painted now. */
    juce::String getText() const;
    /** The colour of the label and the mark now. */
    juce::Colour getStateColour() const;

    std::function<void()> onClick;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    int mode = internalClock;
    bool mtc = false;
};
