// Channel presets: property-list files of a strip's settings, all parts or the chosen ones, listed in
// the strip's preset picker.
#include "strip/ChannelStrip.h"

#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/VellHelp.h"
#include "mixer/BulkChange.h"
#include "platform/Trash.h"
#include "app/PlistFile.h"
#include "strip/PresetComboBox.h"
#include "strip/PresetParts.h"

#include <map>
#include <utility>

namespace
{
// Saves, loads, lists, renames and deletes the presets of a strip, one property-list file for
// each. The picker's callbacks start it all: a choice goes through onChange to loadPreset() and on
// to the other selected channels, while saving, renaming and deleting go through dialogs that
// answer later. After a change of the files the pickers of the sibling strips are rebuilt without
// notification, so that no strip loads anything by it. Dialog callbacks hold the strip by a
// SafePointer, because it can be gone by the time an answer comes.
constexpr int defaultEntryId = 1;

// The order given here is the order of the picker's entries, and so also of the steps made with
// the arrow buttons.
juce::StringArray presetFileNames(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.plist"))
        names.add(file.getFileName());
    // Byte order of the UTF-8 text, so capitals come before small letters.
    std::sort(names.begin(), names.end(),
              [](const juce::String& a, const juce::String& b)
              { return std::strcmp(a.toRawUTF8(), b.toRawUTF8()) < 0; });
    return names;
}

// Cuts at the last dot, so "Lead.v2.plist" is shown as "Lead.v2". A file called just ".plist"
// gives an empty name, which rebuildPresetList() leaves out.
juce::String shownName(const juce::String& fileName)
{
    return fileName.upToLastOccurrenceOf(".", false, false);
}

/** Stored settings as one-line JSON by file path, refreshed when the file's time changes: the file's
    content alone, the same for every session, read on the message thread. */
struct MatchEntry
{
    // The file's time in milliseconds at which json was made; a different time makes the entry
    // stale.
    juce::int64 modified = 0;
    // Empty when the file held no settings that could be read. Such a file does not match and is
    // read again on the next search.
    juce::String json;
};
// One cache for all strips, made on first use. It has no lock, so it must stay on one thread.
std::map<juce::String, MatchEntry>& matchCache()
{
    static std::map<juce::String, MatchEntry> cache;
    return cache;
}

/** An alert window that stays ours after an answer, so that an action that fails can say why in it
    and let the user try again. It lives while it is shown or while someone holds it. */
class OwnedDialog : public std::enable_shared_from_this<OwnedDialog>
{
public:
    using Answer = std::function<void(OwnedDialog&, int result)>;

    // The part is a component shown inside the window. The window does not own what is added to it
    // that way, so the dialog keeps it alive.
    OwnedDialog(std::unique_ptr<juce::AlertWindow> w, Answer a, std::shared_ptr<juce::Component> part = {})
        : keptPart(std::move(part)), window(std::move(w)), answer(std::move(a))
    {
    }

    juce::AlertWindow& alert() noexcept { return *window; }

    // The dialog must already be held by a shared_ptr here, as waiting for the answer takes
    // another hold on it.
    void show()
    {
        DialogUtil::placeNearMouseSoon(*window);
        waitForAnswer();
    }

    /** Shows the problem as the dialog's message and waits for the next answer. */
    void showAgain(const juce::String& problem)
    {
        // Text typed into the window is still there, since the same window is shown once more.
        window->setMessage(problem);
        waitForAnswer();
    }

private:
    // The callback holds the dialog while the window is up. After the answer that hold goes, and
    // the dialog with it, unless the answer took its own hold or showed the window again.
    void waitForAnswer()
    {
        // The last argument keeps the framework from deleting the window when it closes; the
        // unique_ptr below owns it and may need it for another round.
        window->enterModalState(true,
                                juce::ModalCallbackFunction::create([self = shared_from_this()](int result)
                                                                    { self->answer(*self, result); }),
                                false);
    }

