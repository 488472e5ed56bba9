/*
 * Fills the preset bar and turns its buttons and menu into reads and writes of preset files and
 * effect parameters. Clicks on the step buttons and menu choices of Default or a listed preset end
 * in loadPreset, which changes the effect first and records the name after that. Saving, renaming
 * and deleting go through asynchronous dialogs, so their work continues in callbacks. The current
 * name lives both in the frame and in the effect, and setPresetName keeps the two equal; the
 * button text follows only when refreshPresetLabel is called.
 */
#include "effects/framework/ui/BypassFrame.h"

#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/FxPresetFiles.h"
#include "effects/framework/InsertEffect.h"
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

// Ids start at 1 because a popup menu reports 0 when it is dismissed. Presets count up from 100,
// clear of the fixed items: with three names listed, id 102 means names[2].
constexpr int defaultItem = 1, saveItem = 2, emptyItem = 3, showItem = 4, firstPresetItem = 100;

} // namespace

// Takes the name straight from the effect instead of through setPresetName, since nothing has
// changed that the effect would need to be told. Setting presetBarEnabled is what lets
// layoutPresetBar show the buttons; before that it hides them.
void BypassFrame::setupPresetBar()
{
    if (effect != nullptr)
        presetName = effect->presetName;

    prevPresetButton.setButtonText("<");
    nextPresetButton.setButtonText(">");
    savePresetButton.setButtonText(Lang::tr("Save"));
    prevPresetButton.setTitle(Lang::tr("Previous preset"));
    nextPresetButton.setTitle(Lang::tr("Next preset"));
    savePresetButton.setTitle(Lang::tr("Save preset"));
    presetButton.setTitle(Lang::tr("Preset"));

    prevPresetButton.onClick = [this] { stepPreset(-1); };
    nextPresetButton.onClick = [this] { stepPreset(1); };
    savePresetButton.onClick = [this] { saveClicked(); };
    presetButton.onClick = [this] { showPresetMenu(); };

    for (auto* b : {&prevPresetButton, &presetButton, &nextPresetButton, &savePresetButton})
        addAndMakeVisible(*b);
    presetBarEnabled = true;
    refreshPresetLabel();
}

void BypassFrame::layoutPresetBar(int top, int height)
{
    // 207 is the sum of the widths and gaps placed below: 22 + 2 + 112 + 2 + 22 + 3 + 44. With a
    // margin of 10 on each side the bar needs a frame at least 227 wide, and in a narrower one all
    // four buttons disappear together. Change this number along with the widths.
    const bool show = presetBarEnabled && getWidth() - 20 >= 207;
    for (auto* b : {&prevPresetButton, &presetButton, &nextPresetButton, &savePresetButton})
        b->setVisible(show);
    if (!show)
        return;
    int x = 10;
    const int right = getWidth() - 10;
    auto place = [&](juce::Component& c, int width, int gap)
    {
        const int w = juce::jmax(0, juce::jmin(width, right - x));
        c.setBounds(x, top, w, height);
        x += w + gap;
    };
    place(prevPresetButton, 22, 2);
    place(presetButton, 112, 2);
    place(nextPresetButton, 22, 3);
    place(savePresetButton, 44, 0);
}

void BypassFrame::refreshPresetLabel()
{
    const auto shown = presetName.isNotEmpty() ? presetName : Lang::tr("Default");
    presetButton.setButtonText(shown + " " + juce::String::fromUTF8("\xe2\x96\xbe"));
    presetButton.setTitle(Lang::tr("Preset: ") + shown);
}

// Notes a state change only when the effect's name really differs, so setting the same name again
// is silent. It also clears presetUnapplied, so a caller that wants the flag set must do so
// afterwards. The button text is left to the caller.
void BypassFrame::setPresetName(const juce::String& name)
{
    presetName = name;
    presetUnapplied = false;
    if (effect != nullptr && effect->presetName != name)
    {
        effect->presetName = name;
        EffectEdit::noteStateChanged(*effect, EffectEdit::Source::preset);
    }
}

void BypassFrame::saveClicked()
{
    // An unapplied preset takes the path of an unnamed one: the user is asked for a name, and its
    // file is not overwritten by settings that did not come from it.
    if (presetName.isNotEmpty() && !presetUnapplied)
        savePreset(presetName);
    else
        askPresetName();
}

