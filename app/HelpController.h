#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/HelpFollower.h"
#include "app/ThemeFollower.h"
#include "app/HelpTexts.h"
#include "app/UserPreferences.h"

class SettingsFile;

/** The main window's help: the help-balloon switch of its preferences with the tooltip window that
    shows the balloons and the "?" button that shows the switch, the toolbar's help texts and accessible
    names in the interface language, and the language and switch its settings keep. The parts whose texts
    follow the help are told through `HelpFollower`; the window it sits in gives it its "?" and Help
    buttons, and its toolbar items and Help menu through `Frame`. Thread: message */
class HelpController : public HelpTexts, public ThemeFollower, private UserPreferences::Listener
{
public:
    /** One toolbar item's help: its tooltip from the help table's `key` (null keeps the tooltip it has)
        and its accessible title `title` (null gives none), with the tooltip as its description unless
        `describe` is false (a tooltip that is a changing report). */
    struct Item
    {
        juce::Component& component;
        const char* key;
        const char* title;
        bool describe = true;
    };

    /** What stays the window's: its toolbar items and its Help menu. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The toolbar items whose help the controller sets, in the order it sets them. */
        virtual std::vector<Item> helpItems() = 0;
        virtual void openHelpMenu() = 0;
    };

    /** How long the pointer rests before a balloon shows. */
    static constexpr int balloonDelayMs = 500;

    /** The "?" button flips the switch and the Help button opens the Help menu from here on, until the
        controller goes. */
    HelpController(UserPreferences& preferences, SettingsFile& settings, juce::TextButton& switchButton,
                   juce::Button& helpMenuButton, Frame& frame);
    ~HelpController() override;

    /** The parts whose texts follow the help, told in this order; once, as some are made after this
        controller. Each outlives it. */
    void useFollowers(std::vector<HelpFollower*> parts) { followers = std::move(parts); }

    /** Reads the interface language from the settings (when the file exists), applies the help settings
        without saving them and from then on follows the switch wherever it changes. Once, at the window's
        start. */
    void loadHelpSettings();
    /** Balloons on or off as the switch says, the "?" button coloured to match and every help text set
        again; with save, the switch and the interface language are written to the settings. */
    void applyHelpSettings(bool save) override;
    /** The "?" button and the Help menu's item: flips the switch, then applies and saves. */
    void toggleHelpBalloons();
    /** The toolbar's help balloons, accessible titles and descriptions, in the interface language. */
    void applyHelpTexts();
    /** The "?" button's text: accent while balloons are on, dim while they are off. */
    void colourHelpButton();
    void themeRecoloured() override { colourHelpButton(); }
    /** The window's balloons, or null while they are off. */
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    /** Takes the balloons down, before the look-and-feel that draws them goes. */
    void close();

private:
    void userPreferencesChanged(const UserPreferences& preferences) override;

    UserPreferences& preferences;
    SettingsFile& settings;
    juce::TextButton& switchButton;
    juce::Button& helpMenuButton;
    Frame& frame;
    std::vector<HelpFollower*> followers;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpController)
};
