/*
 * Runs channel strip presets against real plist files in a temporary home folder: listing, saving,
 * loading, renaming, deleting and stepping. Settings go into a strip with applySettings, out to a
 * file, and back through loadPreset or the picker, and captureSettings shows what arrived. The
 * mixer and the temporary home are set up before the strips, because a strip fills its picker
 * while it is being built. Dialog tests work in turns: open the dialog, pump messages until the
 * alert is there, press a button, then pump again until the file or the dialog has changed. Alerts
 * outlive a single call, so those tests close leftovers when they end.
 */
#include <gtest/gtest.h>

#include "app/VellHelp.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "app/PlistFile.h"
#include "strip/PresetComboBox.h"
#include "strip/PresetParts.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"
#include "support/StripLayoutGuard.h"
#include "support/StripWindow.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
// Writes an entry as its id, a space and its text, such as "1 Default", so one comparison checks
// order, ids and names together.
juce::StringArray entries(ChannelStrip& strip)
{
    juce::StringArray texts;
    auto& box = strip.presetBox();
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add(juce::String(box.getItemId(i)) + " " + box.getItemText(i));
    return texts;
}

/** The id of the picker's entry with that text; 0 when it lists none. */
int idOfEntry(ChannelStrip& strip, const juce::String& text)
{
    auto& box = strip.presetBox();
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText(i) == text)
            return box.getItemId(i);
    // JUCE keeps id 0 for "nothing selected", so it cannot be mistaken for a listed entry.
    return 0;
}

/** A strip whose fader, input, extra input and first send all differ from the defaults. */
ChannelStrip::Settings distinctSettings(double fader, int send)
{
    // The inputs, 3 and 4, are the same for every caller; only the fader and the first send's
    // target vary. A test that must tell two strips' inputs apart has to overwrite them, as the
    // partial preset test does.
    ChannelStrip::Settings s;
    s.fader = fader;
    s.inputId = IoRouting::inputMonoId(3);
    s.extraInputIds[0] = IoRouting::inputMonoId(4);
    s.sendId[0] = send;
    s.sendLevel[0] = -10.0;
    return s;
}

} // namespace

// Takes the folder through three states: missing, holding a Default file, and holding files but no
// Default.
TEST(ChannelStripPresets, ThePickerListsTheFolderInByteOrderWithTheBuiltInDefaultUnlessAFileReplacesIt)
{
    // Locals go in reverse order, so the strip is destroyed before the home folder and the mixer
    // it was built on. Keep the mixer first when adding to these tests.
    MixerStrips mixer;
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    EXPECT_EQ(entries(strip), juce::StringArray({"1 Default"}));

    const auto folder = home.music().getChildFile("Presets");
    folder.createDirectory();
    // The names are written out of order and in mixed case on purpose. By bytes 'A' (0x41) comes
    // before 'D' (0x44) and 'b' (0x62); a sort that ignored case would give A, b, Default instead.
    for (auto name : {"b", "A", "Default"})
        ASSERT_TRUE(PlistFile::write(folder.getChildFile(juce::String(name) + ".plist"),
                                     ChannelStrip::settingsToVar(ChannelStrip::Settings())));
    // The files were written without the strip's help, so the list has to be rebuilt to show them.
    // The argument names the entry to select, here the third.
    strip.rebuildPresetList("b");
    EXPECT_EQ(entries(strip), juce::StringArray({"1 A", "2 Default", "3 b"}));
    EXPECT_EQ(strip.presetBox().getSelectedId(), 3);

    // Without its file the built-in Default comes back, and at the head of the list rather than at
    // its place in byte order: 1 Default, 2 A, 3 b. A name that is not listed selects that first
    // entry.
    folder.getChildFile("Default.plist").deleteFile();
    strip.rebuildPresetList("nothing of that name");
    EXPECT_EQ(entries(strip), juce::StringArray({"1 Default", "2 A", "3 b"}));
    EXPECT_EQ(strip.presetBox().getSelectedId(), 1);

    // An instrument lists its own folder only.
    ChannelStrip instrument(mixer, ChannelType::instrument, 1);
    // A and b are still in the audio folder at this point, so a single entry here shows that the
    // instrument does not read it.
    EXPECT_EQ(entries(instrument), juce::StringArray({"1 Default"}));
    // No preset called x exists; presetFile works out a path whether or not there is a file.
    EXPECT_EQ(instrument.presetFile("x").getParentDirectory(),
              home.music().getChildFile("InstrumentPresets"));
}

