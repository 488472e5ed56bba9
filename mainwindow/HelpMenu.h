#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/HelpController.h"

class SetupController;
class UserPreferences;

/** The main window's Help menu, opened under the toolbar's Help button: the manual, which the program
    carries inside itself and writes out to open, the balloon switch (the help controller's), the
    third-party licences and the About box (the set-up's). Its dialogs and announcements belong to the
    window it is given. Thread: message */
class HelpMenu : public HelpController::Menu
{
public:
    static constexpr int balloonsItem = 1, manualItem = 5, licencesItem = 4, aboutItem = 6;

    /** Each outlives the menu. */
    HelpMenu(juce::Component& window, juce::Button& launcher, UserPreferences& preferences,
             HelpController& help, SetupController& setup);

    /** The Help menu as it stands now. */
    juce::PopupMenu menu();
    /** Shows the menu under the Help button; its choice is carried out while the menu lives. */
    void openHelpMenu() override;
    /** Carries out a Help menu id; false for any other id. */
    bool handleResult(int id);
    /** Writes the manual of the interface language to the user's private folder unless the file there
        already holds exactly it, then opens it with the desktop's handler; says so when it cannot. */
    void openManual();
    /** Where the manual of the interface language is written. */
    static juce::File manualFile();

private:
    juce::Component& window;
    juce::Button& launcher;
    UserPreferences& preferences;
    HelpController& help;
    SetupController& setup;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HelpMenu)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpMenu)
};
