// Key commands, learned keys and MIDI reaching the strips through the main window, key learn with its
// conflict question, and the Key Commands window.
#include <gtest/gtest.h>

#include <functional>

#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "player/ui/RecorderContent.h"
#include "setup/FaderMidi.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/KeyCommands.h"
#include "setup/KeyCommandsUi.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/SamplePadsProbe.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/KeyPresses.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MainWindowOnScreen.h"
#include "support/MixerSettingsFile.h"
#include "support/OpenMenus.h"
#include "support/SessionMain.h"
#include "support/WindowManagedTest.h"

namespace
{
/** JSON text in one canonical form, for comparing stored objects. */
juce::String sameJson(const juce::String& text)
{
    // Parsing and printing on one line takes out differences in spacing. The order of the
    // properties still counts, so expected texts list them as they are stored.
    return juce::JSON::toString(juce::JSON::parse(text), true);
}

using juce::KeyPress;
using namespace KeyPresses;
using Toggle = ChannelStrip::Toggle;
constexpr int gateType = 2;

/** A main window whose process-wide key and learn state starts and ends empty. */
struct KeysRig : MainWindowRig
{
    KeysRig()
    {
        clearShared();
        main->mixerModel().deselectAll();
        // Read now, so keys a test sets are not replaced by the first key press.
        main->loadKeyCommands();
    }
    ~KeysRig()
    {
        // Questions left open go first, while the window they would act on still exists; then the
        // window, before the base and its home are torn down. The language comes last, so that the
        // next test starts in English.
        Alerts::closeAll();
        main->mixerModel().deselectAll();
        main.reset();
        Lang::uiLanguage = 0;
    }
    void clearShared()
    {
        // Ending the learn comes before the maps are emptied, and the changed flag is lowered
        // after them, so the rig starts with nothing that waits to be saved.
        FaderMidi::endLearn(main->commandRegistry());
        FaderMidi::keyMap(main->commandRegistry()).clear();
        FaderMidi::midiMap(main->commandRegistry()).clear();
        FaderMidi::mapsChanged(main->commandRegistry()).store(false);
        KeyCommands::userKeys(main->commandRegistry()).clear();
    }
    ChannelStrip& strip(ChannelType type, int number)
    {
        auto* s = main->findStrip(type, number);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    bool muted(ChannelStrip& s) { return s.toggle(Toggle::mute).getToggleState(); }
    /** One message from a controller through the router, then the timer's learn step. */
    void play(const juce::MidiMessage& message)
    {
        // Called for each message, as tests change codes or start a learn in between. The function
        // is void because of the ASSERT, so a failed dispatch ends it before the learn step.
        main->reconcileMidiInputs();
        ASSERT_TRUE(main->getMidiRouter().dispatch("port-a", message));
        main->pollLearnedMidi();
    }
};
} // namespace

TEST(MainComponentKeyCommands, KeysRunTheCommandsOnTheSelectedStripsAndTheirSlots)
{
    KeysRig r;
    auto& a1 = r.strip(ChannelType::audio, 1);
    auto& a2 = r.strip(ChannelType::audio, 2);
    a2.setSelected(true);

    EXPECT_TRUE(r.main->keyPressed(press('m')));
    EXPECT_TRUE(r.muted(a2));
    EXPECT_FALSE(r.muted(a1));
    // The capital reaches the same command: letters are matched without regard to case, and it is
    // Shift as a modifier that makes another key.
    EXPECT_TRUE(r.main->keyPressed(press('M')));
    EXPECT_FALSE(r.muted(a2)) << "a second press unmutes";
    EXPECT_FALSE(r.main->keyPressed(press('m', shift))) << "a key nobody has goes on to the framework";

    // A key given to the copy command: the first selected strip's inserts reach the next shown strip.
    auto s = a1.captureSettings();
    s.insertId[0] = gateType;
    a1.applySettings(s);
    r.main->mixerModel().deselectAll();
    a1.setSelected(true);
    // Keys are handed over as their text description, the form in which they are also saved.
    KeyCommands::setKey(r.main->commandRegistry(), "channel.copyInserts",
                        press(KeyPress::F6Key).getTextDescription());
    EXPECT_TRUE(r.main->keyPressed(press(KeyPress::F6Key)));
    EXPECT_EQ(a2.insertId(0), gateType);
    EXPECT_EQ(a1.insertId(0), gateType) << "a copy keeps the source";

    // Master commands reach every master strip.
    auto& master = r.strip(ChannelType::master, 1);
    // Audio 1 is still the selected strip, so the master moves without being selected. One press
    // is one decibel.
    const double before = master.faderLevelDb();
    KeyCommands::setKey(r.main->commandRegistry(), "master.faderDown",
                        press(KeyPress::F7Key).getTextDescription());
    EXPECT_TRUE(r.main->keyPressed(press(KeyPress::F7Key)));
    EXPECT_DOUBLE_EQ(master.faderLevelDb(), before - 1.0);
}

TEST(MainComponentKeyCommands, LearnedMidiAndKeysMoveTheStripsControls)
{
    KeysRig r;
    auto& a3 = r.strip(ChannelType::audio, 3);
    // One number holds either kind of message: controllers by their own number, notes from 128 up.
    // Controller 7 is 7, note 60 is 188.
    FaderMidi::setMidiCode(r.main->commandRegistry(), a3.learnTargetId("fader"), 7);
    FaderMidi::setMidiCode(r.main->commandRegistry(), a3.learnTargetId("mute"), 128 + 60);

    // The ends of the controller's range are the ends of the fader: 127 gives +6 dB, 0 gives -96
    // dB or lower.
    r.play(juce::MidiMessage::controllerEvent(1, 7, 127));
    EXPECT_NEAR(a3.faderLevelDb(), 6.0, 0.05);
    r.play(juce::MidiMessage::controllerEvent(1, 7, 0));
    EXPECT_LE(a3.faderLevelDb(), -96.0 + 0.05);
    r.play(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100));
    EXPECT_TRUE(r.muted(a3));
    r.play(juce::MidiMessage::noteOff(1, 60));
    EXPECT_TRUE(r.muted(a3)) << "an on/off control flips on the press only";

