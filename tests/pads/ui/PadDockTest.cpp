/*
 * Exercises the pad listing through its buttons, menus, keys and timer tick, and checks both the
 * controls and the SamplePads model behind them. The listing sits in a test window that supplies
 * the key commands, and three counters stand for the owner's pin, editor and hide actions. A
 * recording runs through idle, running, stop requested and captured, and the listing's tick then
 * loads it and returns to idle. Simulated clicks and warning boxes arrive through the message
 * loop, so tests pump or wait before checking them.
 */
#include <gtest/gtest.h>

#include "pads/ui/PadDock.h"
#include "pads/ui/PadMenus.h"
#include "pads/ui/PadPanel.h"
#include "setup/KeyCommands.h"
#include "support/PadChanges.h"
#include "support/SamplePadsProbe.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/KeyPresses.h"
#include "support/LearnWindow.h"
#include "support/MenuItems.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"

#include "PadViews.h"

namespace
{
using KeyPresses::press;
using KeyPresses::shift;

// Most tests call the listing's handlers directly, which gives the result at once; those that use
// triggerClick() have to pump messages first. At 260 x 600 the listing shows all its footer
// controls.
class PadDockTest : public WindowManagedTest
{
protected:
    PadDockTest()
    {
        dock->setSize(260, 600);
        // Its key questions go to the window it sits in.
        window.addChildComponent(*dock);
    }