// Source and target differ in fader, inputs and first send, so each value read after a load tells
// which strip it came from.
TEST(ChannelStripPresets, APartialPresetChangesOnlyItsPartsAndLeavesTheExtraInputsAlone)
{
    MixerStrips mixer;
    TempHome home;
    ChannelStrip source(mixer, ChannelType::audio, 1);
    source.applySettings(distinctSettings(-6.0, IoRouting::masterOneId + 1));

    // A save with the mask left as it was writes a record without the "partial" key, and the
    // picker moves to the saved name.
    EXPECT_TRUE(source.savePresetFile("Full").wasOk());
    const auto full = PlistFile::read(source.presetFile("Full"));
    EXPECT_FALSE(full.hasProperty("partial"));
    EXPECT_EQ(source.presetBox().getText(), "Full");

    source.nextSaveMask = 1 | 16; // the name part, which presets never hold, and the sends
    EXPECT_TRUE(source.savePresetFile("Sends").wasOk());
    // A mask counts for one save: 17 goes back to 63, the six lowest bits set, so a partial choice
    // is not carried over into the next save.
    EXPECT_EQ(source.nextSaveMask, 63);
    const auto sends = PlistFile::read(source.presetFile("Sends"));
    EXPECT_TRUE((bool) sends["partial"]);
    // Parts outside the mask are missing as keys instead of being written with default values, so
    // loading this file has no fader or input to put in place of the strip's own.
    EXPECT_TRUE(sends.hasProperty("sendId"));
    EXPECT_FALSE(sends.hasProperty("fader"));
    EXPECT_FALSE(sends.hasProperty("extraInputIds"));

    ChannelStrip target(mixer, ChannelType::audio, 2);
    const auto own = distinctSettings(3.0, 1);
    auto ownRecord = own;
    // distinctSettings gives both strips inputs 3 and 4. Without these two lines the checks after
    // loading could not tell a kept input from a loaded one.
    ownRecord.inputId = IoRouting::inputMonoId(1);
    ownRecord.extraInputIds[0] = IoRouting::inputMonoId(2);
    target.applySettings(ownRecord);
    target.loadPreset("Sends");
    const auto after = target.captureSettings();
    // The send's target and level come from the file; the fader, input and extra input below are
    // still the target's.
    EXPECT_EQ(after.sendId[0], IoRouting::masterOneId + 1);
    EXPECT_DOUBLE_EQ(after.sendLevel[0], -10.0);
    EXPECT_DOUBLE_EQ(after.fader, 3.0);
    EXPECT_EQ(after.inputId, IoRouting::inputMonoId(1));
    EXPECT_EQ(after.extraInputIds[0], IoRouting::inputMonoId(2));

    // A full preset brings everything, and then it is the one that matches.
    target.loadPreset("Full");
    EXPECT_DOUBLE_EQ(target.captureSettings().fader, -6.0);
    EXPECT_EQ(target.captureSettings().extraInputIds[0], IoRouting::inputMonoId(4));
    // "Sends" was saved from the same source and agrees with the strip's sends too, yet the full
    // preset is the one named.
    EXPECT_EQ(target.presetMatchingSettings(), "Full");

    // "Default" without a file: the default settings, input 1 on audio and 17 elsewhere.
    target.loadPreset("Default");
    EXPECT_EQ(target.captureSettings().inputId, 1);
    EXPECT_DOUBLE_EQ(target.captureSettings().fader, 0.0);
    ChannelStrip group(mixer, ChannelType::group, 1);
    group.loadPreset("Default");
    EXPECT_EQ(group.captureSettings().inputId, 17);
}

