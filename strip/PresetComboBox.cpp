#include "strip/PresetComboBox.h"

#include "app/TessaroLookAndFeel.h"
#include "effects/framework/ui/PresetMenuItem.h"

PresetComboBox::PresetComboBox() = default;

PresetComboBox::~PresetComboBox() = default;

juce::PopupMenu PresetComboBox::buildMenu()
{
    juce::PopupMenu menu;
    addPresetMenuFooter(menu, onSave ? saveItemId : 0, onShowInExplorer ? showItemId : 0);
    const int selected = getSelectedId();
    for (int i = 0; i < getNumItems(); ++i)
    {
        const int id = getItemId(i);
        const auto text = getItemText(i);
        const bool editable = isEditable && isEditable(text);
        // The actions reach the owner only while the box lives; the owner posts what rebuilds it.
        juce::Component::SafePointer<PresetComboBox> weak(this);
        PresetMenuItem::Action remove = [weak](const juce::String& entry)
        {
            if (weak != nullptr && weak->onDelete)
                weak->onDelete(entry);
        };
        PresetMenuItem::Action rename;
        if (editable)
            rename = [weak](const juce::String& entry)
            {
                if (weak != nullptr && weak->onRename)
                    weak->onRename(entry);
            };
        addPresetMenuItem(menu, id, text, id == selected, editable, std::move(remove), std::move(rename));
    }
    return menu;
}

void PresetComboBox::showPopup()
{
    auto menu = buildMenu();
    const int rowHeight = TessaroLookAndFeel::bigMenuItemHeight();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(this)
                             .withMinimumWidth(getWidth())
                             .withMaximumNumColumns(1)
                             .withStandardItemHeight(rowHeight)
                             .withItemThatMustBeVisible(getSelectedId());
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<PresetComboBox>(this)](int result)
                       {
                           if (weak != nullptr)
                               weak->handleMenuResult(result);
                       });
}

void PresetComboBox::handleMenuResult(int result)
{
    if (isPopupActive())
    {
        hidePopup();
        juce::PopupMenu::dismissAllActiveMenus();
        repaint();
    }
    if (result == saveItemId || result == showItemId)
    {
        juce::MessageManager::callAsync(
            [weak = juce::Component::SafePointer<PresetComboBox>(this), result]
            {
                if (weak == nullptr)
                    return;
                auto& hook = result == saveItemId ? weak->onSave : weak->onShowInExplorer;
                if (hook)
                    hook();
            });
        return;
    }
    if (result > 0)
        setSelectedId(result, juce::sendNotificationAsync);
}
