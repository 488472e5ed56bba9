#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/TessaroLookAndFeel.h"
#include "support/Alerts.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

/** What a controller's frame gives its dialogs and settings when no main window is made: a component
    with the window's look, whose alerts carry their message alone as the description, and a settings
    file in a folder of its own. The alerts open on a display without a window manager; those still open
    are closed as it goes. */
struct DialogFrameParts
{
    DialogFrameParts()
    {
        X11Support::tolerateXErrors();
        content.setLookAndFeel(&look);
    }
    ~DialogFrameParts()
    {
        Alerts::closeAll();
        content.setLookAndFeel(nullptr);
    }

    TempFolder folder;
    /** The window's settings file, as the controllers are given it; `settings` is its open file. */
    TestSettingsFile windowSettings{folder.file("settings.xml")};
    juce::PropertiesFile& settings = windowSettings.file();
    TessaroLookAndFeel look;
    juce::Component content;
};