    // Key learn through the main window's keys: a fader learns the bare key.
    a3.faderSlider().setValue(-10.0, juce::sendNotificationSync);
    // The chosen item and the menu's first item number are both 1, and an item equal to the first
    // one starts the learn.
    ASSERT_TRUE(
        FaderMidi::handleLearnMenuResult(r.main->commandRegistry(), a3.learnTargetId("fader"), 1, 1, {}));
    // Shift is dropped while a fader learns, because Shift with the learned key is what moves the
    // fader down. Shift+J is therefore stored as J.
    EXPECT_TRUE(r.main->keyPressed(press('j', shift)));
    EXPECT_TRUE(FaderMidi::learningTarget(r.main->commandRegistry()).isEmpty());
    EXPECT_EQ(FaderMidi::keyMap(r.main->commandRegistry()).at(a3.learnTargetId("fader")),
              press('j').getTextDescription());

    // The fader stands at -10 dB here, so it has room both ways and Alt's return to 0 dB is a real
    // move.
    const double start = a3.faderLevelDb();
    EXPECT_TRUE(r.main->keyPressed(press('j')));
    const double up = a3.faderLevelDb();
    EXPECT_GT(up, start);
    EXPECT_TRUE(r.main->keyPressed(press('j', shift)));
    EXPECT_LT(a3.faderLevelDb(), up);
    EXPECT_TRUE(r.main->keyPressed(press('j', alt)));
    EXPECT_DOUBLE_EQ(a3.faderLevelDb(), 0.0) << "Alt resets";
    EXPECT_FALSE(r.main->keyPressed(press('j', ctrl))) << "Ctrl makes it another key";

    // The timer saves both learned maps.
    r.main->pollLearnedMidi();
    const auto saved = juce::JSON::parse(MixerSettingsFile::saved(r.home, "faderKeyMap"));
    EXPECT_EQ(saved.getProperty(a3.learnTargetId("fader"), {}).toString(), press('j').getTextDescription());
}

TEST(MainComponentKeyCommands, PadKeysTriggerOnceWhileHeldAndNotInATextField)
{
    KeysRig r;
    auto& pad = r.main->getEngine().samplePads().pad(2);
    // Command ids count pads from one and the engine from zero, so pad.3 is pad(2). The key is
    // kept as a capital.
    KeyCommands::setKey(r.main->commandRegistry(), "pad.3", "q");
    EXPECT_EQ(pad.key, 'Q');
    EXPECT_EQ(KeyCommands::commandForKey(r.main->commandRegistry(), press('q')), "pad.3");

    EXPECT_TRUE(r.main->keyPressed(press('q')));
    EXPECT_FLOAT_EQ(pad.pendingVelocity.load(), 1.0f);
    // A pending velocity of 1 is the mark of a trigger. It is put back to 0 through the probe, so
    // that a second one would show.
    SamplePadsProbe::pad(r.main->getEngine().samplePads(), 2).pendingVelocity.store(0.0f);
    EXPECT_TRUE(r.main->keyPressed(press('q'))) << "a held key repeats";
    EXPECT_FLOAT_EQ(pad.pendingVelocity.load(), 0.0f) << "and does not trigger again";
    // No real key is down in the test, so this call finds Q released and the next press counts as
    // a new one.
    r.main->keyStateChanged(false);
    EXPECT_TRUE(r.main->keyPressed(press('q')));
    EXPECT_FLOAT_EQ(pad.pendingVelocity.load(), 1.0f) << "released, it triggers again";
}