    /** Records a short sine into the pad and leaves it captured, as the audio thread does. */
    void captureRecording(int pad)
    {
        // Recordings go to the temporary home, so the files a test writes stay out of the user's
        // own folders.
        pads.setRecordingFolder(home.file("Recording"));
        // A choice is the source's id plus one, so this picks source 5001. The menus use the same
        // numbers.
        pads.setRecordSourceChoice(5001 + 1);
        dock->select(pad, {});
        // The button is switched first and the handler called afterwards, the order of a real
        // click. Without a notification the handler runs once, from the explicit call.
        dock->recordButton().setToggleState(true, juce::dontSendNotification);
        dock->recClicked();
        ASSERT_EQ(pads.getRecordState(), SamplePads::recordRunning);
        std::vector<float> tone(24000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * std::sin(0.05f * (float) i);
        // 24000 samples make exactly 50 blocks of 480, so the last block ends with the vector. The
        // same data serves as left and right channel.
        for (size_t i = 0; i < tone.size(); i += 480)
            pads.captureRecording(tone.data() + i, tone.data() + i, 480);
        dock->recordButton().setToggleState(false, juce::dontSendNotification);
        dock->recClicked();
        EXPECT_EQ(pads.getRecordState(), SamplePads::recordStopRequested);
        // Stopping takes two steps: the button only asks for it, and the next block on the audio
        // side turns the request into a captured recording. Without this extra call the state
        // would stay at stop requested.
        pads.captureRecording(tone.data(), tone.data(), 480);
        ASSERT_EQ(pads.getRecordState(), SamplePads::recordCaptured);
    }

    // The listing is declared last because it uses the model, the counters and the window. It is
    // destroyed first, while all of them still exist.
    TempHome home;
    SamplePads pads;
    int pinned = 0, editor = 0, hidden = 0;
    LearnWindow window;
    std::unique_ptr<PadDock> dock = std::make_unique<PadDock>(
        pads, [this] { ++pinned; }, [this] { ++editor; }, [this] { ++hidden; });
};

TEST_F(PadDockTest, AtTheDefaultWidthEveryControlIsInItsPlace)
{
    struct Row
    {
        juce::Component& c;
        juce::Rectangle<int> bounds;
    };
    // The five header buttons are 28 wide and adjoin, from 142 to 254, which leaves 6 px at the
    // right. The rows get what the header and footer leave: 600 - 40 - 74 = 486.
    const Row rows[] = {
        {dock->titleText(), {12, 7, 130, 26}},         {dock->stopIconButton(), {142, 7, 28, 26}},
        {dock->pinIconButton(), {170, 7, 28, 26}},     {dock->hideIconButton(), {198, 7, 28, 26}},
        {dock->moreIconButton(), {226, 7, 28, 26}},    {dock->rowsViewport(), {0, 40, 260, 486}},
        {dock->recordButton(), {10, 534, 52, 26}},     {dock->sourceIconButton(), {62, 532, 26, 30}},
        {dock->recordTimeText(), {88, 532, 52, 30}},   {dock->velocityButton(), {152, 534, 44, 26}},
        {dock->normaliseButton(), {200, 534, 50, 26}}, {dock->masterText(), {10, 564, 64, 30}},
        {dock->masterDbText(), {186, 564, 64, 30}},    {dock->masterVolumeKnob(), {77, 568, 22, 22}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.c.getBounds(), row.bounds) << row.c.getTitle() << " " << row.c.getBounds().toString();
    // This button belongs to the pad window, so it is no part of the docked layout checked above.
    EXPECT_FALSE(dock->editorIconButton().isVisible());
    EXPECT_EQ(dock->row(1).getY(), 38);
    EXPECT_EQ(dock->rowsContent().getHeight(), 38 * 64);
}

TEST_F(PadDockTest, NarrowDocksLeaveOutTheFooterExtrasThenShrinkTheRecButtonAndTheTitle)
{
    // 240 is the smallest width with the footer extras, so 239 is the first without them. The
    // decibel value stays, and the Rec button keeps its full size until the listing gets narrower
    // still.
    dock->setSize(239, 600);
    EXPECT_FALSE(dock->velocityButton().isVisible());
    EXPECT_FALSE(dock->normaliseButton().isVisible());
    EXPECT_FALSE(dock->recordTimeText().isVisible());
    EXPECT_FALSE(dock->masterText().isVisible());
    EXPECT_TRUE(dock->masterDbText().isVisible());
    EXPECT_EQ(dock->recordButton().getBounds(), juce::Rectangle<int>(10, 534, 52, 26));

    dock->setSize(169, 600);
    EXPECT_EQ(dock->recordButton().getBounds(), juce::Rectangle<int>(6, 534, 44, 26));
    // 169 - 6 - 4 x 28 = 51 left of the stop button: too little for the title.
    EXPECT_FALSE(dock->titleText().isVisible());
    // Widening brings the hidden controls back, so visibility is worked out at each resize and
    // does not depend on the earlier size.
    dock->setSize(240, 600);
    EXPECT_TRUE(dock->titleText().isVisible());
    EXPECT_TRUE(dock->velocityButton().isVisible());
}

TEST_F(PadDockTest, InThePadWindowTheEditorButtonShowsTheGridAndThereIsNoHideButton)
{
    EXPECT_EQ(dock->pinIconButton().getTitle(), "Unpin from the mixer");
    EXPECT_EQ(MenuItems::find(dock->buildMoreMenu(), 3)->text, "Open the pad editor");
    // Switches texts and visible buttons in place. The menu entry keeps its id 3 in both modes;
    // only its text changes.
    dock->setInPadWindow(true);
    EXPECT_TRUE(dock->editorIconButton().isVisible());
    EXPECT_FALSE(dock->hideIconButton().isVisible());
    EXPECT_EQ(dock->editorIconButton().getTitle(), "Show the grid");
    EXPECT_EQ(dock->pinIconButton().getTitle(), "Pin to the mixer");
    EXPECT_EQ(dock->pinIconButton().kind, (int) PadIconButton::pin);
    EXPECT_EQ(MenuItems::find(dock->buildMoreMenu(), 3)->text, "Show the grid");
    EXPECT_EQ(MenuItems::topLevelTexts(dock->buildMoreMenu()),
              juce::StringArray({"Load kit", "Save kit", "Import Folder", "-", "Show the grid"}));
    dock->handleMoreMenuResult(3);
    EXPECT_EQ(editor, 1);
    dock->editorIconButton().triggerClick();
    dock->pinIconButton().triggerClick();
    // triggerClick() posts the click instead of running it, so the counters change only once the
    // messages are handled. The editor count of 2 is one from the menu result and one from the
    // button.
    pumpPostedMessages();
    EXPECT_EQ(editor, 2);
    EXPECT_EQ(pinned, 1);
}

TEST_F(PadDockTest, TheMasterVolumeReadsInDecibelsDownToMinusInfinity)
{
    // Covers the edges of the text: -95.5 already reads as minus infinity, and 0.04 rounds to zero
    // and must then carry no plus sign.
    const std::pair<float, const char*> cases[] = {
        {-96.0f, "-inf"}, {-95.5f, "-inf"}, {-12.0f, "-12.0 dB"}, {0.04f, "0.0 dB"}, {1.5f, "+1.5 dB"}};
    for (const auto& [db, text] : cases)
    {
        pads.setMasterGainDb(db);
        dock->refresh();
        EXPECT_EQ(dock->masterDbText().getText(), text) << db;
        // The tolerance leaves room for a knob that rounds to tenths, where 0.04 becomes 0.0.
        EXPECT_NEAR(dock->masterVolumeKnob().getValue(), db, 0.06f);
    }
    // The other direction: moving the knob sets the model and the text by itself, with no
    // refresh() in between.
    dock->masterVolumeKnob().setValue(-6.0f);
    EXPECT_FLOAT_EQ(pads.getMasterGainDb(), -6.0f);
    EXPECT_EQ(dock->masterDbText().getText(), "-6.0 dB");
}

TEST_F(PadDockTest, KeyLearnTakesTheNextKeyByTheLearnRules)
{
    struct Case
    {
        juce::KeyPress key;
        int stored;
    };
    // A letter no key command uses.
    int spare = 'A';
    // Letters of key commands are skipped because learning refuses them. The check below ends the
    // test if no letter up to Z is free.
    while (KeyCommands::commandForKey(window.registry, juce::KeyPress(spare)).isNotEmpty())
        ++spare;
    ASSERT_LE(spare, 'Z');
    pads.setPadKey(4, spare);
    pads.setPadKey(9, 'Q');
    int changes = 0;
    const PadChanges changesCounted(pads, changes);
    // The cases build on each other, each starting from the key the last one left: Q, still Q,
    // none, the spare letter, none.
    const Case cases[] = {
        {press('q'), 'Q'},                        // lower case is stored upper case, taken from pad 9
        {press(juce::KeyPress::escapeKey), 'Q'},  // Escape leaves the key
        {press(juce::KeyPress::backspaceKey), 0}, // Backspace clears
        {press(spare), spare},                    // back again
        {press(juce::KeyPress::deleteKey), 0},    // Delete clears
    };
    for (const auto& c : cases)
    {
        dock->startKeyLearn(4);
        EXPECT_EQ(dock->getKeyLearnPad(), 4);
        // The listing takes the keyboard focus only while it learns, so at other times the keys
        // are free for the rest of the window.
        EXPECT_TRUE(dock->getWantsKeyboardFocus());
        EXPECT_TRUE(dock->row(4).awaitingKey);
        EXPECT_TRUE(dock->keyPressed(c.key));
        EXPECT_EQ(dock->getKeyLearnPad(), -1);
        EXPECT_FALSE(dock->getWantsKeyboardFocus());
        EXPECT_FALSE(dock->row(4).awaitingKey);
        EXPECT_EQ(pads.pad(4).key, c.stored) << c.key.getTextDescription();
        EXPECT_EQ(Alerts::count(), 0) << c.key.getTextDescription();
    }
    // Taking Q for pad 4 removed it from pad 9, since a key belongs to one pad. Both happen as one
    // change: 1 for Q, 0 for Escape and 1 for each of the other three make 4.
    EXPECT_EQ(pads.pad(9).key, 0);
    EXPECT_EQ(changes, 4) << "every case but Escape changed the kit";
    EXPECT_FALSE(dock->keyPressed(press('X'))) << "keys pass while nothing learns";
}

TEST_F(PadDockTest, AKeyOfAKeyCommandIsRefusedWithAWarningAndTheOldKeyStays)
{
    pads.setPadKey(4, 'Q');
    dock->startKeyLearn(4);
    // The key counts as handled although it is refused; otherwise it would go on and run the mute
    // command.
    EXPECT_TRUE(dock->keyPressed(press('m')));
    EXPECT_EQ(pads.pad(4).key, 'Q');
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* box = Alerts::top();
    EXPECT_TRUE(Alerts::message(*box).contains(
        "This key is used by the command \"Mute (selected channels)\" (Setup > Key Commands).\nChoose "
        "another key."))
        << Alerts::message(*box) << "|" << box->getName();
    // The box must be closed before the second round, which again waits for a count of one.
    EXPECT_TRUE(Alerts::press(*box, "OK"));

    // Shift+Escape is no cancel: it is the Escape key, which a command uses.
    dock->startKeyLearn(4);
    EXPECT_TRUE(dock->keyPressed(press(juce::KeyPress::escapeKey, shift)));
    EXPECT_EQ(pads.pad(4).key, 'Q');
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Deselect Channels"));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "OK"));
}

TEST_F(PadDockTest, FilesLoadedAtAPadFillTheEmptyPadsAfterItUpToTheEndOfItsBank)
{
    TempFolder temp;
    juce::Array<juce::File> files;
    for (int i = 0; i < 5; ++i)
        files.add(PadViews::writeWav(temp.folder.getChildFile("f" + juce::String(i) + ".wav")));
    PadViews::load(pads, 14, "Held");
    // f0 takes pad 13, pad 14 is occupied and skipped, and f1 takes pad 15, the last of the bank.
    // f2 to f4 find no place and are left out.
    dock->loadFilesAt(13, files);
    EXPECT_EQ(pads.pad(13).name, "f0");
    EXPECT_EQ(pads.pad(14).name, "Held");
    EXPECT_EQ(pads.pad(15).name, "f1");
    EXPECT_EQ(pads.pad(16).sample.load(), nullptr) << "the next bank stays as it was";

    // A file that cannot load still uses its pad up.
    juce::Array<juce::File> mixed{temp.folder.getChildFile("missing.wav"), files[2]};
    // The missing file is meant for pad 32 and leaves it empty. The next file goes to 33 and does
    // not move up.
    dock->loadFilesAt(32, mixed);
    EXPECT_EQ(pads.pad(32).sample.load(), nullptr);
    EXPECT_EQ(pads.pad(33).name, "f2");
}

TEST_F(PadDockTest, TheSourceMenuListsTheSourcesAndWithoutAnyOffersOnlyADisabledLine)
{
    // No source list has been set yet, so the menu consists of a single line that can't be chosen.
    auto empty = dock->buildSourceMenu();
    ASSERT_EQ(MenuItems::topLevelTexts(empty), juce::StringArray{"(no channel or bus to record)"});
    for (juce::PopupMenu::MenuItemIterator it(empty); it.next();)
        EXPECT_FALSE(it.getItem().isEnabled);

    pads.setRecordSourceList(
        [] {
            return std::vector<KeyOption>{{2, "Vocal", true}, {5001, "Bus 1", true}};
        });
    pads.setRecordSourceChoice(5002);
    const auto menu = dock->buildSourceMenu();
    // Ids are one higher than the sources': 2 becomes 3 and 5001 becomes 5002. JUCE reports a menu
    // closed without a choice as 0, which a source numbered 0 would otherwise share.
    EXPECT_EQ(MenuItems::ids(menu), (juce::Array<int>{3, 5002}));
    EXPECT_FALSE(MenuItems::find(menu, 3)->isTicked);
    EXPECT_TRUE(MenuItems::find(menu, 5002)->isTicked);
    // With false the choice is just stored. The next test passes true, which also starts the
    // recording.
    dock->handleSourceMenuResult(3, false);
    EXPECT_EQ(pads.getRecordSourceChoice(), 3);
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordIdle);
}

TEST_F(PadDockTest, RecWithoutASourceOpensTheSourceMenuAndAChoiceThenStartsTheRecording)
{
    pads.setRecordSourceList([] { return std::vector<KeyOption>{{2, "Vocal", true}}; });
    dock->recordButton().setToggleState(true, juce::dontSendNotification);
    dock->recClicked();
    // The click had switched the button on, but nothing records yet, so the handler switches it
    // off again until a source is chosen.
    EXPECT_FALSE(dock->recordButton().getToggleState());
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordIdle);
    // Closes the source menu that recClicked() opened, as the test delivers the choice through the
    // result handler instead.
    juce::PopupMenu::dismissAllActiveMenus();
    // With no pad selected the first empty pad takes the recording.
    PadViews::load(pads, 0, "Kick");
    // Pad 0 holds a sample and nothing is selected, so pad 1 is the first empty one.
    dock->handleSourceMenuResult(3, true);
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordRunning);
    EXPECT_EQ(pads.getRecordPad(), 1);
    EXPECT_TRUE(dock->recordButton().getToggleState());
}