    // Declared first so that it goes after the window that shows it.
    std::shared_ptr<juce::Component> keptPart;
    std::unique_ptr<juce::AlertWindow> window;
    // Goes first when the dialog is destroyed, along with whatever it captured, so a component the
    // window shows must not depend on this capture alone.
    Answer answer;
};

/** A channel without a strip takes the preset of that name from its own type's folder, as a strip of it
    would: through the model's settings of the channel. */
void loadPresetInto(MixerModel& model, MixerModel::ChannelKey channel, const juce::String& name)
{
    // The key's first half is the channel type as a number, the second the channel's number.
    const auto type = (ChannelType) channel.first;
    if (name.isEmpty())
        return;
    const auto file = UserFolders::presetsFolder(type == ChannelType::instrument)
                          .getChildFile(juce::File::createLegalFileName(name) + ".plist");
    if (!file.existsAsFile())
    {
        // "Default" can be chosen without a file and then means the built-in settings. Any other
        // name without a file in this type's folder leaves the channel as it was, which happens
        // when the selection mixes instruments with other types.
        if (name == "Default")
            model.setChannelSettings(channel.first, channel.second, ChannelStrip::defaultSettings(type));
        return;
    }
    const auto value = PlistFile::read(file);
    // A file that cannot be read as a property list with named values changes nothing.
    if (!value.isObject())
        return;
    auto settings = ChannelStrip::settingsFromVar(value);
    // A partial preset holds some of the settings. It is laid over those the channel has now, so
    // the parts it lacks are kept and do not fall back to defaults.
    if ((bool) value.getProperty("partial", false))
        if (const auto held = model.channelSettings(channel.first, channel.second))
        {
            auto merged = ChannelStrip::settingsToVar(*held);
            ChannelSettings::layPartOver(*merged.getDynamicObject(), value);
            settings = ChannelStrip::settingsFromVar(merged);
        }
    // Reached with a full preset, with a merged partial one, or with a partial one as it is when
    // the model holds no settings for the channel.
    model.setChannelSettings(channel.first, channel.second, settings);
}

} // namespace

// Stands behind the name "Default" while no file of that name exists, and behind a reset. It is
// also used for channels without a strip, so it depends on the type alone.
ChannelStrip::Settings ChannelStrip::defaultSettings(ChannelType type)
{
    Settings settings;
    // Only audio channels take a hardware input; the others start with none.
    settings.inputId = type == ChannelType::audio ? 1 : 17;
    return settings;
}

// Instruments have a folder of their own; all other types share one, so a preset saved on an audio
// strip is listed on an aux or group strip too.
juce::File ChannelStrip::presetFolder() const
{
    return UserFolders::presetsFolder(getType() == ChannelType::instrument);
}

// Characters a file name cannot hold are dropped, so "Vocal/Lead" leads to VocalLead.plist. Two
// typed names can thus mean the same file, and checks for an existing preset have to go through
// here.
juce::File ChannelStrip::presetFile(const juce::String& name) const
{
    return presetFolder().getChildFile(juce::File::createLegalFileName(name) + ".plist");
}