TEST(MainComponentKeyCommands, LearningAKeyCommandsKeyAsksInEveryLanguageAndReplaceMovesIt)
{
    KeysRig r;
    Lang::uiLanguage = 1;
    auto& a1 = r.strip(ChannelType::audio, 1);
    ASSERT_TRUE(
        FaderMidi::handleLearnMenuResult(r.main->commandRegistry(), a1.learnTargetId("mute"), 1, 1, {}));
    // Ctrl+S is the default key of file.save, so the press is taken but ends in a question instead
    // of a finished learn.
    EXPECT_TRUE(r.main->keyPressed(press('s', ctrl)));

    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), Lang::tr("Shortcut already used"));
    // The check above would pass with English on both sides too; this one proves that a
    // translation exists.
    EXPECT_NE(Lang::tr("Shortcut already used"), "Shortcut already used") << "the question is in Indonesian";
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains(Lang::tr("Key Command: ") + "file.save"));
    EXPECT_TRUE(Alerts::buttons(*Alerts::top()).contains(Lang::tr("Replace")));
    KeysRig::answer(Lang::tr("Shortcut already used"), Lang::tr("Replace"));

    EXPECT_TRUE(FaderMidi::learningTarget(r.main->commandRegistry()).isEmpty());
    EXPECT_EQ(FaderMidi::keyMap(r.main->commandRegistry()).at(a1.learnTargetId("mute")),
              press('s', ctrl).getTextDescription());
    EXPECT_EQ(KeyCommands::keyTextFor(r.main->commandRegistry(), "file.save"), "")
        << "the command gave its key up";
    // The command's key is saved as an empty text. Leaving the entry out would mean the default,
    // and Ctrl+S would be back on file.save at the next start.
    EXPECT_EQ(sameJson(MixerSettingsFile::saved(r.home, "keyCommands")), sameJson(R"({"file.save": ""})"));

    // The key now mutes the channel instead of saving.
    EXPECT_TRUE(r.main->keyPressed(press('s', ctrl)));
    EXPECT_TRUE(r.muted(a1));
}

TEST(MainComponentKeyCommands, APadsKeyGetsThePlainMessageAndTheLearnGoesOn)
{
    KeysRig r;
    KeyCommands::setKey(r.main->commandRegistry(), "pad.1", "W");
    auto& a1 = r.strip(ChannelType::audio, 1);
    ASSERT_TRUE(
        FaderMidi::handleLearnMenuResult(r.main->commandRegistry(), a1.learnTargetId("solo"), 1, 1, {}));
    EXPECT_TRUE(r.main->keyPressed(press('w')));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Sample Pad key"));
    EXPECT_FALSE(Alerts::buttons(*Alerts::top()).contains("Replace"));
    KeysRig::answer("Shortcut already used", "OK");
    // OK closes the message and leaves the learn running, so the user can press another key at
    // once; after a Replace the learn is over.
    EXPECT_EQ(FaderMidi::learningTarget(r.main->commandRegistry()), a1.learnTargetId("solo"));
    EXPECT_TRUE(r.main->keyPressed(press(KeyPress::escapeKey)));
    EXPECT_TRUE(FaderMidi::learningTarget(r.main->commandRegistry()).isEmpty());
    EXPECT_TRUE(FaderMidi::keyMap(r.main->commandRegistry()).empty());
}