TEST_F(PadDockTest, AFinishedRecordingIsLoadedSelectedAndShownAndRecGoesOff)
{
    captureRecording(20);
    // One tick does the whole finish: it loads the recording into its pad, selects and shows that
    // pad, and returns the state to idle.
    dock->tick();
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordIdle);
    EXPECT_NE(pads.pad(20).sample.load(), nullptr);
    EXPECT_TRUE(pads.pad(20).name.startsWith("Rec_"));
    EXPECT_FALSE(dock->recordButton().getToggleState());
    EXPECT_EQ(dock->getSelection(), std::set<int>{20});
    EXPECT_EQ(dock->getCurrentPad(), 20);
    // Row 20 spans 760 to 798 and the view is 486 high, so at the initial position it would be out
    // of sight. The two checks together mean the row is shown in full.
    const int y = dock->rowsViewport().getViewPositionY();
    EXPECT_LE(y, 38 * 20);
    EXPECT_GE(y + dock->rowsViewport().getViewHeight(), 38 * 21);
}

// Guards against an unwritable recording being retried on every tick without a word to the user.
TEST_F(PadDockTest, ARecordingThatCannotBeWrittenGoesIdleAndSaysWhyOnce)
{
    captureRecording(5);
    // The folder is replaced by a file only after the capture, so the recording itself runs
    // normally and the failure comes when the tick tries to write it.
    pads.getRecordingFolder().deleteRecursively();
    pads.getRecordingFolder().replaceWithText("a file where the folder should be");
    dock->tick();
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordIdle);
    EXPECT_FALSE(dock->recordButton().getToggleState());
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Could not create the recording folder "))
        << Alerts::message(*Alerts::top());
    // The failed recording is already idle, so this tick has nothing left to write and no second
    // box appears.
    dock->tick();
    EXPECT_EQ(Alerts::count(), 1) << "told once, not on every tick";
    Alerts::closeAll();
}