void ChannelStrip::createPresetPicker()
{
    presetPicker = std::make_unique<PresetComboBox>();
    presetPicker->setTitle(Lang::tr("Preset"));
    // The built-in "Default" has no file, so there is nothing to rename or delete until the user
    // saves one of that name.
    presetPicker->isEditable = [this](const juce::String& name) { return presetFile(name).existsAsFile(); };
    juce::Component::SafePointer<ChannelStrip> self(this);
    // Closes the open menus and runs the action from the message loop, so that a dialog does not
    // open while the picker's menu is still handling the click. The action is dropped if the strip
    // is gone by then.
    auto later = [self](std::function<void(ChannelStrip&)> action)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::callAsync(
            [self, action]
            {
                if (auto* strip = self.getComponent())
                    action(*strip);
            });
    };
    presetPicker->onDelete = [later](const juce::String& name)
    { later([name](ChannelStrip& s) { s.confirmAndDeletePreset(name); }); };
    presetPicker->onRename = [later](const juce::String& name)
    { later([name](ChannelStrip& s) { s.showRenamePresetDialog(name); }); };
    presetPicker->onSave = [this] { showSavePresetDialog(); };
    presetPicker->onShowInExplorer = [this]
    {
        // Made first, as the folder may not exist before the first preset is saved.
        presetFolder().createDirectory();
        presetFolder().revealToUser();
    };
    presetPicker->onChange = [this]
    {
        // No entry is selected, so there is nothing to load.
        if (presetPicker->getSelectedId() <= 0)
            return;
        const auto name = presetPicker->getText();
        // A strip selected with others takes the selection along, each from its own preset folder, in
        // one change of the mixer.
        const BulkChange::Scope together{mixer.model().bulkChange()};
        // This strip loads first, whether or not the choice is then passed on to others.
        loadPreset(name);
        updatePresetTooltip();
        // Set by stepPreset() for a step that is meant for this strip and not for the rest of the
        // selection.
        if (presetStepAlone)
            return;
        const auto [type, number] = viewedChannel();
        // The result can include this strip's own channel, which is skipped below because it has
        // already loaded. A channel without a strip gets the preset through the model.
        for (const auto& [t, n] : mixer.model().selectionOrChannel(type, number))
            if (auto* other = mixer.findStrip(t, n); other == nullptr)
                loadPresetInto(mixer.model(), {t, n}, name);
            else if (other != this)
            {
                other->loadPreset(name);
                // Shown without notification: the other strip's own onChange would load the preset
                // again and pass it on to the selection once more.
                other->presetPicker->setText(name, juce::dontSendNotification);
                other->updatePresetTooltip();
            }
    };
    addAndMakeVisible(*presetPicker);
    presetPrev = std::make_unique<juce::TextButton>("<");
    presetNext = std::make_unique<juce::TextButton>(">");
    for (auto* button : {presetPrev.get(), presetNext.get()})
    {
        const bool next = button == presetNext.get();
        button->setTitle(Lang::tr(next ? "Next preset" : "Previous preset"));
        button->setTooltip(VellHelp::text(next ? "h.s.presetNext" : "h.s.presetPrev"));
        button->setDescription(button->getTooltip());
        // Full-width small type: the arrow stays visible in the 12 px buttons of medium strips.
        button->getProperties().set("tinyText", true);
        // The arrows can be reached with the keyboard, but a mouse click on them does not take the
        // focus away from where it was.
        button->setWantsKeyboardFocus(true);
        button->setMouseClickGrabsKeyboardFocus(false);
        button->onClick = [this, next] { stepPreset(next ? 1 : -1); };
        addAndMakeVisible(*button);
    }
    rebuildPresetList({});
}

// Fills the picker from the folder again and selects the given name. It changes what is shown and
// not the strip's settings, since neither clearing nor selecting sends a notification.
void ChannelStrip::rebuildPresetList(const juce::String& nameToSelect)
{
    const auto folder = presetFolder();
    const auto names = presetFileNames(folder);
    presetPicker->clear(juce::dontSendNotification);
    int id = 1;
    // With the files A and B and no saved default, "Default" gets id 1, A gets 2 and B gets 3.
    // With Default.plist present the files are numbered from 1, and "Default" stands at its place
    // in the order.
    if (!names.contains("Default.plist"))
        presetPicker->addItem("Default", id++);
    for (const auto& fileName : names)
    {
        const auto shown = shownName(fileName);
        // An empty text cannot be an entry. Its id is still used up, which leaves a gap in the
        // numbering.
        if (shown.isNotEmpty())
            presetPicker->addItem(shown, id);
        ++id;
    }
    // Falls back to the first id when the name is not listed, for example after its file was
    // deleted.
    int selected = defaultEntryId;
    for (int i = 0; i < presetPicker->getNumItems(); ++i)
        if (presetPicker->getItemText(i) == nameToSelect)
        {
            selected = presetPicker->getItemId(i);
            break;
        }
    // The first id can be missing when the first file had no name to show; the first real entry is
    // taken then.
    if (presetPicker->getNumItems() > 0 && presetPicker->indexOfItemId(selected) < 0)
        selected = presetPicker->getItemId(0);
    presetPicker->setSelectedId(selected, juce::dontSendNotification);
    updatePresetTooltip();
}

void ChannelStrip::updatePresetTooltip()
{
    const auto shown = presetPicker->getText();
    const auto help = VellHelp::text("h.s.preset");
    // The shown name leads the tooltip, so a name cut off in a narrow picker can still be read in
    // full.
    presetPicker->setTooltip(shown.isNotEmpty() ? shown + "\n" + help : help);
}

