#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessagePump.h"

#include <optional>

/** Reading a built pop-up menu the way a user sees it. */
namespace MenuItems
{
/** Waits up to 5 s for a pop-up menu to stand open on the screen with its rows; the menu's window, or
    null when none opened. */
inline juce::Component* openMenuWindow()
{
    juce::Component* menu = nullptr;
    pumpMessagesUntil(
        [&]
        {
            menu = juce::Component::getCurrentlyModalComponent();
            return menu != nullptr && menu->isShowing() && !menu->getChildren().isEmpty();
        },
        5000);
    return menu;
}

/** A copy of the item with that id, searched through every submenu; none when no item has it. */
inline std::optional<juce::PopupMenu::Item> find(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (const auto& item = it.getItem(); item.itemID == id && item.subMenu == nullptr)
        {
            juce::PopupMenu::Item copy;
            copy.text = item.text;
            copy.itemID = item.itemID;
            copy.isEnabled = item.isEnabled;
            copy.isTicked = item.isTicked;
            copy.shortcutKeyDescription = item.shortcutKeyDescription;
            return copy;
        }
    return std::nullopt;
}

/** The texts of the menu's own rows (submenus by their names, separators as "-"), in order. */
inline juce::StringArray topLevelTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        texts.add(it.getItem().isSeparator ? juce::String("-") : it.getItem().text);
    return texts;
}

/** The submenu with that name among the menu's own rows; null when there is none. */
inline const juce::PopupMenu* submenu(const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().text == name && it.getItem().subMenu != nullptr)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** The ids of a menu's own items that are not separators or submenus, in order. */
inline juce::Array<int> ids(const juce::PopupMenu& menu)
{
    juce::Array<int> found;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().itemID != 0 && it.getItem().subMenu == nullptr)
            found.add(it.getItem().itemID);
    return found;
}
} // namespace MenuItems
