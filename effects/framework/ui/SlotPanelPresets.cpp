/*
 * Handles the presets and the settings actions of a slot: step, choose, save, rename, delete,
 * copy, paste and reset. The arrow buttons and the menu both turn a choice into an item id and a
 * list of names for applyPresetChoice(), which loads, resets or opens a dialog. Menus and dialogs
 * answer later, when the slot may hold something else or be gone, so the code asks slotEffect()
 * again before it touches an effect. `presetName` keeps the last preset applied; it labels the
 * button and is where stepping starts.
 */
#include "effects/framework/ui/SlotPanel.h"

#include "app/A11y.h"
#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectClipboard.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/FxPresetFiles.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/FxChainModel.h"
#include "effects/framework/ui/PresetDialogs.h"
#include "effects/framework/ui/PresetMenuItem.h"

using namespace FxPresetFiles;
using PresetDialogs::box;

namespace
{
/** The folder that holds the user's presets: the edition's music folder, read anew for each use. */
juce::File presetRoot()
{
    return UserFolders::editionMusicFolder();
}

// Ids start at 1 because a pop-up menu returns 0 when it is dismissed. Saved preset i has id 100 +
// i, so fixed items must stay below 100.
constexpr int defaultItem = 1, saveItem = 2, showItem = 4, firstPresetItem = 100;

void announce(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

juce::StringArray presetsOf(const InsertEffect& effect)
{
    return listFxPresets(presetRoot(), effect.name());
}

// Writes each parameter's default through EffectEdit, marked as coming from a preset, and leaves
// the key source parameter as it is.
void defaultsButKey(InsertEffect& effect)
{
    const int key = effect.keySourceParamIndex();
    for (int i = 0; i < effect.numParams(); ++i)
        if (i != key)
            EffectEdit::write(effect, i, effect.paramInfo(i).defaultValue, EffectEdit::Source::preset);
}
} // namespace

// Steps through a ring of Default at position 0 and the saved presets at 1 to n. The list is read
// again for each step, so presets added or removed since the last one count.
void SlotPanel::stepPreset(int direction)
{
    auto* fx = slotEffect();
    if (fx == nullptr)
        return;
    const auto names = presetsOf(*fx);
    const int n = names.size();
    int pos = 0;
    // A name that is no longer in the list gives indexOf() -1 and so position 0: stepping goes on
    // as if from Default.
    if (presetName.isNotEmpty())
        pos = 1 + names.indexOf(presetName);
    // Adding n + 1 before the second remainder keeps the result positive, since % keeps the sign
    // in C++. With 3 presets, a step back from Default gives -1, then 3, which is item 102 and
    // names[2]. Without presets the result is 0, Default.
    const int next = ((pos + direction) % (n + 1) + (n + 1)) % (n + 1);
    applyPresetChoice(next == 0 ? defaultItem : firstPresetItem - 1 + next, names, fx->name());
}

void SlotPanel::showPresetMenu()
{
    auto* fx = slotEffect();
    if (fx == nullptr)
        return;
    const auto names = presetsOf(*fx);
    const auto effectName = fx->name();
    juce::PopupMenu menu;
    addPresetMenuFooter(menu, saveItem, showItem);
    // Default is no file, so it gets no callbacks for delete and rename.
    addPresetMenuItem(menu, defaultItem, Lang::tr("Default"), false, false, {}, {});
    for (int i = 0; i < names.size(); ++i)
        addPresetMenuItem(menu, firstPresetItem + i, names[i], false, true,
                          PresetDialogs::afterMenus(*this, [this, effectName](const juce::String& p)
                                                    { deletePreset(effectName, p); }),
                          PresetDialogs::afterMenus(*this, [this, effectName](const juce::String& p)
                                                    { askRenamePreset(effectName, p); }));
    // The menu is asynchronous and can outlast the slot. The callback takes the names as they were
    // listed, so an item id still points to the name the user saw, even when the folder has
    // changed since.
    juce::Component::SafePointer<SlotPanel> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&presetButton)
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [safe, names, effectName](int result)
                       {
                           if (safe != nullptr && result != 0)
                               safe->applyPresetChoice(result, names, effectName);
                       });
}

// Default and a saved preset end with refresh(), which puts `presetName` on the button; the save
// and folder items leave it alone. An id outside the known ones does nothing.
void SlotPanel::applyPresetChoice(int itemId, const juce::StringArray& names, const juce::String& effectName)
{
    auto* fx = slotEffect();
    if (fx == nullptr)
        return;
    if (itemId == defaultItem)
    {
        defaultsButKey(*fx);
        announce(*this, effectName + " preset Default");
        presetName.clear();
        refresh();
    }
    else if (itemId == saveItem)
        askPresetName(effectName);
    else if (itemId == showItem)
    {
        const auto folder = fxPresetFolder(presetRoot(), effectName);
        // The folder may not exist before the first save, and it must be there to be shown.
        folder.createDirectory();
        folder.revealToUser();
    }
    else if (itemId >= firstPresetItem && itemId < firstPresetItem + names.size())
    {
        const auto name = names[itemId - firstPresetItem];
        FxPresetData data;
        // If the preset can't be read, the effect, `presetName` and the button stay as they were.
        if (!readFxPreset(presetRoot(), effectName, fx->typeId(), name, data))
            return;
        applyPreset(*fx, data);
        announce(*this, effectName + " preset " + name);
        presetName = name;
        refresh();
    }
}