TEST(MainComponentKeyCommands, KeyAndMidiEditsRightAfterOpeningBecomeUndoSteps)
{
    struct Case
    {
        const char* what;
        std::function<void(KeysRig&)> edit;
    };
    const Case cases[] = {
        {"a key command",
         [](KeysRig& r)
         {
             // Channel commands work on the selected strips, so without a selection the key would
             // change nothing.
             r.strip(ChannelType::audio, 2).setSelected(true);
             KeyCommands::setKey(r.main->commandRegistry(), "channel.faderDown",
                                 press(KeyPress::F8Key).getTextDescription());
             ASSERT_TRUE(r.main->keyPressed(press(KeyPress::F8Key)));
         }},
        {"a learned controller",
         [](KeysRig& r)
         {
             FaderMidi::setMidiCode(r.main->commandRegistry(),
                                    r.strip(ChannelType::audio, 3).learnTargetId("fader"), 9);
             r.play(juce::MidiMessage::controllerEvent(1, 9, 30));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A rig of its own for each case, so the history starts anew and no code or key is carried
        // over.
        KeysRig r;
        juce::uint32 now = 50'000;
        // Both clocks read the same variable, so for the history time stands still except where
        // the test moves it. They are set before the history is reset, so the reset already runs
        // on this time.
        r.main->getMixerHistory().clock.millis = [&now] { return now; };
        r.main->getMixerHistory().clock.preciseMillis = [&now] { return (double) now; };
        r.main->getMixerHistory().noteEditWithoutMouse(0);
        r.main->resetMixerHistory();
        const auto opened = r.main->mixerStateJson();

        c.edit(r);
        ASSERT_NE(r.main->mixerStateJson(), opened);
        // Well inside the quiet time after opening, in which the mixer's own settling is folded away.
        for (int i = 0; i < 10; ++i)
        {
            // Ten checks 100 ms apart cover one second, from 50,000 to 51,000, and the edit has to
            // become a step within it.
            now += 100;
            r.main->checkMixerChanges();
        }
        // The opened state and the edit make two. One would mean that the edit was folded into the
        // opening.
        EXPECT_EQ(r.main->getMixerHistory().size(), 2) << "the edit is a step of its own";
        EXPECT_TRUE(r.main->hasProjectChanged());
        r.main->undoMixer();
        EXPECT_EQ(r.main->mixerStateJson(), opened);
    }
}

TEST(MainComponentKeyCommands, TheWindowSearchesCapturesAsksAndKeepsTheKeys)
{
    auto r = std::make_unique<KeysRig>();
    r->main->setVisible(true);
    r->main->showKeyCommands();
    auto* window = r->main->getKeyCommandsWindow();
    ASSERT_NE(window, nullptr);
    r->main->showKeyCommands();
    EXPECT_EQ(r->main->getKeyCommandsWindow(), window) << "one window only";
    auto& content = window->getContent();
    auto& list = content.getList();
    EXPECT_EQ(content.getWidth(), 680);
    // The selection may come later than the window, so it is waited for. It belongs on the first
    // row that holds a command, not on a heading.
    ASSERT_TRUE(pumpMessagesUntil([&] { return list.getSelectedRow() == content.firstCommandRow(); }, 5000));

    // The search rebuilds the list once the editor has told its listeners.
    const auto search = [&content](const juce::String& text, size_t rows)
    {
        content.getSearch().setText(text);
        return pumpMessagesUntil([&] { return content.getRows().size() == rows; }, 5000);
    };
    ASSERT_TRUE(search("file", 6));
    // Headings are rows without a command, so code that walks the rows must test command before
    // using it.
    EXPECT_FALSE(content.getRows()[0].command.has_value());
    ASSERT_TRUE(search("ctrl+shift+s", 2)) << "a key finds its command";
    EXPECT_EQ(content.getRows()[1].command->id, "file.saveAs");
    // Keys match on part of their label. "Ctrl+Shift+S" contains "ctrl+s" as well, in its first
    // six characters, so many rows may come and the wait asks for more than two.
    content.getSearch().setText("ctrl+s");
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.getRows().size() > 2; }, 5000));
    for (const auto& row : content.getRows())
        if (row.command)
            EXPECT_TRUE(KeyCommandsUi::keyLabel(r->main->commandRegistry(), row.command->id)
                            .toLowerCase()
                            .contains("ctrl+s"))
                << row.command->id;
    EXPECT_EQ(content.getRows()[1].command->id, "file.save");
    content.getSearch().setText("");
    // More rows than there are commands, because the headings come on top. It shows that the full
    // list is back before rows are looked up.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return content.getRows().size() > KeyCommands::allCommands().size(); }, 5000));

    // Rows are looked up by id when needed, since a rebuilt list may have moved them. Headings are
    // skipped, and -1 says that the command is not listed.
    const auto rowOf = [&content](const juce::String& id)
    {
        for (int i = 0; i < (int) content.getRows().size(); ++i)
            if (content.getRows()[(size_t) i].command && content.getRows()[(size_t) i].command->id == id)
                return i;
        return -1;
    };

    // Return on "Save", then the new keys: stored and saved at once, the row says it changed.
    list.selectRow(rowOf("file.save"));
    EXPECT_TRUE(list.keyPressed(press(KeyPress::returnKey)));
    EXPECT_EQ(content.getCaptureRow(), rowOf("file.save"));
    EXPECT_TRUE(list.keyPressed(press('W', ctrl | shift)));
    // -1 stands for no capture: the new key was taken and the list is back to its ordinary keys.
    EXPECT_EQ(content.getCaptureRow(), -1);
    EXPECT_EQ(KeyCommandsUi::keyLabel(r->main->commandRegistry(), "file.save"), "Ctrl+Shift+W");
    EXPECT_TRUE(content.getNameForRow(rowOf("file.save")).endsWith(", changed"));
    // What is saved is the difference from the defaults, here a single entry.
    EXPECT_EQ(sameJson(MixerSettingsFile::saved(r->home, "keyCommands")),
              sameJson(R"({"file.save": "ctrl + shift + W"})"));

    // A key another command has: the question, and Replace leaves that command without a key.
    list.selectRow(rowOf("file.quit"));
    list.keyPressed(press(KeyPress::returnKey));
    EXPECT_TRUE(list.keyPressed(press('o', ctrl)));
    MainWindowRig::answer("Shortcut already used", "Replace");
    EXPECT_EQ(KeyCommandsUi::keyLabel(r->main->commandRegistry(), "file.open"), "- none -");
    EXPECT_EQ(KeyCommandsUi::keyLabel(r->main->commandRegistry(), "file.quit"), "Ctrl+O");
    EXPECT_FALSE(content.getStatusText().startsWith("Conflict"));

    // Two commands on one key: the status line warns.
    KeyCommands::setKey(r->main->commandRegistry(), "scene.next", "M");
    content.updateStatus();
    EXPECT_EQ(content.getStatusText(), "Conflict: \"M\" is used by more than one command.");
    const auto image = content.createComponentSnapshot(content.getLocalBounds());
    saveArtefact(image, "key-commands-window");
    KeyCommands::setKey(r->main->commandRegistry(), "scene.next", "");

    // Delete removes a key; Reset All asks, then brings back every default.
    list.selectRow(rowOf("edit.undo"));
    list.keyPressed(press(KeyPress::deleteKey));
    EXPECT_EQ(KeyCommandsUi::keyLabel(r->main->commandRegistry(), "edit.undo"), "- none -");
    content.getResetButton().triggerClick();
    // Cancel must leave the removed key removed; Reset below brings it back, and file.save,
    // changed further up, with it.
    MainWindowRig::answer("Reset all keys", "Cancel");
    EXPECT_EQ(KeyCommandsUi::keyLabel(r->main->commandRegistry(), "edit.undo"), "- none -");
    content.getResetButton().triggerClick();
    MainWindowRig::answer("Reset all keys", "Reset");
    EXPECT_EQ(KeyCommandsUi::keyLabel(r->main->commandRegistry(), "edit.undo"), "Ctrl+Z");
    EXPECT_EQ(KeyCommandsUi::keyLabel(r->main->commandRegistry(), "file.save"), "Ctrl+S");
    // An empty object is the saved form of nothing changed from the defaults.
    EXPECT_EQ(MixerSettingsFile::saved(r->home, "keyCommands"), "{}");

    // Escape ends a capture first, then closes the window.
    list.selectRow(rowOf("file.save"));
    list.keyPressed(press(KeyPress::returnKey));
    // The same key has two meanings, told apart by the capture: here it ends the capture and the
    // window stays, and the next Escape goes to the content and closes the window.
    EXPECT_TRUE(list.keyPressed(press(KeyPress::escapeKey)));
    EXPECT_EQ(content.getCaptureRow(), -1);
    EXPECT_NE(r->main->getKeyCommandsWindow(), nullptr);
    EXPECT_TRUE(content.keyPressed(press(KeyPress::escapeKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return r->main->getKeyCommandsWindow() == nullptr; }, 5000));
}

