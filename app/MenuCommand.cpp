/*
 * Builds menu items with translated text and opens a menu asynchronously, so showUnder returns
 * before the user has picked anything.
 */
#include "app/MenuCommand.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"

void MenuCommand::add(juce::PopupMenu& menu, int id, const char* text, const char* shortcut, bool enabled,
                      bool ticked)
{
    juce::PopupMenu::Item item(Lang::tr(text));
    item.itemID = id;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    // The shortcut is only a label drawn beside the text; setting it binds no key.
    if (shortcut != nullptr)
        item.shortcutKeyDescription = VellHelp::winKeyNames(Lang::tr(shortcut));
    menu.addItem(std::move(item));
}

void MenuCommand::showUnder(juce::PopupMenu menu, juce::Component& button, std::function<void(int)> chosen)
{
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button).withStandardItemHeight(
                           TessaroLookAndFeel::bigMenuItemHeight()),
                       [chosen = std::move(chosen)](int id)
                       {
                           // The framework reports a dismissed menu as 0, so no item may use 0 as
                           // its id.
                           if (id != 0 && chosen)
                               chosen(id);
                       });
}