// Guards against the grid keeping its Rec button on after the listing wrote the recording.
TEST_F(PadDockTest, ARecordingTheListingFinishesTurnsTheGridsRecOffToo)
{
    PadPanel panel(pads);
    pads.setRecordSourceList([] { return std::vector<KeyOption>{{5001, "Bus 1", true}}; });
    panel.tick();
    panel.recordButton().setToggleState(true, juce::dontSendNotification);
    captureRecording(3);
    // The grid's button has to be on just before the listing finishes the recording; otherwise the
    // check at the end would pass without the grid having done anything.
    panel.recordButton().setToggleState(true, juce::dontSendNotification);
    // The order of the ticks is the point: the listing's tick comes first and handles the
    // recording, so the grid finds it already finished and must still switch its button off.
    dock->tick();
    ASSERT_NE(pads.pad(3).sample.load(), nullptr);
    panel.tick();
    EXPECT_FALSE(panel.recordButton().getToggleState());
}

TEST_F(PadDockTest, ThePadMenuOffersWhatThePadHas)
{
    // Gives the pad a note but no CC, sample or key, so of the entries checked below only the one
    // that removes the note is enabled.
    pads.setPadNote(6, 40);
    pads.setPadCc(6, -1);
    auto menu = dock->buildMenu(6);
    EXPECT_FALSE(MenuItems::find(menu, PadMenus::clearPad)->isEnabled);
    EXPECT_FALSE(MenuItems::find(menu, PadMenus::renameFile)->isEnabled);
    EXPECT_TRUE(MenuItems::find(menu, PadMenus::removeNote)->isEnabled);
    EXPECT_FALSE(MenuItems::find(menu, PadMenus::removeCc)->isEnabled);
    EXPECT_FALSE(MenuItems::find(menu, PadMenus::clearKey)->isEnabled);
    EXPECT_TRUE(MenuItems::find(menu, PadMenus::colourDefault)->isTicked);
    EXPECT_EQ(
        MenuItems::topLevelTexts(menu),
        juce::StringArray({"Load sample", "Import Folder from Here", "Clear pad", "Auto trim start / end",
                           "Rename sample file", "-", "MIDI Learn", "Key Learn", "Remove note", "Remove CC",
                           "Clear Key Shortcut", "-", "Color", "-", "Open the pad editor"}));

    dock->handleMenuResult(6, PadMenus::removeNote);
    EXPECT_EQ(pads.pad(6).note.load(), -1);
    // The palette entries are numbered from colourFirst, so colourFirst + 5 stores colour 5. The
    // default entry stores -1, which means no colour of its own.
    dock->handleMenuResult(6, PadMenus::colourFirst + 5);
    EXPECT_EQ(pads.pad(6).colour, 5);
    EXPECT_TRUE(MenuItems::find(dock->buildMenu(6), PadMenus::colourFirst + 5)->isTicked);
    dock->handleMenuResult(6, PadMenus::colourDefault);
    EXPECT_EQ(pads.pad(6).colour, -1);

    dock->handleMenuResult(1, PadMenus::midiLearn);
    // The model has one learn target, so starting on pad 17 replaces pad 1 without a cancel in
    // between.
    dock->handleMenuResult(17, PadMenus::midiLearn);
    EXPECT_EQ(pads.getLearnTarget(), 17) << "only the latest pad learns";
    dock->handleMenuResult(6, PadMenus::openEditor);
    EXPECT_EQ(editor, 1);
}