TEST(MainComponentKeyCommands, AnAnswerGivenAfterTheWindowClosedStillSavesTheKeys)
{
    // Guards against a Replace or Reset answered after the window was closed: the keys changed in
    // memory but were never written, so the next start brought the old ones back.
    KeysRig r;
    r.main->setVisible(true);
    // Opens the window, lets the caller bring up a question, and closes the window with that
    // question still open. The content handed to ask goes with the window, so the answer has to
    // work without it.
    const auto closeWhileAsked = [&r](const std::function<void(KeyCommandsUi::Content&)>& ask)
    {
        r.main->showKeyCommands();
        auto* window = r.main->getKeyCommandsWindow();
        ASSERT_NE(window, nullptr);
        ask(window->getContent());
        ASSERT_TRUE(Alerts::waitForCount(1));
        window->getContent().onClose();
        ASSERT_TRUE(pumpMessagesUntil([&r] { return r.main->getKeyCommandsWindow() == nullptr; }, 5000));
    };

    closeWhileAsked(
        [](KeyCommandsUi::Content& content)
        {
            auto& list = content.getList();
            for (int i = 0; i < (int) content.getRows().size(); ++i)
                if (content.getRows()[(size_t) i].command &&
                    content.getRows()[(size_t) i].command->id == "file.quit")
                    content.beginCapture(i);
            EXPECT_TRUE(list.keyPressed(press('o', ctrl)));
        });
    MainWindowRig::answer("Shortcut already used", "Replace");
    // Both halves of the Replace are in the file: file.open without a key and file.quit with the
    // new one.
    EXPECT_EQ(sameJson(MixerSettingsFile::saved(r.home, "keyCommands")),
              sameJson(R"({"file.open": "", "file.quit": "ctrl + O"})"));

    closeWhileAsked([](KeyCommandsUi::Content& content) { content.getResetButton().triggerClick(); });
    MainWindowRig::answer("Reset all keys", "Reset");
    EXPECT_EQ(MixerSettingsFile::saved(r.home, "keyCommands"), "{}");
}

