#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DialogUtil.h"

/** A plain document window that the dialogs take for a main window of the program. */
struct DialogMainWindow : juce::DocumentWindow, DialogUtil::MainWindow
{
    explicit DialogMainWindow(const juce::String& name = "main",
                              juce::Colour background = juce::Colours::black, int buttons = 0)
        : juce::DocumentWindow(name, background, buttons)
    {
    }
};
