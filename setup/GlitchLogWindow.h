#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ContentSizeLimits.h"

/** The audio glitch log in a window of the program's own, for a desktop that could not open the file:
    the file's text, read-only and selectable, under the path it was saved to. Closing only hides it.
    Thread: message.
*/
class GlitchLogWindow : public juce::DocumentWindow
{
public:
    GlitchLogWindow();

    /** Reads the file again into the window. */
    void show(const juce::File& file);

    juce::TextEditor& logText() noexcept { return text; }
    juce::Label& pathLabel() noexcept { return path; }

    void closeButtonPressed() override { setVisible(false); }

private:
    ContentSizeLimits limits{*this};
    class Content;
    juce::TextEditor text;
    juce::Label path;
};