// Guards against a failed write closing the dialog as if the preset had been saved.
TEST(ChannelStripPresets, ASaveThatCannotWriteSaysSoAndKeepsTheDialogOpen)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    struct CloseAlerts
    {
        // A failed ASSERT returns from the test at once, so the closing sits in a destructor. The
        // object is declared after the strip and therefore closes the alerts while the strip still
        // exists.
        ~CloseAlerts() { Alerts::closeAll(); }
    } closeAlerts;
    // A file where the folder belongs: the folder cannot be made.
    writeFile(home.music().getChildFile("Presets"), "in the way");

    strip.showSavePresetDialog();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* dialog = Alerts::top();
    ASSERT_NE(dialog, nullptr);
    // A SafePointer turns null when its component is deleted. That lets the test ask whether the
    // dialog has closed without touching freed memory.
    juce::Component::SafePointer<juce::AlertWindow> safe(dialog);
    dialog->getTextEditor("name")->setText("Vocal");
    // triggerClick only posts a message in JUCE, so the save is not tried until the messages are
    // pumped below.
    for (auto* child : dialog->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child);
            button && button->getButtonText() == "Save")
            button->triggerClick();
    // Waits for either outcome, a closed dialog or the failure text, and tests for null first
    // because the message can only be read from a living dialog. The assertion after it decides
    // which of the two it was.
    EXPECT_TRUE(pumpMessagesUntil(
        [&] { return safe == nullptr || Alerts::message(*safe).contains("could not be saved"); }, 5000));
    ASSERT_NE(safe, nullptr);
    EXPECT_TRUE(safe->isCurrentlyModal());
    EXPECT_TRUE(Alerts::message(*safe).contains("could not be saved"));
    EXPECT_TRUE(safe->isShowing() || safe->isVisible());
    // The typed name has to survive the failure, since the second try below presses Save without
    // typing it again.
    EXPECT_EQ(safe->getTextEditorContents("name"), "Vocal");

    // With the way clear, the same dialog saves and closes.
    home.music().getChildFile("Presets").deleteFile();
    ASSERT_TRUE(Alerts::press(*safe, "Save"));
    // A null pointer is the sign that the dialog has closed and been deleted.
    EXPECT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 5000));
    EXPECT_TRUE(strip.presetFile("Vocal").existsAsFile());
    EXPECT_EQ(strip.presetBox().getText(), "Vocal");
}

// The strips show different names: a shows Drums, its last save, and b shows Vocal. One rename
// then covers both the sibling that must follow and the strip whose selection must stay.
TEST(ChannelStripPresets, RenamingKeepsOrRefusesAndEverySiblingShowingTheOldNameFollows)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    // Declared before the strips so that they are destroyed first; a JUCE component takes itself
    // out of its parent when it goes.
    juce::Component parent;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    parent.addAndMakeVisible(a);
    parent.addAndMakeVisible(b);
    ASSERT_TRUE(a.savePresetFile("Vocal").wasOk());
    ASSERT_TRUE(a.savePresetFile("Drums").wasOk());
    // Puts b on the name that is about to change.
    b.rebuildPresetList("Vocal");

    // With the spaces trimmed this is the name the preset already has, so there is nothing to
    // rename and the answer is false.
    EXPECT_FALSE(a.renamePreset("Vocal", "  Vocal  "));
    // Drums is taken. The rename is refused with an alert and both files stay, instead of one
    // replacing the other.
    EXPECT_FALSE(a.renamePreset("Vocal", "Drums"));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("already exists"));
    Alerts::closeAll();
    EXPECT_TRUE(a.presetFile("Vocal").existsAsFile());

    EXPECT_TRUE(a.renamePreset("Vocal", "Lead"));
    EXPECT_FALSE(a.presetFile("Vocal").exists());
    EXPECT_EQ(b.presetBox().getText(), "Lead");
    // This strip was showing Drums, so renaming Vocal does not move its selection.
    EXPECT_EQ(a.presetBox().getText(), "Drums");
}

