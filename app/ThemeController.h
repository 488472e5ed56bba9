#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/DelayedCalls.h"
#include "app/Theme.h"
#include "app/ThemeFollower.h"

class SettingsFile;

/** The main window's colour theme: the theme box of its toolbar with the arrows' steps and the theme
    list's rows and picks (the toolbar that owns the box shows the list, `ListView`), the one refresh after
    a burst of theme changes from anywhere (recolouring every window and storing "theme" in the window's
    settings), and the stored theme the window starts with. The window it sits in gives it its content and
    the theme box and arrows; the parts that keep colours of their own (the window's look-and-feel and
    strips, the toolbar, the help and the tempo) follow each recolouring (`ThemeFollower`).
    Thread: message */
class ThemeController : private Theme::Listener
{
public:
    /** Where the theme list is shown: at the box, by the part that owns it. */
    class ListView
    {
    public:
        virtual ~ListView() = default;
        /** Shows the list of `themes` (its `themeRows`, picked through its `chooseTheme`) at the box. */
        virtual void showThemeList(ThemeController& themes) = 0;
    };

    /** One theme of the list, as the toolbar's list shows it. */
    struct Row
    {
        /** In the interface language. */
        juce::String name;
        /** 1-based: what `chooseTheme` takes. */
        int id = 0;
        bool current = false;
    };

    /** A burst of changes within this time ends in one refresh. */
    static constexpr int refreshDelayMs = 70;

    /** The box opens the list and the arrows step from here on, until the controller goes. */
    ThemeController(SettingsFile& settings, juce::Component& windowContent, juce::TextButton& themeBox,
                    juce::TextButton& previousArrow, juce::TextButton& nextArrow, ListView& list);
    ~ThemeController() override;

    /** The parts that colour themselves, told in this order at each recolouring; once, as some are made
        after this controller. */
    void useFollowers(std::vector<ThemeFollower*> parts) { followers = std::move(parts); }

    /** Applies the theme stored in the settings (rewriting a stored copy of the retired theme),
        recolours the windows and from then on follows every theme change. Once, at the window's start. */
    void applyStoredTheme();

    /** Warns once that the user's theme files that were refused unread (a pipe, a device, too large)
        cannot be chosen, naming each. */
    void tellOfRefusedThemes();
    /** Makes the entry the current theme and names it in the box; false when its file cannot be read. */
    bool makeThemeCurrent(const Theme::Entry& entry);
    /** The arrows: the next (1) or previous (-1) theme that can be read, wrapping at both ends. */
    void stepTheme(int delta);
    /** The theme list's rows, the current one ticked; remembers the list `chooseTheme` picks from. */
    std::vector<Row> themeRows();
    /** A pick of the list `themeRows` made, counted from 1; any other id is ignored. */
    void chooseTheme(int id);
    /** The View menu's "Theme" submenu: every theme at `firstId` + its index, the current one ticked;
        remembers the list `chooseThemeMenuItem` picks from. */
    juce::PopupMenu themeMenu(int firstId);
    /** Makes entry `index` of the list the last `themeMenu` showed current; false, untouched, for an index
        outside that list (true when the entry was taken, whether or not its file could be read). */
    bool chooseThemeMenuItem(int index);
    /** The box names the current theme, or "Custom". */
    void updateThemeBox();
    /** Recolours every window and stores the theme. */
    void refreshTheme();
    /** Recolours every window: the box and the followers, then every window on the desktop and the window
        itself are told their look-and-feel changed. */
    void recolourWindows();
    /** A refresh waits for the end of a burst of changes. */
    bool refreshWaiting() const noexcept { return refreshPending; }

private:
    void themeChanged() override;

    SettingsFile& settings;
    juce::Component& windowContent;
    juce::TextButton& themeBox;
    juce::TextButton& previousArrow;
    juce::TextButton& nextArrow;
    ListView& list;
    std::vector<ThemeFollower*> followers;
    std::vector<Theme::Entry> pickerThemes;
    /** The themes the last View menu listed; its items index this copy, so an id means the theme that was
        on screen. */
    std::vector<Theme::Entry> menuThemes;
    bool listening = false;
    bool refreshPending = false;
    /** The refresh after a burst; it goes with the controller. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ThemeController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ThemeController)
};
