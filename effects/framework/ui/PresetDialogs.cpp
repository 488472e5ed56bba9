/*
 * Shows the preset dialogs without blocking and delivers their results through callbacks. Because
 * the owner can be deleted while a dialog is open or a message is queued, the callbacks hold a
 * SafePointer and do nothing once it is null. Renaming checks the new name against the files on
 * disk before it touches anything.
 */
#include "effects/framework/ui/PresetDialogs.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "effects/framework/FxPresetFiles.h"

namespace PresetDialogs
{
void askName(juce::Component& owner, const juce::String& title, const juce::String& message,
             const juce::String& text, const juce::String& confirm, const juce::String& cancel,
             bool confirmFirst, std::function<void(const juce::String&)> answer)
{
    // The window is freed by the modal manager, as the last argument of enterModalState asks. The
    // callback runs before that deletion, so it can still read the text field through the raw
    // pointer.
    auto* window = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, &owner);
    window->addTextEditor("name", text, "Name:");
    const juce::KeyPress escape(juce::KeyPress::escapeKey), enter(juce::KeyPress::returnKey);
    // Only the order of adding differs; the results 1 and 0 and the keys stay with their buttons.
    if (confirmFirst)
    {
        window->addButton(confirm, 1, enter);
        window->addButton(cancel, 0, escape);
    }
    else
    {
        window->addButton(cancel, 0, escape);
        window->addButton(confirm, 1, enter);
    }
    DialogUtil::placeNearMouseSoon(*window);
    juce::Component::SafePointer<juce::Component> safe(&owner);
    window->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [safe, window, answer = std::move(answer)](int result)
            {
                if (result == 1 && safe != nullptr)
                    answer(FxPresetFiles::cleanPresetName(window->getTextEditorContents("name")));
            }),
        true);
}

juce::MessageBoxOptions box(juce::MessageBoxIconType icon, const juce::String& title,
                            const juce::String& message, juce::Component* owner)
{
    return juce::MessageBoxOptions()
        .withIconType(icon)
        .withTitle(title)
        .withMessage(message)
        .withAssociatedComponent(owner);
}

bool renamePreset(juce::Component& owner, const juce::File& fxPresetRoot, const juce::String& effectName,
                  const juce::String& oldName, const juce::String& newName)
{
    using namespace FxPresetFiles;
    if (newName.isEmpty() || newName == oldName)
        return false;
    // Where letter case does not tell files apart, a new spelling finds the old file itself.
    const bool taken =
        fxPresetFile(fxPresetRoot, effectName, newName).existsAsFile() &&
        (!newName.equalsIgnoreCase(oldName) || listFxPresets(fxPresetRoot, effectName).contains(newName));
    // Renaming "Bass" to "BASS" counts as taken only if the listing itself holds "BASS", while
    // "Lead" is taken as soon as its file exists.
    if (taken)
    {
        DialogUtil::showAsync(box(juce::MessageBoxIconType::WarningIcon, Lang::tr("Rename Preset"),
                                  Lang::tr("A preset with this name already exists."), &owner)
                                  .withButton(Lang::tr("OK")),
                              {});
        return false;
    }
    renameFxPreset(fxPresetRoot, effectName, oldName, newName);
    return true;
}

std::function<void(const juce::String&)> afterMenus(juce::Component& owner,
                                                    std::function<void(const juce::String&)> action)
{
    juce::Component::SafePointer<juce::Component> safe(&owner);
    return [safe, action = std::move(action)](const juce::String& name)
    {
        // The row that holds this function may be deleted with its menu, and the name may be a
        // reference into that row. The queued lambda therefore carries its own copies of the
        // action and the name.
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::callAsync(
            [safe, action, name]
            {
                // The owner is tested when the message runs, since it may have gone after the
                // press.
                if (safe != nullptr)
                    action(name);
            });
    };
}
} // namespace PresetDialogs
