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
    /** Whether the system offers no MIDI input at all, so that an external clock can never arrive: the
        tooltip and the accessible description then say so while an external clock is chosen. */
    void setNoMidiInput(bool none);
    bool hasNoMidiInput() const noexcept { return noMidiInput; }
    /** The words that say no clock will come, while they apply; empty otherwise. */
    juce::String missingInputText() const;
    juce::String getTooltip() override;

    std::function<void()> onClick;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    void updateDescription();

    int mode = internalClock;
    bool mtc = false;
    bool noMidiInput = false;
};