TEST(MainComponentKeyCommands, TheUsersKeysComeBackAtTheNextStart)
{
    KeysRig r;
    KeyCommands::setKey(r.main->commandRegistry(), "scene.next", "F9");
    // An emptied default next to a new key: two kinds of change that the file has to tell apart
    // from no change.
    KeyCommands::setKey(r.main->commandRegistry(), "edit.undo", "");
    r.main->saveKeyCommands();

    // The next start, in the same home.
    r.main.reset();
    r.main = std::make_unique<SessionMain>();
    EXPECT_EQ(KeyCommands::keyTextFor(r.main->commandRegistry(), "scene.next"), "")
        << "read only when first needed";
    r.main->loadKeyCommands();
    EXPECT_EQ(KeyCommands::keyTextFor(r.main->commandRegistry(), "scene.next"), "F9");
    // Still empty: the stored empty text wins over the default Ctrl+Z.
    EXPECT_EQ(KeyCommands::keyTextFor(r.main->commandRegistry(), "edit.undo"), "");
    // A command that is not in the file answers with its default, in the raw form "command + S"
    // that the window shows as Ctrl+S.
    EXPECT_EQ(KeyCommands::keyTextFor(r.main->commandRegistry(), "file.save"), "command + S");
    EXPECT_EQ(KeyCommands::commandForKey(r.main->commandRegistry(), press(KeyPress::F9Key)), "scene.next");
}

TEST(MainComponentKeyCommands, LearnedKeysAreListedByNameAndEditedAsRowsOfTheWindow)
{
    KeysRig r;
    auto& a1 = r.strip(ChannelType::audio, 1);
    a1.setName("vocal");
    // Scene 10 goes in before scene 9, and the list has to put them by number: compared as plain
    // text, "10" would come before "9". The strip's control comes after the entries that belong to
    // the whole application.
    FaderMidi::setKey(r.main->commandRegistry(), "app/scene10", "F10");
    FaderMidi::setKey(r.main->commandRegistry(), "app/scene9", "F9");
    FaderMidi::setKey(r.main->commandRegistry(), "app/ducking", "D");
    FaderMidi::setKey(r.main->commandRegistry(), a1.learnTargetId("fader"), "V");

    const auto list = r.main->learnedKeyList();
    juce::StringArray names;
    for (const auto& row : list)
        names.add(row.name);
    EXPECT_EQ(names.joinIntoString("|"), "Ducking on or off|Recall scene 9|Recall scene 10|"
                                         "vocal - fader (key: up, Shift: down, Alt: reset)");

    r.main->showKeyCommands();
    auto& content = r.main->getKeyCommandsWindow()->getContent();
    int fader = -1;
    // The row is found by "learn:" and the start of audio 1's target id, "0:1/", which together
    // form the id the window gives a learned key.
    for (int i = 0; i < (int) content.getRows().size(); ++i)
        if (const auto& row = content.getRows()[(size_t) i];
            row.command && row.command->id.startsWith("learn:0:1/"))
            fader = i;
    ASSERT_GT(fader, 0);
    // Going up from the fader come scene 10, scene 9, ducking and then, four rows away, the
    // heading.
    EXPECT_EQ(content.getRows()[(size_t) fader - 4].heading, "Learned keys");
    EXPECT_EQ(KeyCommandsUi::keyLabel(r.main->commandRegistry(), "learn:" + a1.learnTargetId("fader")), "V");

    // A new key for a fader row loses Shift, as a learned fader key does.
    auto& box = content.getList();
    box.selectRow(fader);
    box.keyPressed(press(KeyPress::returnKey));
    EXPECT_TRUE(box.keyPressed(press('b', shift)));
    EXPECT_EQ(FaderMidi::keyMap(r.main->commandRegistry()).at(a1.learnTargetId("fader")),
              press('b').getTextDescription());
    box.selectRow(fader);
    box.keyPressed(press(KeyPress::deleteKey));
    // Delete takes the entry out of the map. A learned key has no default that an empty text would
    // have to hold off, unlike a command's.
    EXPECT_EQ(FaderMidi::keyMap(r.main->commandRegistry()).count(a1.learnTargetId("fader")), 0u);

    // The control's own learn menu clears what was learned for it.
    FaderMidi::setMidiCode(r.main->commandRegistry(), a1.learnTargetId("mute"), 12);
    FaderMidi::setKey(r.main->commandRegistry(), a1.learnTargetId("mute"), "ctrl + M");
    // As on a system with a MIDI input, whichever this machine is: without one a note joins the items.
    r.main->commandRegistry().setMidiInputPresent([] { return true; });
    juce::PopupMenu menu;
    // The 10 is the first item's number. Clearing the MIDI mapping is one above it and clearing
    // the key 50 above, hence 10, 11 and 60.
    FaderMidi::addLearnItems(r.main->commandRegistry(), menu, a1.learnTargetId("mute"), 10);
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.add(juce::String(it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ(items.joinIntoString("|"),
              "10 MIDI / Key Learn|11 Clear MIDI Mapping (CC 12)|60 Clear Key Shortcut (Ctrl+M)");
    EXPECT_TRUE(
        FaderMidi::handleLearnMenuResult(r.main->commandRegistry(), a1.learnTargetId("mute"), 60, 10, {}));
    EXPECT_TRUE(
        FaderMidi::handleLearnMenuResult(r.main->commandRegistry(), a1.learnTargetId("mute"), 11, 10, {}));
    EXPECT_EQ(FaderMidi::keyMap(r.main->commandRegistry()).count(a1.learnTargetId("mute")), 0u);
    EXPECT_EQ(FaderMidi::midiMap(r.main->commandRegistry()).count(a1.learnTargetId("mute")), 0u);
    // 12 is none of the learn items, so the answer is false and a caller can take the number for
    // an item of its own.
    EXPECT_FALSE(
        FaderMidi::handleLearnMenuResult(r.main->commandRegistry(), a1.learnTargetId("mute"), 12, 10, {}));
}

namespace
{
/** The main window framed by a window manager, so its controls can take the keyboard focus. */
class MainKeysOnScreen : public WindowManagedTest
{
};
} // namespace

TEST_F(MainKeysOnScreen, F10AndTheArrowsWalkTheToolbarAndAltOpensTheMenus)
{
    // Declared first, so the home is still there while the window is being destroyed.
    TempHome home;
    MainWindowOnScreen shown({1400, 800});
    auto* main = shown.main;
    ASSERT_TRUE(shown.toFrontAndFocused());
    auto& file = main->getMenuButton(0);

    EXPECT_TRUE(main->keyPressed(press(KeyPress::F10Key)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return file.hasKeyboardFocus(false); }, 5000));
    // A button that is not showing cannot take the focus, so the wrap to it below depends on this.
    ASSERT_TRUE(main->getHelpButton().isShowing());
    EXPECT_TRUE(main->keyPressed(press(KeyPress::leftKey))) << "Left from File wraps to the help button";
    EXPECT_TRUE(main->getHelpButton().hasKeyboardFocus(false));
    EXPECT_TRUE(main->keyPressed(press(KeyPress::rightKey)));
    EXPECT_TRUE(file.hasKeyboardFocus(false));
    main->getMenuButton(1).setEnabled(false);
    EXPECT_TRUE(main->keyPressed(press(KeyPress::rightKey)));
    EXPECT_TRUE(main->getMenuButton(2).hasKeyboardFocus(false)) << "a disabled Edit is passed by";
    main->getMenuButton(1).setEnabled(true);

    // Alt and a menu letter clicks that menu button; with Shift too it is no menu key.
    int clicks = 0;
    // Replacing onClick leaves a count in place of the button's own action. The click arrives
    // through the message loop, so it is pumped for.
    main->getMenuButton(3).onClick = [&clicks] { ++clicks; };
    EXPECT_TRUE(main->keyPressed(press('s', alt)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return clicks == 1; }, 5000));
    EXPECT_FALSE(main->keyPressed(press('s', alt | shift)));
    juce::PopupMenu::dismissAllActiveMenus();
}