TEST_F(PadDockTest, TheStopButtonStopsEveryPadAndTheKitSwitchesReachTheModel)
{
    dock->stopIconButton().triggerClick();
    pumpPostedMessages();
    // The stop stays pending because no audio is rendered in this test that could carry it out.
    EXPECT_TRUE(pads.isStopPending());
    int changes = 0;
    const PadChanges changesCounted(pads, changes);
    // Both switches are on in a new kit, so one click each turns them off, and each counts as one
    // change.
    dock->velocityButton().triggerClick();
    dock->normaliseButton().triggerClick();
    pumpPostedMessages();
    EXPECT_FALSE(pads.isVelocitySensitive());
    EXPECT_FALSE(pads.isNormalizing());
    EXPECT_EQ(changes, 2);
    // Set in the model rather than by a click, to show that the button also follows the model.
    pads.setVelocitySensitive(true);
    dock->refresh();
    EXPECT_TRUE(dock->velocityButton().getToggleState());
}

TEST_F(PadDockTest, Screenshot)
{
    const char* names[] = {"Kick 808", "Snare tight", "Clap", "", "Hat closed", "", "Vox chop \"hey\""};
    for (int i = 0; i < 7; ++i)
        if (juce::String(names[i]).isNotEmpty())
            PadViews::load(pads, i, names[i]);
    pads.setPadColour(1, 5);
    pads.setPadKey(2, 'Q');
    pads.setRecordSourceChoice(3);
    dock->select(1, {});
    dock->select(2, juce::ModifierKeys::ctrlModifier);
    // No audio runs here, so the playing flag is set by hand and the level is written through the
    // probe.
    dock->row(1).playing = true;
    SamplePadsProbe::pad(pads, 1).level.store(0.6f);
    pads.setMasterGainDb(-3.5f);
    dock->refresh();
    dock->setSize(260, 560);
    EXPECT_TRUE(
        saveArtefact(dock->createComponentSnapshot(dock->getLocalBounds()), "pads/PadDock").existsAsFile());
    dock->setInPadWindow(true);
    // 200 is below the 240 the footer extras need, so the second picture shows the pad window's
    // buttons together with the reduced footer.
    dock->setSize(200, 420);
    EXPECT_TRUE(saveArtefact(dock->createComponentSnapshot(dock->getLocalBounds()), "pads/PadDock-window-200")
                    .existsAsFile());
}
} // namespace

// Guards against a listing that showed a change made elsewhere only at its next tick.
TEST_F(PadDockTest, AChangeMadeElsewhereShowsInTheListingWithoutATick)
{
    // Goes straight to the model, and the checks follow with no tick or refresh(), so the listing
    // must update from the model's change notice. The gain and velocity settings below are tested
    // the same way.
    pads.setPadKey(4, 'W');
    EXPECT_TRUE(dock->row(4).getDescription().contains(KeyCommands::keyPressText(juce::KeyPress('W'))))
        << dock->row(4).getDescription();
    pads.setMasterGainDb(-12.0f);
    EXPECT_EQ(dock->masterDbText().getText(), "-12.0 dB");
    pads.setVelocitySensitive(false);
    EXPECT_FALSE(dock->velocityButton().getToggleState());
}
