#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class SettingsFile;
class TessaroLookAndFeel;

/** How the window's pop-up menus are drawn: solid, glass or liquid glass, as the glass mode of the
    window's look-and-feel; the View menu's "Menu Style" submenu that picks it, and "menuStyle" in the
    window's settings that keeps it from one start to the next. The look-and-feel and the settings file
    are the window's. Thread: message */
class MenuStyleController
{
public:
    /** The styles: the look-and-feel's glass modes. */
    static constexpr int solid = 0, glass = 1, liquidGlass = 2, numStyles = 3;
    /** The View menu's ids: each style at base + style. */
    static constexpr int viewMenuBase = 120;

    /** The look-and-feel that draws the window's menus and the settings file the style is kept in
        ("menuStyle"); both outlive the controller. */
    MenuStyleController(TessaroLookAndFeel& look, SettingsFile& settings);

    /** True where the system draws a blurred backdrop behind translucent menus; only there are the glass
        styles worth offering, so only there does the View menu show them. */
    static bool backdropOffered() noexcept;

    /** The stored style, limited to the styles (liquid glass when none is stored), as the glass mode;
        once, at the window's start. */
    void applyStored();
    /** The style, limited to the styles, as the glass mode; stored and saved at once, so a crash keeps it. */
    void setMenuStyle(int style);
    int menuStyle() const noexcept;

    /** "Solid", "Glass (medium)" and "Liquid Glass" at `viewMenuBase` + style, the current one ticked. */
    juce::PopupMenu styleMenu() const;
    /** The View menu's "Menu Style" submenu (`styleMenu`) where `backdropOffered`; nothing elsewhere. */
    void addViewMenuItems(juce::PopupMenu& menu) const;
    /** Takes a style's id, offered or not (`viewMenuBase` + 0..2); false, untouched, for any other id. */
    bool handleViewMenuItem(int id);

private:
    TessaroLookAndFeel& look;
    SettingsFile& settings;

    JUCE_DECLARE_NON_COPYABLE(MenuStyleController)
};
