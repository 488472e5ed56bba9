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
    buttons; the parts that own the items give them (`ItemsSource`), and the Help menu's owner opens it
    (`Menu`). Thread: message */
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

    /** A part whose items take their help from the controller. */
    class ItemsSource
    {
    public:
        virtual ~ItemsSource() = default;
        /** The items whose help the controller sets, in the order it sets them. */
        virtual std::vector<Item> helpItems() = 0;
    };

    /** The owner of the Help menu the Help button opens. */
    class Menu
    {
    public:
        virtual ~Menu() = default;
        virtual void openHelpMenu() = 0;
    };

    /** How long the pointer rests before a balloon shows. */
    static constexpr int balloonDelayMs = 500;

    /** The "?" button flips the switch and the Help button opens the Help menu (once `useMenu` named its
        owner) from here on, until the controller goes; `itemSources`' items are set in their order, each
        source outliving the controller. */
    HelpController(UserPreferences& preferences, SettingsFile& settings, juce::TextButton& switchButton,
                   juce::Button& helpMenuButton, std::vector<ItemsSource*> itemSources);
    ~HelpController() override;

    /** The parts whose texts follow the help, told in this order; once, as some are made after this
        controller. Each outlives it. */
    void useFollowers(std::vector<HelpFollower*> parts) { followers = std::move(parts); }
    /** The Help button opens `owner`'s Help menu from here on; once, as the menu is made after this
        controller. It outlives the controller. */
    void useMenu(Menu& owner) { menu = &owner; }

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
    std::vector<ItemsSource*> itemSources;
    Menu* menu = nullptr;
    std::vector<HelpFollower*> followers;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpController)
};