namespace
{
// The tests below declare it before their strip, so it runs after the strip is gone and closes
// whatever is still open, also when an ASSERT leaves the test early. A leftover alert could
// otherwise be taken for the next test's.
struct CloseAlertsAtEnd
{
    ~CloseAlertsAtEnd() { Alerts::closeAll(); }
};

/** Waits for an alert whose message holds the text; null when none comes. */
juce::AlertWindow* alertSaying(const juce::String& text)
{
    juce::AlertWindow* found = nullptr;
    // Looks at the topmost alert only, so a matching one underneath another is not found. Each
    // poll sets the result afresh, which means that after a time-out it is null and not an alert
    // seen earlier.
    pumpMessagesUntil(
        [&]
        {
            auto* top = Alerts::top();
            found = top != nullptr && Alerts::message(*top).contains(text) ? top : nullptr;
            return found != nullptr;
        },
        10000);
    return found;
}

// Compares the whole button text, and does nothing if no direct child matches. The click is
// posted, so the caller has to pump messages before looking for its effect.
void clickButton(juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button && button->getButtonText() == text)
            button->triggerClick();
}
} // namespace

TEST(ChannelStripPresets, ARenameThatCannotMoveTheFileSaysSoAndKeepsTheDialogOpen)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    CloseAlertsAtEnd closeAlerts;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    ASSERT_TRUE(strip.savePresetFile("Vocal").wasOk());

    strip.showRenamePresetDialog("Vocal");
    auto* dialog = alertSaying("Preset name:");
    ASSERT_NE(dialog, nullptr);
    juce::Component::SafePointer<juce::AlertWindow> safe(dialog);
    // 100 guitars are 400 bytes of UTF-8: more than a file name may hold on this system.
    juce::String longName;
    // The limit is on bytes, not characters: 100 ASCII letters would fit into the 255 bytes usual
    // on Linux file systems. fromUTF8 is needed because a juce::String made straight from a char
    // pointer expects plain ASCII.
    for (int i = 0; i < 100; ++i)
        longName += juce::String::fromUTF8("\xf0\x9f\x8e\xb8");
    dialog->getTextEditor("name")->setText(longName);
    clickButton(*dialog, "Rename");
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return safe == nullptr || Alerts::message(*safe).contains("could not be renamed"); }, 5000));
    ASSERT_NE(safe, nullptr);
    EXPECT_TRUE(safe->isCurrentlyModal());
    EXPECT_EQ(safe->getTextEditorContents("name"), longName) << "the typed name is kept for another try";
    // A move that fails must leave the preset under its old name, so nothing is lost by trying.
    EXPECT_TRUE(strip.presetFile("Vocal").existsAsFile());

    // The second try goes through the dialog that has just failed, which shows that it is still in
    // working order.
    safe->getTextEditor("name")->setText("Lead");
    ASSERT_TRUE(Alerts::press(*safe, "Rename"));
    EXPECT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 5000));
    EXPECT_TRUE(strip.presetFile("Lead").existsAsFile());
    EXPECT_FALSE(strip.presetFile("Vocal").exists());
    EXPECT_EQ(strip.presetBox().getText(), "Lead");
}