// Called after files changed. This strip goes to the given name, while each sibling keeps the name
// it shows, if that is still in its list.
void ChannelStrip::rebuildAllPresetLists(const juce::String& name)
{
    auto* parent = getParentComponent();
    // A strip that is not placed in a parent has no siblings to refresh.
    if (parent == nullptr)
    {
        rebuildPresetList(name);
        return;
    }
    for (auto* child : parent->getChildren())
        if (auto* strip = dynamic_cast<ChannelStrip*>(child))
            strip->rebuildPresetList(strip == this ? name : strip->presetPicker->getText());
}

juce::Result ChannelStrip::savePresetFile(const juce::String& name)
{
    const auto folder = presetFolder();
    // Succeeds as well when the folder is already there.
    if (!folder.createDirectory())
        return juce::Result::fail(Lang::tr("The preset folder could not be created: ") +
                                  folder.getFullPathName());
    // The chosen parts count for one save. They are set back to all parts before writing, so that
    // a failed write does not leave the choice behind for the next save.
    const int mask = nextSaveMask;
    nextSaveMask = PresetParts::allParts;
    const auto record = PresetParts::keepParts(settingsToVar(captureSettings()), mask);
    // Written under the legal form of the name. On failure the reason goes back to the caller and
    // the lists stay as they were.
    const auto written = PlistFile::writeWithReason(presetFile(name), record);
    if (written.failed())
        return written;
    // The box lists the file's name, which may differ from the name as typed (Vocal/Lead: VocalLead).
    rebuildAllPresetLists(shownName(presetFile(name).getFileName()));
    return juce::Result::ok();
}

// Saves at once when the name is free and asks first when it is taken. The callback gets the
// result of a save that was tried, good or bad; after "Cancel" it is not called.
void ChannelStrip::confirmAndSavePreset(const juce::String& name, std::function<void(juce::Result)> done)
{
    const auto file = presetFile(name);
    if (!file.existsAsFile())
    {
        const auto result = savePresetFile(name);
        // Called before this method returns here, but later, from the question's answer, in the
        // other case, so callers must cope with both.
        if (done)
            done(result);
        return;
    }
    juce::Component::SafePointer<ChannelStrip> self(this);
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::WarningIcon)
                             .withTitle(Lang::tr("Replace Preset"))
                             .withMessage(Lang::tr("A preset named \"") + name +
                                          Lang::tr("\" already exists.\nDo you want to replace it?"))
                             .withButton(Lang::tr("Replace"))
                             .withButton(Lang::tr("Cancel"))
                             .withAssociatedComponent(this);
    DialogUtil::showAsync(options,
                          [self, name, done](int answer)
                          {
                              // The capture of the callback also keeps alive what it holds, such
                              // as the save dialog, until the question is answered.
                              if (answer != 1 || self == nullptr)
                                  return;
                              const auto result = self->savePresetFile(name);
                              if (done)
                                  done(result);
                          });
}

void ChannelStrip::showSavePresetDialog()
{
    // Starts with the parts chosen last time, which the mixer keeps for all its strips.
    auto chooser = std::make_shared<PresetParts::Chooser>(false, mixer.chosenPresetParts());
    auto window = std::make_unique<juce::AlertWindow>(Lang::tr("Save Channel Preset"), juce::String(),
                                                      juce::MessageBoxIconType::NoIcon, this);
    // With the first entry shown, or none, the strip's own name is suggested for a new preset;
    // otherwise the name shown, so that saving again replaces that preset.
    const bool firstShown = presetPicker->getSelectedItemIndex() <= 0;
    window->addTextEditor("name", firstShown ? getName() : presetPicker->getText(), {});
    window->addCustomComponent(chooser.get());
    // The numbers 0 and 1 are the results the answer gets, and the keys Escape and Return give the
    // same ones.
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Save"), 1, juce::KeyPress(juce::KeyPress::returnKey));

    juce::Component::SafePointer<ChannelStrip> self(this);
    auto answer = [self, chooser](OwnedDialog& dialog, int result)
    {
        const auto name = dialog.alert().getTextEditorContents("name").trim();
        const int mask = chooser->selectedParts();
        // An empty name or no part chosen ends the dialog without saving, just like "Cancel".
        if (result != 1 || self == nullptr || name.isEmpty() || mask == 0)
            return;
        self->mixerScreen().chosenPresetParts() = mask;
        // Has to be set before the call below, because savePresetFile() reads it, possibly much
        // later when the user first has to agree to replace a file.
        self->nextSaveMask = mask;
        self->confirmAndSavePreset(name,
                                   [held = dialog.shared_from_this()](juce::Result saved)
                                   {
                                       if (saved.failed())
                                           held->showAgain(Lang::tr("The preset could not be saved. ") +
                                                           saved.getErrorMessage());
                                   });
    };
    std::make_shared<OwnedDialog>(std::move(window), answer, chooser)->show();
}