// Guards against a strip fader staying outlined (and its value box reading "CC?") after its learn ended
// any other way than through its own menu.
TEST(MainComponentKeyCommands, AFadersLearnOutlineClearsHoweverItsLearnEnds)
{
    KeysRig r;
    auto& a1 = r.strip(ChannelType::audio, 1);
    auto& a2 = r.strip(ChannelType::audio, 2);
    const auto waiting = [](ChannelStrip& s)
    { return s.learnHighlight && s.faderValueBox().valueText() == "CC?"; };
    // Not simply the opposite of waiting: with just one of the two signs cleared, a fader is
    // neither waiting nor idle, and both checks fail.
    const auto idle = [](ChannelStrip& s)
    { return !s.learnHighlight && s.faderValueBox().valueText() != "CC?"; };
    constexpr int learnItem = 10;
    const double level = a1.faderLevelDb();

    struct Way
    {
        const char* name;
        std::function<void()> end;
    };
    // The end of the test builds on this list: the first two ways store a controller and a key,
    // and the other three must leave both as they are.
    const Way ways[] = {
        {"a controller through the router", [&r] { r.play(juce::MidiMessage::controllerEvent(3, 21, 90)); }},
        {"a key", [&r] { EXPECT_TRUE(r.main->keyPressed(press('j'))); }},
        {"Escape", [&r] { EXPECT_TRUE(r.main->keyPressed(press(KeyPress::escapeKey))); }},
        {"its menu item again", [&a1] { a1.faderMenuResult(learnItem); }},
        {"a learn on another fader",
         [&a2, &waiting]
         {
             a2.faderMenuResult(learnItem);
             EXPECT_TRUE(waiting(a2));
         }},
    };
    for (const auto& way : ways)
    {
        a1.faderMenuResult(learnItem);
        ASSERT_TRUE(waiting(a1)) << way.name;
        way.end();
        EXPECT_TRUE(idle(a1)) << way.name;
        // Ends the learn that the last way leaves running on the second fader, so it does not
        // reach beyond its round.
        FaderMidi::cancelLearn(r.main->commandRegistry(), false);
        EXPECT_TRUE(idle(a2)) << way.name;
    }
    EXPECT_EQ(FaderMidi::midiMap(r.main->commandRegistry()).at(a1.learnTargetId("fader")), 21);
    EXPECT_EQ(FaderMidi::keyMap(r.main->commandRegistry()).at(a1.learnTargetId("fader")),
              press('j').getTextDescription());
    EXPECT_NEAR(a1.faderLevelDb(), level, 0.05) << "the learning message moves nothing";
}

