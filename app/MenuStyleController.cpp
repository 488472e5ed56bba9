/*
 * Carries the menu style between the settings, the look-and-feel and the View menu. The
 * look-and-feel's glass mode is the one live copy: menuStyle reads it back, and no number is kept
 * here. A pick in the submenu comes back as an id through handleViewMenuItem and ends in
 * setMenuStyle.
 */
#include "app/MenuStyleController.h"

#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"

namespace
{
constexpr const char* settingKey = "menuStyle";

int limited(int style) noexcept
{
    // Both ends are included, so a stored 7 becomes 2 and a stored -1 becomes 0.
    return juce::jlimit(MenuStyleController::solid, MenuStyleController::numStyles - 1, style);
}
} // namespace

MenuStyleController::MenuStyleController(TessaroLookAndFeel& menuLook, SettingsFile& settingsFile)
    : look(menuLook), settings(settingsFile)
{
}

bool MenuStyleController::backdropOffered() noexcept
{
#if JUCE_WINDOWS
    return true;
#else
    return false;
#endif
}

void MenuStyleController::applyStored()
{
    const auto* file = settings.get();
    // A missing settings file and a missing value both give liquid glass, and nothing is written
    // back here.
    const int stored = file != nullptr ? file->getIntValue(settingKey, liquidGlass) : liquidGlass;
    look.setGlassMode(limited(stored));
}

void MenuStyleController::setMenuStyle(int style)
{
    const int kept = limited(style);
    look.setGlassMode(kept);
    settings.save(settingKey, kept);
}

int MenuStyleController::menuStyle() const noexcept
{
    return look.glassMode();
}

juce::PopupMenu MenuStyleController::styleMenu() const
{
    juce::PopupMenu styles;
    const char* const names[numStyles] = {"Solid", "Glass (medium)", "Liquid Glass"};
    for (int style = 0; style < numStyles; ++style)
        styles.addItem(viewMenuBase + style, Lang::tr(names[style]), true, menuStyle() == style);
    return styles;
}

void MenuStyleController::addViewMenuItems(juce::PopupMenu& menu) const
{
    if (backdropOffered())
        menu.addSubMenu(Lang::tr("Menu Style"), styleMenu());
}

bool MenuStyleController::handleViewMenuItem(int id)
{
    // Ids 120 to 122 belong to the styles; 121, for example, becomes style 1.
    if (id < viewMenuBase || id >= viewMenuBase + numStyles)
        return false;
    setMenuStyle(id - viewMenuBase);
    return true;
}