// Puts a stored preset onto this strip. A name without a file does nothing, except "Default",
// which stands for the built-in settings; a file that cannot be read leaves the strip as it is.
void ChannelStrip::loadPreset(const juce::String& name)
{
    if (name.isEmpty())
        return;
    const auto file = presetFile(name);
    if (!file.existsAsFile())
    {
        if (name == "Default")
            applySettings(defaultSettings(getType()));
        return;
    }
    const auto value = PlistFile::read(file);
    if (value.isObject())
        applySettings(applySettingsVar(value));
}

void ChannelStrip::resetToDefaults()
{
    applySettings(defaultSettings(getType()));
    // Follows the change of settings, so that the picker agrees with them where it can.
    showDefaultPreset();
}

// Moves the picker to "Default" while that entry means the built-in settings. A saved default can
// hold other settings, so the picker is then left alone.
void ChannelStrip::showDefaultPreset()
{
    if (!presetFolder().getChildFile("Default.plist").existsAsFile())
    {
        // The first id belongs to "Default" just because no such file exists; otherwise it could
        // be another preset. Nothing is sent, as the settings are already in place.
        presetPicker->setSelectedId(defaultEntryId, juce::dontSendNotification);
        updatePresetTooltip();
    }
}

// Asks first, then moves the file to the trash. If that fails, a second question offers to delete
// it for good.
void ChannelStrip::confirmAndDeletePreset(const juce::String& name)
{
    juce::Component::SafePointer<ChannelStrip> self(this);
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::WarningIcon)
                             .withTitle(Lang::tr("Delete Preset"))
                             .withMessage(Lang::tr("Delete preset \"") + name + "\"?")
                             .withButton(Lang::tr("Delete"))
                             .withButton(Lang::tr("Cancel"))
                             .withAssociatedComponent(this);
    DialogUtil::showAsync(options,
                          [self, name](int answer)
                          {
                              if (answer != 1 || self == nullptr)
                                  return;
                              const auto file = self->presetFile(name);
                              // The file can have gone while the question was open; the lists are
                              // then simply refreshed.
                              if (file.existsAsFile())
                                  if (const auto trashed = Trash::moveToTrash(file); trashed.failed())
                                  {
                                      self->confirmDeleteForGood(name, trashed.getErrorMessage());
                                      // The lists are refreshed after the second question instead,
                                      // once it is clear what happens to the file.
                                      return;
                                  }
                              // If the deleted preset was the one shown, its name is no longer
                              // found and the picker falls back to the first entry. The strip's
                              // settings stay as they are.
                              self->rebuildAllPresetLists(self->presetPicker->getText());
                          });
}

void ChannelStrip::confirmDeleteForGood(const juce::String& name, const juce::String& reason)
{
    juce::Component::SafePointer<ChannelStrip> self(this);
    const auto options =
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle(Lang::tr("Delete Preset"))
            .withMessage(Lang::tr("The preset \"") + name + Lang::tr("\" cannot be moved to the trash. ") +
                         reason + "\n" + Lang::tr("Delete it for good? This cannot be undone."))
            .withButton(Lang::tr("Delete for Good"))
            .withButton(Lang::tr("Cancel"))
            .withAssociatedComponent(this);
    DialogUtil::showAsync(options,
                          [self, name](int answer)
                          {
                              if (self == nullptr)
                                  return;
                              if (answer == 1)
                                  self->presetFile(name).deleteFile();
                              // Refreshes on "Cancel" too, so the lists show what is in the folder
                              // whatever the answer was.
                              self->rebuildAllPresetLists(self->presetPicker->getText());
                          });
}