TEST(ChannelStripPresets, DeletingMovesToTheTrashOrAsksBeforeDeletingForGood)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    CloseAlertsAtEnd closeAlerts;
    const auto data = home.file("data");
    // On Linux the trash lies below XDG_DATA_HOME. Pointing it into the temporary home keeps the
    // test out of the user's real trash and makes the paths checked below known ones.
    ScopedEnvironment dataHome("XDG_DATA_HOME", data.getFullPathName().toRawUTF8());
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    ASSERT_TRUE(strip.savePresetFile("Vocal").wasOk());
    ASSERT_TRUE(strip.savePresetFile("Drums").wasOk());

    strip.confirmAndDeletePreset("Vocal");
    auto* ask = alertSaying("Delete preset \"Vocal\"?");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(Alerts::press(*ask, "Delete"));
    // The press only answers the question; the file goes while messages are pumped, so its
    // disappearance is waited for.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !strip.presetFile("Vocal").exists(); }, 5000));
    EXPECT_TRUE(data.getChildFile("Trash/files/Vocal.plist").existsAsFile()) << "it can be brought back";
    // The trash keeps an item in files and a .trashinfo of the same name in info that records
    // where it came from. Restoring needs both.
    EXPECT_TRUE(data.getChildFile("Trash/info/Vocal.plist.trashinfo").existsAsFile());
    // Before the deletion the ids were 1 Default, 2 Drums and 3 Vocal. With two entries left id 3
    // is gone, and JUCE gives -1 for an unknown id.
    EXPECT_EQ(strip.presetBox().indexOfItemId(3), -1) << "the list lost the entry";

    // No trash to move to: the user is asked, and Cancel keeps the file.
    data.getChildFile("Trash").deleteRecursively();
    // A plain file under that name keeps the files and info folders from being made inside it, so
    // the move to the trash has to fail.
    writeFile(data.getChildFile("Trash"), "in the way");
    strip.confirmAndDeletePreset("Drums");
    ask = alertSaying("Delete preset \"Drums\"?");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(Alerts::press(*ask, "Delete"));
    // The first Delete only confirms the wish. A second alert follows once the trash has turned
    // out not to work, and it needs an answer of its own.
    auto* forGood = alertSaying("cannot be moved to the trash");
    ASSERT_NE(forGood, nullptr);
    EXPECT_EQ(Alerts::buttons(*forGood), juce::StringArray({"Delete for Good", "Cancel"}));
    ASSERT_TRUE(Alerts::press(*forGood, "Cancel"));
    EXPECT_TRUE(strip.presetFile("Drums").existsAsFile());

    // Cancel ended the whole exchange, so it starts again from the first question.
    strip.confirmAndDeletePreset("Drums");
    ask = alertSaying("Delete preset \"Drums\"?");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(Alerts::press(*ask, "Delete"));
    forGood = alertSaying("cannot be moved to the trash");
    ASSERT_NE(forGood, nullptr);
    ASSERT_TRUE(Alerts::press(*forGood, "Delete for Good"));
    EXPECT_TRUE(pumpMessagesUntil([&] { return !strip.presetFile("Drums").exists(); }, 5000));
    EXPECT_EQ(strip.presetBox().getNumItems(), 1) << "only Default is left";
}

TEST(ChannelStripPresets, SteppingWrapsAroundTheEntriesAndLoadsTheOneItReaches)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // Default and four files: five entries; each file has its own fader level.
    for (int i = 1; i <= 4; ++i)
    {
        // A save takes the strip's present settings, so the fader is set before each one. P1 to P4
        // end up holding -1 to -4 dB.
        ChannelStrip::Settings s;
        s.fader = -(double) i;
        strip.applySettings(s);
        ASSERT_TRUE(strip.savePresetFile("P" + juce::String(i)).wasOk());
    }
    auto& box = strip.presetBox();
    ASSERT_EQ(box.getNumItems(), 5);

    struct Case
    {
        // A selectedIndex of -1 stands for a picker with nothing selected.
        int selectedIndex, delta, expectedIndex;
    };
    // The indexes run from 0, Default, to 4, P4. Stepping on from 4 gives 0, and back from 0 gives
    // 4. With nothing selected the step counts as if from Default: forward reaches 1, back wraps
    // to 4.
    for (const auto& c : {Case{2, 1, 3}, Case{4, 1, 0}, Case{0, -1, 4}, Case{-1, 1, 1}, Case{-1, -1, 4}})
    {
        // Selecting id 0 clears a JUCE combo box. Placing the start quietly keeps the change
        // callback out of it, so only stepPreset is at work.
        if (c.selectedIndex < 0)
            box.setSelectedId(0, juce::dontSendNotification);
        else
            box.setSelectedItemIndex(c.selectedIndex, juce::dontSendNotification);
        strip.stepPreset(c.delta);
        EXPECT_EQ(box.getSelectedItemIndex(), c.expectedIndex) << c.selectedIndex << " " << c.delta;
    }
    // Index 2 is P2, so one step on is P3, whose file holds -3 dB.
    box.setSelectedItemIndex(2, juce::dontSendNotification);
    strip.stepPreset(1);
    EXPECT_EQ(box.getText(), "P3");
    EXPECT_DOUBLE_EQ(strip.captureSettings().fader, -3.0) << "the preset it reaches is loaded";
}