// An empty name ends the dialog without saving. A free name is saved at once, a taken one only
// after the user confirms with the first button, answer 1.
void SlotPanel::askPresetName(const juce::String& effectName)
{
    juce::Component::SafePointer<SlotPanel> safe(this);
    PresetDialogs::askName(*this, "Save Preset", "Preset name:", {}, "Save", "Cancel", true,
                           [safe, effectName](const juce::String& name)
                           {
                               if (name.isEmpty())
                                   return;
                               if (!fxPresetFile(presetRoot(), effectName, name).existsAsFile())
                               {
                                   savePreset(safe, name, effectName);
                                   return;
                               }
                               DialogUtil::showAsync(
                                   box(juce::MessageBoxIconType::QuestionIcon, "Save Preset",
                                       "A preset named \"" + name + "\" already exists. Replace it?",
                                       safe.getComponent())
                                       .withButton("Replace")
                                       .withButton("Cancel"),
                                   [safe, name, effectName](int answer)
                                   {
                                       if (answer == 1)
                                           savePreset(safe, name, effectName);
                                   });
                           });
}

// Static and given a safe pointer, because it runs from dialog callbacks that may come after the
// slot has gone. The settings are captured here, so changes made while the dialogs were open are
// saved too.
void SlotPanel::savePreset(juce::Component::SafePointer<SlotPanel> panel, const juce::String& name,
                           const juce::String& effectName)
{
    if (panel == nullptr)
        return;
    auto* fx = panel->slotEffect();
    if (fx == nullptr)
        return;
    const auto error =
        writeFxPreset(presetRoot(), effectName, fx->typeId(), name, capturePreset(*fx), Lang::engineText());
    // writeFxPreset() returns the error as text, and empty text means success. Only a successful
    // save is announced.
    if (error.isNotEmpty())
    {
        DialogUtil::showAsync(
            box(juce::MessageBoxIconType::WarningIcon, Lang::tr("Save Preset"), error, panel.getComponent())
                .withButton(Lang::tr("OK")),
            {});
        return;
    }
    announce(*panel.getComponent(), "Preset " + name + " saved");
}

void SlotPanel::askRenamePreset(const juce::String& effectName, const juce::String& oldName)
{
    PresetDialogs::askName(*this, Lang::tr("Rename Preset"), Lang::tr("Preset name:"), oldName,
                           Lang::tr("Rename"), Lang::tr("Cancel"), true,
                           [this, effectName, oldName](const juce::String& name)
                           { PresetDialogs::renamePreset(*this, presetRoot(), effectName, oldName, name); });
}

void SlotPanel::deletePreset(const juce::String& effectName, const juce::String& name)
{
    DialogUtil::showAsync(box(juce::MessageBoxIconType::QuestionIcon, Lang::tr("Delete Preset"),
                              Lang::tr("Delete the preset \"") + name + "\"?", this)
                              .withButton(Lang::tr("Delete"))
                              .withButton(Lang::tr("Cancel")),
                          [safe = juce::Component::SafePointer<SlotPanel>(this), effectName, name](int answer)
                          {
                              // Once asked, the answer acts on the files even when the slot has gone.
                              if (answer != 1)
                                  return;
                              // Needs only the names, not the effect. `presetName` is not cleared,
                              // which stepPreset() allows for by treating a missing name as
                              // Default.
                              deleteFxPreset(presetRoot(), effectName, name);
                              if (safe != nullptr)
                                  announce(*safe.getComponent(), "Preset " + name + " deleted");
                          });
}

void SlotPanel::copySettings()
{
    auto* fx = slotEffect();
    auto* clipboard = findClipboard();
    if (fx == nullptr || clipboard == nullptr)
        return;
    clipboard->copyFrom(*fx);
    announce(*this, EffectCatalogue::nameAt(currentType()) + Lang::tr(" copied"));
    // Enables this slot's Paste button at once; other slots see the new clipboard through their
    // own tick() or refresh().
    refresh();
}

// Checks effect and clipboard again rather than relying on the button's state, which may lag until
// the next tick(). The announcement follows only when pasteInto() reports success.
void SlotPanel::pasteSettings()
{
    auto* fx = slotEffect();
    const auto* clipboard = findClipboard();
    if (fx != nullptr && clipboard != nullptr && clipboard->pasteInto(*fx))
        announce(*this, EffectCatalogue::nameAt(currentType()) + Lang::tr(" pasted"));
}

// Writes the same values as choosing Default, but keeps `presetName`, so the button and the next
// step still go by the last applied preset.
void SlotPanel::resetSettings()
{
    auto* fx = slotEffect();
    if (fx == nullptr)
        return;
    defaultsButKey(*fx);
    announce(*this, EffectCatalogue::nameAt(currentType()) + Lang::tr(" reset"));
}
