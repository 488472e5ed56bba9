#include "app/MenuStyleController.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"

namespace
{
constexpr const char* settingKey = "menuStyle";

int limited(int style) noexcept
{
    return juce::jlimit(MenuStyleController::solid, MenuStyleController::numStyles - 1, style);
}
} // namespace

MenuStyleController::MenuStyleController(Frame& owner) : frame(owner) {}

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
    const auto* settings = frame.menuStyleSettings();
    const int stored = settings != nullptr ? settings->getIntValue(settingKey, liquidGlass) : liquidGlass;
    frame.menuStyleLookAndFeel().setGlassMode(limited(stored));
}

void MenuStyleController::setMenuStyle(int style)
{
    const int kept = limited(style);
    frame.menuStyleLookAndFeel().setGlassMode(kept);
    if (auto* settings = frame.menuStyleSettings())
    {
        settings->setValue(settingKey, kept);
        settings->saveIfNeeded();
    }
}

int MenuStyleController::menuStyle() const noexcept
{
    return frame.menuStyleLookAndFeel().glassMode();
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
    if (id < viewMenuBase || id >= viewMenuBase + numStyles)
        return false;
    setMenuStyle(id - viewMenuBase);
    return true;
}