void BypassFrame::stepPreset(int direction)
{
    if (effect == nullptr)
        return;
    juce::StringArray list;
    // The empty name stands for the default settings at index 0. It also keeps the list from being
    // empty, so the modulo below never divides by zero.
    list.add({});
    list.addArray(listFxPresets(presetRoot(), effect->name()));
    const int size = list.size();
    const int i = list.indexOf(presetName);
    // Adding size keeps the sum from going negative: with the defaults and two presets, stepping
    // back from index 0 gives (3 + 0 - 1) % 3 = 2, the last preset. A current name that is not in
    // the list, such as a deleted file, gives i = -1; then back starts at the last entry and
    // forward at the defaults.
    const int next = i >= 0 ? (size + i + direction) % size : (direction < 0 ? size - 1 : 0);
    loadPreset(list[next]);
}

void BypassFrame::loadPreset(const juce::String& name)
{
    if (effect == nullptr)
        return;
    bool applied = true;
    if (name.isEmpty())
        applyDefaults();
    else
    {
        FxPresetData data;
        // A preset that cannot be read leaves settings, name and label as they were.
        if (!readFxPreset(presetRoot(), effect->name(), effect->typeId(), name, data))
            return;
        applied = applyPreset(*effect, data);
        // The editor is replaced only when the settings were applied; the branch for the defaults
        // has its rebuild inside applyDefaults.
        if (applied)
            rebuildEditor();
    }
    // The order matters: setPresetName clears presetUnapplied, so the result of this load is
    // stored after it. A preset that was read but not applied still becomes the current name, with
    // the flag set.
    setPresetName(name);
    presetUnapplied = !applied;
    refreshPresetLabel();
}

void BypassFrame::applyDefaults()
{
    if (effect == nullptr)
        return;
    // The key source is a routing choice, not part of the sound settings, so the loop passes over
    // its index and the user's choice survives a reset.
    const int key = effect->keySourceParamIndex();
    for (int i = 0; i < effect->numParams(); ++i)
        if (i != key)
            EffectEdit::write(*effect, i, effect->paramInfo(i).defaultValue, EffectEdit::Source::preset);
    rebuildEditor();
}

void BypassFrame::savePreset(const juce::String& name)
{
    if (effect == nullptr)
        return;
    const auto error = writeFxPreset(presetRoot(), effect->name(), effect->typeId(), name,
                                     capturePreset(*effect), Lang::engineText());
    if (error.isNotEmpty())
    {
        DialogUtil::showAsync(box(juce::MessageBoxIconType::WarningIcon, Lang::tr("Save Preset"), error, this)
                                  .withButton(Lang::tr("OK")),
                              {});
        return;
    }
    // The name is kept in its cleaned form rather than as typed. This call also clears
    // presetUnapplied, so the next Save writes to this preset without asking.
    setPresetName(cleanPresetName(name));
    refreshPresetLabel();
}

void BypassFrame::askPresetName()
{
    if (effect == nullptr)
        return;
    PresetDialogs::askName(
        *this, Lang::tr("Save Preset"), Lang::tr("Preset name:"), presetName, Lang::tr("Save"),
        Lang::tr("Cancel"), false,
        [this](const juce::String& name)
        {
            if (name.isEmpty())
                return;
            // A free name is saved at once; an existing file is replaced only after a second
            // question.
            if (!fxPresetFile(presetRoot(), effect->name(), name).existsAsFile())
            {
                savePreset(name);
                return;
            }
            // The question is answered later, when the frame may already be gone, so the callback
            // holds a safe pointer and its own copy of the name.
            juce::Component::SafePointer<BypassFrame> safe(this);
            DialogUtil::showAsync(
                box(juce::MessageBoxIconType::QuestionIcon, Lang::tr("Save Preset"),
                    Lang::tr("A preset named \"") + name + Lang::tr("\" already exists. Replace it?"), this)
                    .withButton(Lang::tr("Replace"))
                    .withButton(Lang::tr("Cancel")),
                [safe, name](int answer)
                {
                    if (answer == 1 && safe != nullptr)
                        safe->savePreset(name);
                });
        });
}

