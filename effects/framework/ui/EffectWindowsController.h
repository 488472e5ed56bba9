#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "effects/framework/ui/EffectWindow.h"

class SettingsFile;

/** The host of the effect windows opened from one main window's strips: the choice they share, whether
    they stay above the other windows, read from the settings ("fxWindowsOnTop", on when missing) at the
    start and stored at once when the user switches it in any of the windows; the keys they do not use,
    which go to the main window; and the session's settings clipboard they copy to and paste from. The
    strips hand it to the windows they open through their mixer.
    Thread: message */
class EffectWindowsController : public EffectWindow::Host
{
public:
    static constexpr const char* onTopKey = "fxWindowsOnTop";

    /** The choice is kept in the window's settings file, and a key the windows do not use goes to the
        window's own shortcuts (`mainWindow`'s `keyPressed`); all three outlive the controller. */
    EffectWindowsController(EffectClipboard& clipboard, SettingsFile& settings, juce::Component& mainWindow);

    /** Shows the windows on top or not as the settings keep it, without writing it back; nothing without a
        settings file. Once, at the start. */
    void loadOnTop();

    bool keyFromEffectWindow(const juce::KeyPress& key) override;
    /** The user switched the windows' "On top": the choice is stored and the file saved at once. */
    void effectWindowsOnTopChosen(bool on) override;
    EffectClipboard& effectClipboard() override { return clipboard; }

private:
    EffectClipboard& clipboard;
    SettingsFile& settings;
    juce::Component& mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectWindowsController)
};