TEST(ChannelStripPresets, ANameWithASlashIsSavedAsALegalFileAndReplacingAsksFirst)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    CloseAlertsAtEnd closeAlerts;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    ChannelStrip::Settings first;
    first.fader = -4.0;
    strip.applySettings(first);
    int done = 0;
    // A success adds 1 and a failure 100, so the total tells how many saves ended and that none
    // failed. No messages are pumped before the check, so the callback has to come before this
    // call returns.
    strip.confirmAndSavePreset("Vocal/Lead", [&](juce::Result r) { done += r.wasOk() ? 1 : 100; });
    EXPECT_EQ(done, 1) << "no such preset yet: saved at once";
    // The slash is dropped, which turns "Vocal/Lead" into VocalLead. Left in the path it would
    // mean a file Lead in a folder Vocal.
    EXPECT_TRUE(strip.presetFolder().getChildFile("VocalLead.plist").existsAsFile());
    EXPECT_EQ(strip.presetBox().getText(), "VocalLead");
    const auto before = strip.presetFile("VocalLead").loadFileAsString();

    ChannelStrip::Settings second;
    second.fader = -9.0;
    strip.applySettings(second);
    // The clash is found under the file name VocalLead, though the question below quotes the name
    // with its slash.
    strip.confirmAndSavePreset("Vocal/Lead", [&](juce::Result r) { done += r.wasOk() ? 1 : 100; });
    auto* ask = alertSaying("already exists");
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(Alerts::message(*ask).contains(
        "A preset named \"Vocal/Lead\" already exists.\nDo you want to replace it?"))
        << "the name as typed";
    ASSERT_TRUE(Alerts::press(*ask, "Cancel"));
    EXPECT_EQ(strip.presetFile("VocalLead").loadFileAsString(), before) << "Cancel keeps the old file";
    // A cancelled replacement is neither a success nor a failure, so the callback is not expected
    // and the count stays at 1.
    EXPECT_EQ(done, 1);

    strip.confirmAndSavePreset("Vocal/Lead", [&](juce::Result r) { done += r.wasOk() ? 1 : 100; });
    ask = alertSaying("already exists");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(Alerts::press(*ask, "Replace"));
    EXPECT_TRUE(pumpMessagesUntil([&] { return done == 2; }, 5000));
    // Puts the fader back to -4 dB first; the -9 dB read afterwards can then only have come from
    // the replaced file.
    strip.applySettings(first);
    strip.loadPreset("VocalLead");
    EXPECT_DOUBLE_EQ(strip.captureSettings().fader, -9.0);
}

