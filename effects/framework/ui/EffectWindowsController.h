#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "effects/framework/ui/EffectWindow.h"

/** The choice that the effect windows opened from one main window share: whether they stay above the
    other windows. It is read from the settings ("fxWindowsOnTop", on when missing) at the start and
    stored at once when the user switches it in any of the windows; the main window is the windows' host
    and hands the user's switch on.
    Thread: message */
class EffectWindowsController
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The mixer's settings file; null when it cannot be opened. */
        virtual juce::PropertiesFile* effectWindowsSettings() = 0;
    };

    static constexpr const char* onTopKey = "fxWindowsOnTop";

    EffectWindowsController(EffectWindow::Host& host, Frame& frame);

    /** Shows the windows on top or not as the settings keep it, without writing it back; nothing without a
        settings file. Once, at the start. */
    void loadOnTop();
    /** The user switched the windows' "On top": the choice is stored and the file saved at once. */
    void onTopChosen(bool on);

private:
    EffectWindow::Host& host;
    Frame& frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectWindowsController)
};