void BypassFrame::askRenamePreset(const juce::String& oldName)
{
    if (effect == nullptr)
        return;
    PresetDialogs::askName(
        *this, Lang::tr("Rename Preset"), Lang::tr("Preset name:"), oldName, Lang::tr("Rename"),
        Lang::tr("Cancel"), false,
        [this, oldName](const juce::String& name)
        {
            if (!PresetDialogs::renamePreset(*this, presetRoot(), effect->name(), oldName, name))
                return;
            // Renaming a preset other than the current one leaves the current name alone. The
            // comparison uses the captured old name, because the current preset may have changed
            // while the dialog was open.
            if (oldName == presetName)
                setPresetName(name);
            refreshPresetLabel();
        });
}

void BypassFrame::deletePreset(const juce::String& name)
{
    juce::Component::SafePointer<BypassFrame> safe(this);
    DialogUtil::showAsync(box(juce::MessageBoxIconType::QuestionIcon, Lang::tr("Delete Preset"),
                              Lang::tr("Delete the preset \"") + name + "\"?", this)
                              .withButton(Lang::tr("Delete"))
                              .withButton(Lang::tr("Cancel")),
                          [safe, name](int answer)
                          {
                              if (answer != 1 || safe == nullptr || safe->effect == nullptr)
                                  return;
                              deleteFxPreset(presetRoot(), safe->effect->name(), name);
                              // Deleting the current preset clears only its name, so the label
                              // reads Default while the parameters keep their values.
                              if (name == safe->presetName)
                                  safe->setPresetName({});
                              safe->refreshPresetLabel();
                          });
}

void BypassFrame::showPresetMenu()
{
    if (effect == nullptr)
        return;
    const auto names = listFxPresets(presetRoot(), effect->name());
    juce::Component::SafePointer<BypassFrame> safe(this);
    juce::PopupMenu menu;
    addPresetMenuFooter(menu, saveItem, showItem);
    addPresetMenuItem(menu, defaultItem, Lang::tr("Default"), presetName.isEmpty(), false, {}, {});
    if (effect->typeId() == EffectTypeId::fxChain)
        addPresetMenuItem(menu, emptyItem, Lang::tr("Empty"), presetName == Lang::tr("Empty"), false, {}, {});
    for (int i = 0; i < names.size(); ++i)
        addPresetMenuItem(
            menu, firstPresetItem + i, names[i], names[i] == presetName, true,
            PresetDialogs::afterMenus(*this, [this](const juce::String& n) { deletePreset(n); }),
            PresetDialogs::afterMenus(*this, [this](const juce::String& n) { askRenamePreset(n); }));

    // The callback takes a copy of the names as they were listed, so the chosen id still points to
    // the preset the user saw even if the folder changes while the menu is open.
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&presetButton)
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [safe, names](int result)
                       {
                           if (safe != nullptr && result != 0)
                               safe->applyPresetChoice(result, names);
                       });
}

void BypassFrame::applyPresetChoice(int itemId, const juce::StringArray& names)
{
    if (effect == nullptr)
        return;
    if (itemId == defaultItem)
        loadPreset({});
    else if (itemId == saveItem)
        askPresetName();
    else if (itemId == emptyItem && effect->typeId() == EffectTypeId::fxChain)
    {
        // The defaults go in first and the slots are overwritten after them; the other way round,
        // the defaults would undo the emptying.
        applyDefaults();
        for (int i = 0; i < effect->numParams(); ++i)
        {
            const auto& info = effect->paramInfo(i);
            // Each slot parameter gets the value of its range nearest to zero: 0 for 0 to 20, 1
            // for 1 to 8, and -2 for -9 to -2.
            if (juce::String(info.name).startsWith("Slot "))
                EffectEdit::write(*effect, i,
                                  info.min > 0.0f   ? info.min
                                  : info.max < 0.0f ? info.max
                                                    : 0.0f,
                                  EffectEdit::Source::preset);
        }
        // applyDefaults has already rebuilt the editor, but before the slots were written, so it
        // is built once more from the final values.
        rebuildEditor();
        setPresetName(Lang::tr("Empty"));
        refreshPresetLabel();
    }
    else if (itemId == showItem)
    {
        const auto folder = fxPresetFolder(presetRoot(), effect->name());
        // The folder may not exist until a first preset is saved, so it is created before it is
        // shown.
        folder.createDirectory();
        folder.revealToUser();
    }
    else if (itemId >= firstPresetItem && itemId < firstPresetItem + names.size())
        loadPreset(names[itemId - firstPresetItem]);
}