TEST(ChannelStripPresets, TheStepButtonsFlankThePickerAndStepItByMouse)
{
    MixerStrips mixer;
    TempHome home;
    StripLayoutGuard layout{mixer};
    StripWindow window(mixer, {ChannelType::audio});
    auto& strip = window[0];
    for (int i = 1; i <= 2; ++i)
    {
        ChannelStrip::Settings s;
        s.fader = -(double) i;
        strip.applySettings(s);
        ASSERT_TRUE(strip.savePresetFile("P" + juce::String(i)).wasOk());
    }
    // The last save left P2 selected. Default is selected again so that the clicks further down
    // start from the first entry.
    strip.rebuildPresetList("Default");
    auto& prev = strip.presetStepButton(-1);
    auto& next = strip.presetStepButton(1);
    EXPECT_EQ(prev.getButtonText(), "<");
    EXPECT_EQ(next.getButtonText(), ">");

    // Each width class: arrows 16 px wide, 12 px, or none, and never over the picker.
    struct Case
    {
        int width, arrow;
    };
    // Goes from wide to narrow: an arrow width of 0 means that both buttons are hidden.
    for (const auto& c : {Case{100, 16}, Case{64, 12}, Case{54, 0}})
    {
        SCOPED_TRACE(c.width);
        strip.setSize(c.width, StripWindow::height);
        const auto row = strip.sectionRect(1);
        const auto picker = strip.presetBox().getBounds();
        EXPECT_TRUE(strip.presetBox().isVisible());
        EXPECT_TRUE(row.contains(picker));
        EXPECT_EQ(prev.isVisible(), c.arrow > 0);
        EXPECT_EQ(next.isVisible(), c.arrow > 0);
        if (c.arrow == 0)
        {
            // Without arrows the picker takes the strip's width less 16 px, which is 38 px for a
            // strip of 54.
            EXPECT_EQ(picker.getWidth(), c.width - 16);
            continue;
        }
        EXPECT_EQ(prev.getWidth(), c.arrow);
        EXPECT_EQ(next.getWidth(), c.arrow);
        EXPECT_TRUE(row.contains(prev.getBounds()) && row.contains(next.getBounds()));
        // getRight is the first pixel past the button, so a strict comparison asks for a gap of at
        // least one pixel on either side of the picker.
        EXPECT_LT(prev.getRight(), picker.getX());
        EXPECT_GT(next.getX(), picker.getRight());
    }

    // The last case was the narrow one without arrows; the strip needs its usual width again
    // before they can be clicked.
    strip.setSize(StripWindow::stripWidth, StripWindow::height);
    PeerMouse mouse(window);
    auto click = [&](juce::Button& b)
    { mouse.click(b, b.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::leftButtonModifier); };
    click(next);
    EXPECT_EQ(strip.presetBox().getText(), "P1");
    EXPECT_DOUBLE_EQ(strip.captureSettings().fader, -1.0);
    // From P1 the first click goes back to Default and the second wraps round to P2, the last
    // entry.
    click(prev);
    click(prev);
    EXPECT_EQ(strip.presetBox().getText(), "P2") << "back past Default to the last";
    EXPECT_DOUBLE_EQ(strip.captureSettings().fader, -2.0);
}

// Guards against the tooltip naming the preset shown when the list was built instead of the one picked.
TEST(ChannelStripPresets, ThePresetBoxTooltipNamesThePickedPresetOrIsTheHelpTextAlone)
{
    TempHome home;
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    const auto help = VellHelp::text("h.s.preset");
    // With an empty help text the comparisons below would say little, so the test stops here if it
    // is missing.
    ASSERT_TRUE(help.isNotEmpty());
    EXPECT_EQ(strip.presetBox().getTooltip(), "Default\n" + help);

    ChannelStrip::Settings loud;
    loud.fader = -3.0;
    // The preset is written straight to disk, which leaves the picker on Default. Its folder has
    // to be made by hand, because savePresetFile is not used.
    ASSERT_TRUE(strip.presetFile("Loud").getParentDirectory().createDirectory());
    ASSERT_TRUE(PlistFile::write(strip.presetFile("Loud"), ChannelStrip::settingsToVar(loud)));
    strip.rebuildPresetList({});
    auto& box = strip.presetBox();
    // Loud follows Default and is the last entry. The synchronous notification runs the picker's
    // change callback before returning, so the settings and the tooltip can be checked at once.
    box.setSelectedId(box.getItemId(box.getNumItems() - 1), juce::sendNotificationSync);
    ASSERT_EQ(box.getText(), "Loud");
    EXPECT_DOUBLE_EQ(strip.captureSettings().fader, -3.0);
    EXPECT_EQ(box.getTooltip(), "Loud\n" + help);

    // A quiet change runs no callback, so the tooltip is brought up to date by calling
    // updatePresetTooltip directly.
    box.setSelectedId(0, juce::dontSendNotification);
    strip.updatePresetTooltip();
    EXPECT_EQ(box.getTooltip(), help) << "no empty first line without a preset";
}