void ChannelStrip::showRenamePresetDialog(const juce::String& oldName)
{
    auto window = std::make_unique<juce::AlertWindow>(Lang::tr("Rename Preset"), Lang::tr("Preset name:"),
                                                      juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor("name", oldName, "Name:");
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Rename"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    juce::Component::SafePointer<ChannelStrip> self(this);
    auto answer = [self, oldName](OwnedDialog& dialog, int result)
    {
        if (result != 1 || self == nullptr)
            return;
        // Stays empty on success and also when the name is empty, unchanged or taken, so the
        // dialog comes back just for a file that could not be moved.
        juce::String failure;
        self->renamePreset(oldName, dialog.alert().getTextEditorContents("name"), &failure);
        if (failure.isNotEmpty())
            dialog.showAgain(failure);
    };
    std::make_shared<OwnedDialog>(std::move(window), answer)->show();
}

// Returns true when the file was moved. The caller's failure text is filled in for a failed move
// alone; a name already taken is reported here in a message of its own.
bool ChannelStrip::renamePreset(const juce::String& oldName, const juce::String& typedName,
                                juce::String* failure)
{
    // Cleaned before the comparisons, so that a name differing from the old one just by outer
    // spaces or illegal characters counts as unchanged.
    const auto newName = juce::File::createLegalFileName(typedName.trim());
    if (newName.isEmpty() || newName == oldName)
        return false;
    const auto from = presetFile(oldName);
    if (!from.existsAsFile())
        return false;
    const auto to = presetFile(newName);
    // Asks for anything of that name, a folder included, as the move must not meet an existing
    // entry.
    if (to.exists())
    {
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::WarningIcon)
                .withTitle(Lang::tr("Rename Preset"))
                .withMessage(Lang::tr("A preset named \"") + newName + Lang::tr("\" already exists."))
                .withButton(Lang::tr("OK"))
                .withAssociatedComponent(this),
            {});
        return false;
    }
    if (!from.moveFileTo(to))
    {
        if (failure != nullptr)
            *failure = Lang::tr("The preset could not be renamed: \"") + from.getFullPathName() +
                       Lang::tr("\" cannot be moved to \"") + to.getFullPathName() + "\".";
        return false;
    }
    auto* parent = getParentComponent();
    if (parent == nullptr)
    {
        rebuildPresetList(newName);
        return true;
    }
    for (auto* child : parent->getChildren())
        if (auto* strip = dynamic_cast<ChannelStrip*>(child))
        {
            // Read before the rebuild, which clears the picker. A strip that showed the old name
            // follows to the new one; the others keep theirs.
            const auto shown = strip->presetPicker->getText();
            strip->rebuildPresetList(shown == oldName ? newName : shown);
        }
    return true;
}

void ChannelStrip::stepPreset(int delta, bool alone)
{
    const int n = presetPicker->getNumItems();
    if (n <= 0)
        return;
    // Without a selection the step starts from the first entry.
    const int i = juce::jmax(0, presetPicker->getSelectedItemIndex());
    // Wraps at both ends. The second addition of n is for negative remainders: with 5 entries at
    // index 0, a step of -7 gives -2 % 5 = -2, and then 3.
    const int index = ((n + i + delta) % n + n) % n;
    const auto wasAlone = std::exchange(presetStepAlone, alone);
    // The notification must be synchronous: onChange reads presetStepAlone, which is put back on
    // the next line.
    presetPicker->setSelectedId(presetPicker->getItemId(index), juce::sendNotificationSync);
    presetStepAlone = wasAlone;
}

// Finds the preset whose settings equal the strip's current ones, comparing them as one-line JSON.
// Gives its shown name, or an empty text when none matches; of several equal presets the first one
// the folder search returns wins.
juce::String ChannelStrip::presetMatchingSettings() const
{
    const auto current = juce::JSON::toString(settingsToVar(captureSettings()), true);
    for (const auto& file : presetFolder().findChildFiles(juce::File::findFiles, false, "*.plist"))
    {
        // Makes an empty entry for a file not seen before, which the test below treats as stale.
        auto& entry = matchCache()[file.getFullPathName()];
        const auto modified = file.getLastModificationTime().toMilliseconds();
        if (entry.modified != modified || entry.json.isEmpty())
        {
            const auto value = PlistFile::read(file);
            entry.modified = modified;
            // Read into settings and written out again, so both sides of the comparison have the
            // same keys in the same form, however the file itself was written.
            entry.json = value.isObject() ? juce::JSON::toString(settingsToVar(settingsFromVar(value)), true)
                                          : juce::String();
        }
        if (entry.json.isNotEmpty() && entry.json == current)
            return shownName(file.getFileName());
    }
    return {};
}