// Guards against "MIDI / Key Learn" arming "CC?" and "LRN" on a system without a single MIDI input with
// no word on the screen: the open learn menu itself says that only a key can be learned there, and says
// nothing of the kind where an input exists.
TEST_F(MainKeysOnScreen, TheLearnMenuSaysOnlyAKeyCanBeLearnedWithoutAMidiInput)
{
    TempHome home;
    MainWindowOnScreen shown({1400, 800});
    auto* main = shown.main;
    ASSERT_TRUE(shown.toFrontAndFocused());
    auto& registry = main->commandRegistry();
    auto* strip = main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    const juce::String note = "No MIDI input on this system: only a key can be learned.";
    for (const bool inputPresent : {false, true})
    {
        SCOPED_TRACE(inputPresent ? "a MIDI input" : "no MIDI input");
        // Replaces the system's answer, so both cases run whatever is plugged into this machine.
        registry.setMidiInputPresent([inputPresent] { return inputPresent; });
        strip->showFaderMenu();
        auto* window = MenuItems::openMenuWindow();
        ASSERT_NE(window, nullptr) << "no menu opened";
        // The rows as a screen reader and the eye find them in the open menu.
        juce::StringArray rows;
        // Starts as true, so the check for a disabled note passes only if the note's row was found
        // and looked at.
        bool noteEnabled = true;
        for (auto* row : window->getChildren())
            if (auto* handler = row->getAccessibilityHandler())
            {
                rows.add(handler->getTitle());
                // The note counts as a choice when it is enabled, not ignored and can be pressed;
                // lacking one of the three is enough to make it plain text.
                if (handler->getTitle() == note)
                    noteEnabled = row->isEnabled() && !handler->getCurrentState().isIgnored() &&
                                  handler->getActions().contains(juce::AccessibilityActionType::press);
            }
        ASSERT_TRUE(rows.contains("MIDI / Key Learn")) << rows.joinIntoString(" | ");
        EXPECT_EQ(rows.contains(note), !inputPresent) << rows.joinIntoString(" | ");
        if (!inputPresent)
        {
            EXPECT_FALSE(noteEnabled) << "the note is a word, not a choice";
            EXPECT_EQ(rows.indexOf(note), rows.indexOf("MIDI / Key Learn") + 1) << "it stands under the item";
            saveArtefact(window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f),
                         "mainwindow/LearnMenu-noMidiInput");
        }
        // Closed before the next round, so that openMenuWindow() cannot come upon the menu of this
        // one.
        ASSERT_TRUE(OpenMenus::close());
    }
    registry.setMidiInputPresent({});
}

// Guards against a view key whose owner never hears of it: the Hardware key opens the Hardware window as
// the Setup menu's item does, and the Media key reveals a Media channel and opens the Media window as the
// Media button does.
TEST(MainComponentKeyCommands, TheHardwareAndMediaKeysOpenTheirWindowsAsTheirOwnersDo)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    ASSERT_EQ(main.getHardwareWindow(), nullptr);
    ASSERT_TRUE(main.runKeyCommand("window.hardware"));
    ASSERT_NE(main.getHardwareWindow(), nullptr);
    EXPECT_TRUE(main.getHardwareWindow()->isVisible());

    // Counts the strips fed by the media player, which is how the test sees that a channel was
    // revealed, and just one.
    const auto mediaChannels = [&main]
    {
        int count = 0;
        for (const auto& strip : main.getStrips())
            count += strip->inputId() == IoRouting::mediaPlayerId ? 1 : 0;
        return count;
    };
    ASSERT_EQ(mediaChannels(), 0);
    ASSERT_EQ(main.recorderContent(), nullptr);
    ASSERT_TRUE(main.runKeyCommand("window.recorder"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.recorderContent() != nullptr; }, 5000));
    EXPECT_TRUE(main.recorderContent()->getTopLevelComponent()->isVisible());
    EXPECT_EQ(mediaChannels(), 1);
    ASSERT_TRUE(main.runKeyCommand("window.recorder"));
    // Lets whatever the second run posted arrive before the count; a second channel made late
    // would otherwise be missed.
    pumpPostedMessages();
    EXPECT_EQ(mediaChannels(), 1) << "the channel is made once";
}