// Guards against a preset chosen in one of several selected strips that reaches that strip alone.
TEST(ChannelStripPresets, APresetChosenInOneOfSeveralSelectedStripsLoadsIntoEachAndNamesItThere)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip chosen(mixer, ChannelType::audio, 1), second(mixer, ChannelType::audio, 2),
        third(mixer, ChannelType::audio, 3), apart(mixer, ChannelType::audio, 4);
    ChannelStrip::Settings level;
    level.fader = -7.0;
    chosen.applySettings(level);
    ASSERT_TRUE(chosen.savePresetFile("Seven").wasOk());
    // Making the preset left the first strip at -7 dB. Going back to the defaults means that a -7
    // found later was loaded, and the rebuild puts the new file into each picker.
    for (auto* strip : {&chosen, &second, &third, &apart})
    {
        strip->applySettings({});
        strip->rebuildPresetList({});
    }
    // The fourth strip stays out of the selection as the control.
    for (auto* strip : {&chosen, &second, &third})
        strip->setSelected(true);

    const int seven = idOfEntry(chosen, "Seven");
    ASSERT_GT(seven, 0);
    // A notifying change stands for the user's own choice; a quiet one would load nothing.
    chosen.presetBox().setSelectedId(seven, juce::sendNotificationSync);

    for (auto* strip : {&chosen, &second, &third})
    {
        EXPECT_DOUBLE_EQ(strip->captureSettings().fader, -7.0) << strip->getNumber();
        EXPECT_EQ(strip->presetBox().getText(), "Seven") << strip->getNumber();
    }
    EXPECT_DOUBLE_EQ(apart.captureSettings().fader, 0.0) << "a strip not selected keeps its own";
    EXPECT_NE(apart.presetBox().getText(), "Seven");
}

TEST(ChannelStripPresets, APresetChosenWithChannelsWithoutAStripSelectedReachesThemToo)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip chosen(mixer, ChannelType::audio, 1), apart(mixer, ChannelType::audio, 2);
    ChannelStrip::Settings level;
    level.fader = -7.0;
    level.sendId[0] = IoRouting::sendIdForBus(2);
    level.sendLevel[0] = -10.0;
    chosen.applySettings(level);
    ASSERT_TRUE(chosen.savePresetFile("Seven").wasOk());
    chosen.applySettings({});
    chosen.rebuildPresetList({});

    // Two channels the model holds without a strip (a hidden mixer's, or one not shown yet).
    auto& model = mixer.model();
    for (const int number : {3, 4})
    {
        auto record = ChannelStrip::freshChannelVar(ChannelType::audio, number, IoRouting::masterOneId);
        ASSERT_TRUE(model.setChannelRecord(record));
        // With no view found for it, the channel exists only as a record in the model.
        ASSERT_EQ(model.findView((int) ChannelType::audio, number), nullptr);
    }
    chosen.setSelected(true);
    // Channel 3 has no strip to select, so it is selected in the model. Channel 4 stays unselected
    // as the control.
    model.setSelected((int) ChannelType::audio, 3, true);

    const int seven = idOfEntry(chosen, "Seven");
    ASSERT_GT(seven, 0);
    chosen.presetBox().setSelectedId(seven, juce::sendNotificationSync);

    // Read from the model, as there is no strip whose captureSettings could be asked.
    const auto held = model.channelSettings((int) ChannelType::audio, 3);
    ASSERT_TRUE(held.has_value());
    EXPECT_DOUBLE_EQ(held->fader, -7.0) << "a selected channel without a strip takes the preset";
    EXPECT_EQ(held->sendId[0], IoRouting::sendIdForBus(2));
    EXPECT_DOUBLE_EQ(held->sendLevel[0], -10.0);
    EXPECT_DOUBLE_EQ(chosen.captureSettings().fader, -7.0);
    EXPECT_DOUBLE_EQ(model.channelSettings((int) ChannelType::audio, 4)->fader, 0.0)
        << "a channel not selected keeps its own";
    EXPECT_DOUBLE_EQ(apart.captureSettings().fader, 0.0);
}
