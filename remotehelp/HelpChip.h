#pragma once

#include "remotehelp/HelpActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VeyraHelp
{
/** The session chip: a pill in the main window's toolbar row while a helper is connected, saying who
    helps or controls, how the program is shared and for how long, with the buttons that pause the
    helper's control and end the session. Not shared with the helper. Thread: message. */
class Chip : public juce::Component
{
public:
    explicit Chip(Actions& actions);

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** "Ana is helping", "Controlled from Ana's laptop" or the reconnection countdown. */
    juce::String label() const;
    /** How the program is shared ("Only Tessaro is shared", "On this network" ...). */
    juce::String pathText() const;
    /** The width the owner gives the chip, never below 120. */
    int preferredWidth() const;

    juce::TextButton pauseButton;
    juce::TextButton endButton;
    Actions& actions;
    Status status;
    /** The main window is narrower than 1100 pixels. */
    bool compact = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Chip)
};

/** The helper's mouse pointer with the helper's name, drawn where the helper points; it paints nothing
    while the windows are captured, so it never shows in the helper's own pictures. Thread: message. */
class Pointer : public juce::Component
{
public:
    Pointer();
    void paint(juce::Graphics& g) override;

    /** How long a pointer that stopped moving stays. */
    static constexpr uint32_t showMs = 3000;

    bool pressed = false;
    juce::String name;
    uint32_t shownAtMs = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Pointer)
};
} // namespace VeyraHelp
