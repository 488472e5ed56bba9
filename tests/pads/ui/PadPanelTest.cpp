/*
 * Tests the pad grid's panel as a whole: selection, gain knobs, drops, key and MIDI learn, the
 * waveform fold and the layout. A test typically calls a handler or callback on the panel or one
 * of its controls, then compares the SamplePads model with what the panel shows. Timer work is
 * stepped by calling tick() by hand, while posted or background work needs messages pumped. Pads
 * are indexed 0 to 63 across four banks of 16, and the selection, current pad and anchor pad carry
 * over from one step of a test to the next.
 */
#include <gtest/gtest.h>

#include "engine/MixerUndo.h"
#include "setup/KeyCommands.h"
#include "pads/PadFolderImport.h"
#include "pads/ui/PadPanel.h"
#include "support/PadChanges.h"
#include "support/SamplePadsProbe.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/KeyPresses.h"
#include "support/LanguageScope.h"
#include "support/LearnWindow.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MidiPorts.h"
#include "support/MouseEvents.h"
#include "support/RecordingGraphics.h"
#include "support/ServicesWindow.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/TextFit.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include "PadViews.h"

namespace
{
using KeyPresses::ctrl;
using KeyPresses::press;
using KeyPresses::shift;

class PadPanelTest : public ::testing::Test
{
protected:
    void checkMidiInBox(const juce::String& none, const juce::String& all);
    // A press without a release is enough here, because the selection already changes on mouse
    // down. The modifiers decide between a fresh selection, a range and a toggle.
    void click(int pad, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& cell = panel->cell(pad);
        cell.mouseDown(mouseEventOn(cell, {30.0f, 30.0f}, mods, 1, {30.0f, 30.0f}));
    }
    std::vector<int> selected() const { return {panel->getSelection().begin(), panel->getSelection().end()}; }

    // Comes before the panel because members are built in order: the panel looks at the waveform
    // marker file when it is constructed, so the temporary home must be in place by then. It is
    // also torn down last.
    TempHome home;
    SamplePads pads;
    std::unique_ptr<PadPanel> panel = std::make_unique<PadPanel>(pads);
};

TEST_F(PadPanelTest, StartsOnBankAWithTheFirstPadSelectedAndTheWaveformFolded)
{
    EXPECT_EQ(panel->getWidth(), 728);
    EXPECT_EQ(panel->getHeight(), 612);
    EXPECT_EQ(selected(), std::vector<int>{0});
    EXPECT_EQ(panel->hintText(), "Drag = move pad");
    // All 64 cells exist whichever bank is shown; switching banks changes which 16 are visible.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(panel->cell(i).isVisible(), i < 16) << i;
}

TEST_F(PadPanelTest, ShiftTakesARangeFromTheAnchorAndCtrlTogglesButKeepsTheLast)
{
    const auto shiftClick = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | shift);
    const auto ctrlClick = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | ctrl);
    click(2);
    click(6, shiftClick);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(panel->getCurrentPad(), 6);
    EXPECT_EQ(panel->getAnchorPad(), 2);
    EXPECT_EQ(panel->hintText(), "5 selected: knob moves all");
    // The anchor is still pad 2, so this range replaces the first one and runs back from 2 to 0.
    click(0, shiftClick);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));

    click(9);
    // Ctrl on the sole selected pad keeps it, so the selection does not become empty.
    click(9, ctrlClick);
    EXPECT_EQ(selected(), std::vector<int>{9});
    click(11, ctrlClick);
    click(11, ctrlClick);
    EXPECT_EQ(selected(), std::vector<int>{9});
    EXPECT_EQ(panel->getCurrentPad(), 9);
}

TEST_F(PadPanelTest, SelectingAPadOfAnotherBankShowsItAndStartsAFreshSelection)
{
    click(1);
    click(3, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | ctrl));
    // 40 / 16 is 2, the third bank. Without a modifier the two pads picked in bank A are dropped,
    // so no hidden pad stays selected.
    panel->selectPad(40);
    EXPECT_EQ(panel->getCurrentBank(), 2);
    EXPECT_EQ(selected(), std::vector<int>{40});
    EXPECT_TRUE(panel->cell(40).isVisible());
    EXPECT_FALSE(panel->cell(1).isVisible());
}

TEST_F(PadPanelTest, MovingOneKnobMovesEverySelectedPadEachWithinTheRange)
{
    pads.setPadGainDb(0, -10.0f);
    pads.setPadGainDb(1, 4.0f);
    panel->refreshPads();
    click(0);
    click(1, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | shift));
    // The knob moves by +3 from -10 to -7, and the same step goes to pad 1: 4 + 3 would be 7, so
    // it stops at the upper limit of 6.
    panel->cell(0).knob().setValueNotifying(-7.0f);
    EXPECT_FLOAT_EQ(pads.pad(0).gainDb, -7.0f);
    EXPECT_FLOAT_EQ(pads.pad(1).gainDb, 6.0f);
    EXPECT_FLOAT_EQ(panel->cell(1).knob().getValue(), 6.0f);
    // An unselected pad moves alone.
    panel->cell(5).knob().setValueNotifying(-3.0f);
    EXPECT_FLOAT_EQ(pads.pad(1).gainDb, 6.0f);
}

TEST_F(PadPanelTest, ResettingASelectedKnobSetsEverySelectedPadToZero)
{
    for (int p : {0, 1, 2})
        pads.setPadGainDb(p, -12.0f);
    pads.setPadGainDb(7, -12.0f);
    panel->refreshPads();
    click(0);
    click(2, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | shift));
    const auto altClick = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | KeyPresses::alt);
    auto& knob = panel->cell(1).knob();
    // A press with Alt held resets the knob, and pad 1 lies inside the selected range 0 to 2, so
    // the reset reaches all three.
    knob.mouseDown(mouseEventOn(knob, {11.0f, 11.0f}, altClick));
    for (int p : {0, 1, 2})
    {
        EXPECT_FLOAT_EQ(pads.pad(p).gainDb, 0.0f) << p;
        EXPECT_FLOAT_EQ(pads.pad(p).gainLinear.load(), 1.0f) << p;
    }
    EXPECT_FLOAT_EQ(pads.pad(7).gainDb, -12.0f);
}

TEST_F(PadPanelTest, FilesDroppedOnAPadFillTheEmptyPadsAfterItInItsBank)
{
    TempFolder temp;
    juce::Array<juce::File> files;
    for (int i = 0; i < 5; ++i)
        files.add(PadViews::writeWav(temp.folder.getChildFile("hit" + juce::String(i) + ".wav")));
    PadViews::load(pads, 14, "Kept");
    // hit0 takes pad 13 itself, 14 is occupied and skipped, and hit1 takes 15, the last pad of
    // bank A. hit2 to hit4 find no place and are left out.
    panel->dropOnPad(13, files);
    EXPECT_EQ(pads.pad(13).name, "hit0");
    EXPECT_EQ(pads.pad(14).name, "Kept");
    EXPECT_EQ(pads.pad(15).name, "hit1");
    // The rest did not spill into the next bank.
    EXPECT_EQ(pads.pad(16).sample.load(), nullptr);
    EXPECT_EQ(panel->getCurrentPad(), 13);
}

TEST_F(PadPanelTest, AFileThatCannotBeReadLeavesItsPadEmptyAndTheNextGoesOn)
{
    TempFolder temp;
    const auto broken = temp.folder.getChildFile("broken.wav");
    broken.replaceWithText("RIFF but not a wave");
    const auto good = PadViews::writeWav(temp.folder.getChildFile("good.wav"));
    panel->fillEmptyPads({broken, good}, 0, 16);
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr);
    // The unreadable file uses up pad 0, so the good one lands on pad 1 instead of moving up.
    EXPECT_EQ(pads.pad(1).name, "good");
}

TEST_F(PadPanelTest, DraggingOnePadOntoAnotherSwapsThemAndAGapChangesNothing)
{
    PadViews::load(pads, 1, "Two");
    PadViews::load(pads, 8, "Nine");
    panel->resized();
    const auto centreOf = [this](int pad) { return panel->cell(pad).getScreenBounds().getCentre(); };
    panel->cell(1).onDragMove(1, centreOf(8));
    EXPECT_TRUE(panel->cell(8).dragTarget);
    // Between cells 0 and 1 of the first row.
    const auto gap = panel->cell(0).getScreenBounds().getTopRight().translated(3, 20);
    // The columns stand 180 pixels apart and a cell is 172 wide, so 3 pixels past the right edge
    // is inside the 8 pixel gap. The drop swaps nothing but must still clear the highlight on cell
    // 8.
    panel->cell(1).onDragEnd(1, gap);
    EXPECT_EQ(pads.pad(1).name, "Two");
    EXPECT_FALSE(panel->cell(8).dragTarget);
    panel->cell(1).onDragEnd(1, centreOf(8));
    EXPECT_EQ(pads.pad(1).name, "Nine");
    EXPECT_EQ(pads.pad(8).name, "Two");
    EXPECT_EQ(selected(), std::vector<int>{8});
}

TEST_F(PadPanelTest, AHeldPadKeyPlaysOnceUntilItIsReleased)
{
    // Regression: key repeat of a held key must not retrigger the pad.
    PadViews::load(pads, 20, "Clap");
    pads.setPadKey(20, 'Q');
    EXPECT_TRUE(panel->keyPressed(press('q')));
    EXPECT_FLOAT_EQ(pads.pad(20).pendingVelocity.load(), 1.0f);
    // A pad of another bank plays without changing the view.
    EXPECT_EQ(panel->getCurrentBank(), 0);
    // Rendering consumes the waiting velocity. That makes the 0 below meaningful: the repeated
    // press is swallowed as handled but queues no new hit.
    EXPECT_GT(PadViews::renderPeak(pads), 0.3f);
    EXPECT_TRUE(panel->keyPressed(press('q')));
    EXPECT_EQ(pads.pad(20).pendingVelocity.load(), 0.0f);
    // The framework's key state says no key is down on this display, so the key is free again.
    EXPECT_FALSE(panel->keyStateChanged(false));
    EXPECT_TRUE(panel->keyPressed(press('q')));
    EXPECT_FLOAT_EQ(pads.pad(20).pendingVelocity.load(), 1.0f);
    EXPECT_FALSE(panel->keyPressed(press('w')));
}

TEST_F(PadPanelTest, KeyLearnStoresTheUpperCaseKeyOnOnePadOnly)
{
    // The window it sits in answers which keys its key commands hold.
    LearnWindow window;
    window.addChildComponent(*panel);
    pads.setPadKey(3, 'Q');
    // Pad 3 holds Q already. Learning it for pad 0 takes it away from pad 3, whose key becomes 0,
    // meaning none, so that one key does not play two pads.
    panel->startKeyLearn(0);
    EXPECT_TRUE(panel->keyLearnButton().getToggleState());
    EXPECT_TRUE(panel->keyPressed(press('q')));
    EXPECT_EQ(pads.pad(0).key, 'Q');
    EXPECT_EQ(pads.pad(3).key, 0);
    EXPECT_FALSE(panel->keyLearnButton().getToggleState());

    panel->startKeyLearn(0);
    EXPECT_TRUE(panel->keyPressed(press(juce::KeyPress::escapeKey)));
    EXPECT_EQ(pads.pad(0).key, 'Q');
    // Shift+Backspace is no clear; it is the Backspace key, which a key command uses, so it is refused.
    X11Support::tolerateXErrors();
    panel->startKeyLearn(0);
    EXPECT_TRUE(panel->keyPressed(press(juce::KeyPress::backspaceKey, shift)));
    EXPECT_EQ(pads.pad(0).key, 'Q');
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "OK"));
    panel->startKeyLearn(0);
    EXPECT_TRUE(panel->keyPressed(press(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(pads.pad(0).key, 0);
}

TEST_F(PadPanelTest, CtrlASelectsTheShownBankAndCtrlZAsksTheMixersUndo)
{
    // Stands for the mixer window the panel sits in.
    struct UndoWatch : juce::Component, MixerUndo::Target
    {
        void mixerUndoStep(bool redo) override { calls.push_back(redo); }
        std::vector<bool> calls;
    } window;
    window.addChildComponent(*panel);
    const auto& calls = window.calls;
    panel->switchBank(1);
    EXPECT_TRUE(panel->keyPressed(press('a', ctrl)));
    EXPECT_EQ(panel->getSelection().size(), 16u);
    EXPECT_EQ(*panel->getSelection().begin(), 16);
    EXPECT_EQ(panel->hintText(), "16 selected: knob moves all");
    EXPECT_TRUE(panel->keyPressed(press('z', ctrl)));
    EXPECT_TRUE(panel->keyPressed(press('Z', ctrl | shift)));
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    // The panel reaches its undo target through the component it sits in, so once it is taken out
    // the shortcut is no longer handled.
    window.removeChildComponent(panel.get());
    EXPECT_FALSE(panel->keyPressed(press('z', ctrl))) << "outside a mixer window nothing undoes";
}

TEST_F(PadPanelTest, CtrlZAndTheUndoButtonsStepTheHistoryOfTheMixerWindowsUndoController)
{
    UndoServicesWindow window;
    window.addChildComponent(*panel);
    // The fader starts at 0, so two undo steps lead from -20 over -12 to 0 and two redo steps lead
    // back. Shortcuts and buttons take turns to show that they share one history.
    window.moveFader(-12.0);
    window.moveFader(-20.0);
    EXPECT_TRUE(panel->keyPressed(press('z', ctrl)));
    EXPECT_EQ(window.fader(), -12.0) << "Ctrl+Z undoes the mixer's last step";
    panel->undoIconButton().onClick();
    EXPECT_EQ(window.fader(), 0.0) << "so does the undo button";
    EXPECT_TRUE(panel->keyPressed(press('Z', ctrl | shift)));
    EXPECT_EQ(window.fader(), -12.0) << "Ctrl+Shift+Z redoes";
    panel->redoIconButton().onClick();
    EXPECT_EQ(window.fader(), -20.0) << "so does the redo button";
    // The panel belongs to the fixture and outlives this local window, so it is taken out before
    // the window goes.
    window.removeChildComponent(panel.get());
}

TEST_F(PadPanelTest, MasterLabelReadsMinusInfAtTheFloor)
{
    struct Case
    {
        float db;
        const char* text;
    };
    // -95.5 already reads as minus infinity although it lies above -96. The other values show one
    // decimal, and a positive gain gets a plus while 0 gets none.
    for (const auto& c : {Case{-96.0f, "-inf"}, Case{-95.5f, "-inf"}, Case{-12.5f, "-12.5 dB"},
                          Case{0.0f, "0.0 dB"}, Case{6.0f, "+6.0 dB"}})
    {
        pads.setMasterGainDb(c.db);
        panel->updateMasterLabel();
        EXPECT_EQ(panel->masterText(), c.text) << c.db;
    }
}

TEST_F(PadPanelTest, NoteFieldStoresAtMost127AndEmptyMeansNone)
{
    int changes = 0;
    const PadChanges changesCounted(pads, changes);
    // No pad was clicked, so the fields act on pad 0, the one selected at the start. 300 is cut to
    // 127, an empty text is stored as -1, and blanks around a number are ignored.
    panel->noteField().setText("300");
    panel->commitNote();
    EXPECT_EQ(pads.pad(0).note.load(), 127);
    panel->noteField().setText("");
    panel->commitNote();
    EXPECT_EQ(pads.pad(0).note.load(), -1);
    panel->ccField().setText(" 7 ");
    panel->commitCc();
    EXPECT_EQ(pads.pad(0).cc.load(), 7);
    EXPECT_EQ(changes, 3);
}

TEST_F(PadPanelTest, ChokeBoxStoresTheGroupOfTheCurrentPad)
{
    panel->selectPad(5);
    // Item ids are the group plus 1, because a JUCE ComboBox keeps id 0 for nothing selected: id 9
    // is group 8 and id 1 is group 0. The synchronous notification runs the box's handler before
    // the next line.
    panel->chokeBox().setSelectedId(9, juce::sendNotificationSync);
    EXPECT_EQ(pads.pad(5).choke.load(), 8);
    panel->chokeBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(pads.pad(5).choke.load(), 0);
}

TEST_F(PadPanelTest, RecWithoutASourceGoesBackOff)
{
    // A real click toggles the button before onClick runs, so the state is set first by hand. With
    // no source to record from, the handler has to switch it off again itself.
    panel->recordButton().setToggleState(true, juce::dontSendNotification);
    panel->recordButton().onClick();
    EXPECT_FALSE(panel->recordButton().getToggleState());
    EXPECT_EQ(pads.getRecordState(), (int) SamplePads::recordIdle);
}

TEST_F(PadPanelTest, ALevelFallsByFifteenPercentPerTickAfterTheSoundStops)
{
    // Regression: steps below 0.01 were skipped as unchanged, so the bar stopped at about 0.06.
    SamplePadsProbe::pad(pads, 2).level.store(0.8f);
    panel->tick();
    EXPECT_FLOAT_EQ(panel->cell(2).level, 0.8f);
    SamplePadsProbe::pad(pads, 2).level.store(0.0f);
    panel->tick();
    EXPECT_NEAR(panel->cell(2).level, 0.68f, 1e-5f);
    for (int i = 0; i < 60; ++i)
        panel->tick();
    // Sixty more steps of 15 percent leave about 0.00004, so the exact 0 holds only if the fall
    // ends in a snap to zero.
    EXPECT_EQ(panel->cell(2).level, 0.0f);
}

TEST_F(PadPanelTest, TheEndOfAMidiLearnTurnsLearnOff)
{
    panel->startMidiLearn(4);
    EXPECT_EQ(pads.getLearnTarget(), 4);
    EXPECT_TRUE(panel->midiLearnButton().getToggleState());
    panel->tick();
    EXPECT_TRUE(panel->midiLearnButton().getToggleState());
    // Clearing the target from outside plays the part of a learn that has ended, and the button is
    // checked after the next tick.
    pads.setLearnTarget(SamplePads::noLearn);
    panel->tick();
    EXPECT_FALSE(panel->midiLearnButton().getToggleState());
}

TEST_F(PadPanelTest, TheMidiPromptStaysAfterTheLearnUntilAnotherPadIsSelected)
{
    panel->startMidiLearn(4);
    EXPECT_EQ(panel->hintText(), "Play a MIDI note or move a controller");
    pads.setLearnTarget(SamplePads::noLearn);
    panel->tick();
    EXPECT_EQ(panel->hintText(), "Play a MIDI note or move a controller");
    panel->selectPad(5);
    EXPECT_EQ(panel->hintText(), "Drag = move pad");
}

TEST_F(PadPanelTest, TheWaveformSwitchToItsOwnStateChangesNothing)
{
    int hooks = 0;
    panel->onHeightChanged = [&hooks] { ++hooks; };
    // The waveform starts folded, so this call asks for the state it already has: no hook runs and
    // no marker file is written.
    panel->setWaveformHidden(true);
    EXPECT_EQ(hooks, 0);
    EXPECT_FALSE(padWaveMarkerFile().exists());
    panel->setWaveformHidden(false);
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(padWaveMarkerFile().existsAsFile());
    // With the waveform folded already, "Reset Window" only calls the window's hook.
    panel->setWaveformHidden(true);
    int resets = 0;
    panel->onResetWindow = [&resets] { ++resets; };
    panel->handleMoreMenuResult(4);
    pumpPostedMessages();
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(resets, 1);
}

TEST_F(PadPanelTest, TheMoreMenuHoldsTheKitImportSelectionAndWindowItems)
{
    EXPECT_EQ(MenuItems::topLevelTexts(panel->buildMoreMenu()),
              juce::StringArray(
                  {"Load kit", "Save kit", "-", "Import Folder", "-", "Select all pads", "Reset Window"}));
    // The ids do not follow the order on screen: Import Folder is 5 but stands third.
    // handleMoreMenuResult() acts on the number, so an item can move while its id has to stay, as
    // with 4 for Reset Window.
    EXPECT_EQ(MenuItems::ids(panel->buildMoreMenu()), (juce::Array<int>{1, 2, 5, 3, 4}));
}

TEST_F(PadPanelTest, ResetWindowFoldsTheWaveformBeforeTheWindowsHookRuns)
{
    panel->setWaveformHidden(false);
    EXPECT_EQ(panel->getHeight(), 764);
    int heightAtReset = 0;
    // The hook notes the height at the moment it runs. A hook called too early would record 764,
    // the height with the 152 pixels of waveform still in it.
    panel->onResetWindow = [&] { heightAtReset = panel->getHeight(); };
    panel->resetWindowButton().onClick();
    EXPECT_EQ(heightAtReset, 612);
    EXPECT_TRUE(panel->isWaveformHidden());
}

TEST_F(PadPanelTest, ANewPanelShowsTheWaveformTheWayTheLastOneWasLeft)
{
    panel->setWaveformHidden(false);
    EXPECT_TRUE(padWaveMarkerFile().existsAsFile());
    // A second panel is built on the same pads just for this line. The marker file carries the
    // setting over: present means shown, absent means folded.
    EXPECT_EQ(PadPanel(pads).getHeight(), 764);
    panel->setWaveformHidden(true);
    EXPECT_FALSE(padWaveMarkerFile().existsAsFile());
    EXPECT_EQ(PadPanel(pads).getHeight(), 612);
}

TEST_F(PadPanelTest, AFolderDroppedOnThePanelIsImportedAndLooseFilesIgnored)
{
    TempFolder temp;
    const auto folder = temp.folder.getChildFile("kit");
    folder.createDirectory();
    PadViews::writeWav(folder.getChildFile("01 kick.wav"));
    PadViews::writeWav(folder.getChildFile("02 snare.wav"));
    const auto loose = PadViews::writeWav(temp.folder.getChildFile("loose.wav"));
    panel->switchBank(1);
    PadViews::load(pads, 16, "Kept");
    EXPECT_TRUE(panel->isInterestedInFileDrag({folder.getFullPathName()}));
    X11Support::tolerateXErrors();
    // With a folder in the drop the loose file beside it is left out, and the import waits for the
    // dialog's answer.
    panel->filesDropped({loose.getFullPathName(), folder.getFullPathName()}, 10, 10);
    auto* dialog = Alerts::waitForNamed("Import folder to pads");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Alerts::press(*dialog, "Import"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !pads.folderImport().isBusy(); }, 60000));
    EXPECT_EQ(panel->getCurrentPad(), 16) << "the import's first pad is selected";
    // Pad 16 is occupied, so the two files go to 17 and 18 in name order, although the selection
    // goes to 16, the start of the shown bank.
    EXPECT_EQ(pads.pad(16).name, "Kept");
    EXPECT_EQ(pads.pad(17).name, "01 kick");
    EXPECT_EQ(pads.pad(18).name, "02 snare");
    for (int p = 19; p < 32; ++p)
        EXPECT_EQ(pads.pad(p).sample.load(), nullptr) << p;

    panel->filesDropped({loose.getFullPathName()}, 10, 10);
    EXPECT_EQ(pads.pad(19).name, "loose");
}

TEST_F(PadPanelTest, ScreenshotOfTheGridWithItsEditor)
{
    const char* names[] = {"Kick",     "Snare", "Clap",  "Hi-hat closed", "Hi-hat open",
                           "Tom 1",    "Tom 2", "Crash", "Ride",          "Airhorn",
                           "Applause", "Laugh", "Sting", "Intro jingle"};
    for (int i = 0; i < 14; ++i)
        PadViews::load(pads, i, names[i], 0.3 + 0.1 * i);
    pads.setPadKey(0, 'Q');
    pads.setPadKey(1, 'W');
    pads.setPadChoke(4, 1);
    pads.setTrim(13, 0.1f, 0.8f);
    SamplePadsProbe::pad(pads, 2).level.store(0.6f);
    SamplePadsProbe::pad(pads, 2).playing.store(true);
    panel->setWaveformHidden(false);
    panel->selectPad(13);
    panel->selectPad(12, juce::ModifierKeys(ctrl));
    panel->tick();
    const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveArtefact(image, "pads/PadPanel-grid").existsAsFile());
    panel->setWaveformHidden(true);
    const auto folded = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(folded.getHeight(), 612);
    EXPECT_TRUE(saveArtefact(folded, "pads/PadPanel-folded").existsAsFile());
}
} // namespace

namespace
{
// Finds a control by its visible text among the direct children only, not deeper ones. The first
// button or label that matches wins, and a text that none of them has gives nullptr, which the
// callers assert against.
juce::Component* childWithText(juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return child;
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            return child;
    }
    return nullptr;
}

TEST_F(PadPanelTest, AtItsNaturalWidthTheRowsFitBetweenTheirNeighbours)
{
    struct Case
    {
        const char* text;
        juce::Rectangle<int> bounds;
    };
    // Bounds are x, y, width and height. Rename ends at 588 and Play starts at 594, and the Key
    // label ends at 294, where the key button begins.
    for (const auto& c : {Case{"Rename", {520, 554, 68, 26}}, Case{"Play", {594, 554, 60, 26}},
                          Case{"Reset Window", {362, 582, 78, 24}}, Case{"Key", {266, 580, 28, 28}},
                          Case{"Drag = move pad", {8, 534, 712, 16}}, Case{"Bank D", {545, 43, 175, 26}}})
    {
        auto* child = childWithText(*panel, c.text);
        ASSERT_NE(child, nullptr) << c.text;
        EXPECT_EQ(child->getBounds(), c.bounds) << c.text;
    }
    // The first and last cell of a bank fix the corners of the grid: cell 15 is in column 3 and
    // row 3, at x 548 and y 422, and ends at 720, 8 pixels short of the panel's width.
    for (int i : {0, 15})
        EXPECT_EQ(panel->cell(i).getBounds(),
                  juce::Rectangle<int>(8 + 180 * (i % 4), 74 + 116 * (i / 4), 172, 108));
}

TEST_F(PadPanelTest, TheKeyButtonStandsAfterItsLabelAndEveryHintAndCaptionShowsWhole)
{
    ThemedLookAndFeel looks; // the program's fonts
    // The controls this test is about, among those that painted a text they could not show whole.
    const auto cutAmong = [this](const juce::StringArray& texts, const juce::String& picture = {})
    {
        // A cut text comes back with " (" after it. Matching up to that bracket keeps a short
        // caption from matching a longer one that starts the same.
        juce::StringArray hit;
        for (const auto& found : TextFit::cutTexts(*panel, picture))
            for (const auto& text : texts)
                if (found.startsWith(text + " ("))
                    hit.add(found);
        return hit.joinIntoString(", ");
    };
    auto& key = panel->keyLearnButton();
    ASSERT_TRUE(key.isVisible());
    ASSERT_EQ(key.getParentComponent(), panel.get());
    EXPECT_EQ(key.getBounds(), juce::Rectangle<int>(294, 582, 62, 24));
    auto* reset = childWithText(*panel, "Reset Window");
    ASSERT_NE(reset, nullptr);
    EXPECT_LE(key.getRight(), reset->getX());
    EXPECT_EQ(key.getButtonText(), "-");
    EXPECT_EQ(cutAmong({"Drag = move pad", "Reset Window", "-"}), "");

    panel->selectPad(15, juce::ModifierKeys(shift));
    EXPECT_EQ(panel->hintText(), "16 selected: knob moves all");
    EXPECT_EQ(cutAmong({panel->hintText()}), "");

    pads.setPadKey(0, 'Q');
    panel->selectPad(0);
    EXPECT_EQ(key.getButtonText(), "Q");
    // triggerClick() posts the click instead of running it, so messages have to be pumped before
    // the state is read.
    key.triggerClick();
    EXPECT_TRUE(pumpPostedMessages());
    EXPECT_TRUE(key.getToggleState()) << "a click starts the key learn";
    EXPECT_EQ(key.getButtonText(), "Press key");
    EXPECT_EQ(panel->hintText(), "Press a computer key (Backspace = clear, Esc = cancel)");
    EXPECT_EQ(cutAmong({panel->hintText(), "Press key", "Reset Window"}, "pads/PadPanel-keyLearn"), "");
    EXPECT_TRUE(panel->keyPressed(press('w')));
    EXPECT_EQ(pads.pad(0).key, 'W');

    panel->startMidiLearn(0);
    EXPECT_EQ(panel->hintText(), "Play a MIDI note or move a controller");
    EXPECT_EQ(cutAmong({panel->hintText()}), "");
}
} // namespace

// Guards against a grid that showed a change made elsewhere (the web remote, a scene, the listing, a learned
// control) only at its next tick: no message is pumped here, so no tick runs.
TEST_F(PadPanelTest, AChangeMadeElsewhereShowsInTheGridWithoutATick)
{
    pads.setPadGainDb(3, -20.0f);
    EXPECT_NEAR(panel->cell(3).knob().getValue(), -20.0, 0.01);
    pads.setPadKey(0, 'Q');
    EXPECT_EQ(panel->keyLearnButton().getButtonText(), KeyCommands::keyPressText(juce::KeyPress('Q')));
    pads.setPadNote(0, 77);
    EXPECT_EQ(panel->noteField().getText(), "77");
    pads.setPadChoke(0, 3);
    EXPECT_EQ(panel->chokeBox().getSelectedId(), 4);

    // A whole kit, as a scene or a project brings it.
    SamplePads other;
    other.setPadGainDb(3, -4.0f);
    other.setPadNote(0, 50);
    pads.fromVar(other.toVar());
    EXPECT_NEAR(panel->cell(3).knob().getValue(), -4.0, 0.01);
    EXPECT_EQ(panel->noteField().getText(), "50");
}

namespace
{
/** The glyphs the panel paints inside one of its controls, as a picture of the whole panel shows them. */
int glyphsPaintedIn(PadPanel& panel, juce::Component& control)
{
    RecordedImage shot(panel.getWidth(), panel.getHeight());
    panel.paintEntireComponent(shot.g, true);
    // Glyph positions are in the panel's coordinates, so the control's bounds are converted to
    // them first. A glyph counts when its own position lies inside that area.
    const auto area = panel.getLocalArea(&control, control.getLocalBounds()).toFloat();
    return (int) std::count_if(shot.glyphs().begin(), shot.glyphs().end(),
                               [&](const auto& glyph) { return area.contains(glyph.at); });
}
} // namespace

// Guards against the MIDI In box standing blank on a system without a MIDI sequencer: with no input it
// lists nothing, as before, but beside its "MIDI In" label says that there are no inputs, whole in either
// language; a connected input brings "All ports" and the input, and "All ports" stays once the input goes
// (it still takes the next one that comes).
TEST_F(PadPanelTest, TheMidiInBoxSaysThereAreNoMidiInputsWhenNoneIsConnected)
{
    for (const int language : {0, 1})
    {
        LanguageScope scope(language);
        SCOPED_TRACE(language == 0 ? "English" : "Indonesian");
        // Built anew inside the language scope, so that its texts are made in that language.
        panel = std::make_unique<PadPanel>(pads);
        ASSERT_EQ(Lang::tr("No inputs"), language == 0 ? "No inputs" : "Tak ada");
        checkMidiInBox(Lang::tr("No inputs"), Lang::tr("All ports"));
    }
}

void PadPanelTest::checkMidiInBox(const juce::String& none, const juce::String& all)
{
    auto& box = panel->midiPortBox();
    juce::Array<juce::MidiDeviceInfo> inputs;
    // The panel asks this hook for the connected devices, so changing the local list and
    // refreshing plays the part of plugging in and out.
    panel->listMidiInputs = [&] { return inputs; };
    struct Case
    {
        juce::Array<juce::MidiDeviceInfo> connected;
        int items;
        juce::String shown;
    };
    // The order matters because the box remembers. Two ports make 3 items together with All ports;
    // the last list is as empty as the first, yet 1 item stays because an input was there before.
    const Case cases[] = {
        {{}, 0, none},
        {midiPorts({{"Keystation 49 MIDI 1", "28-0"}, {"USB MIDI 1", "20-0"}}), 3, all},
        {{}, 1, all},
    };
    for (const auto& c : cases)
    {
        inputs = c.connected;
        panel->refreshMidiPorts();
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(box.getNumItems(), c.items);
        EXPECT_EQ(box.getText(), c.shown);
        // getText() alone would pass even if nothing was drawn, so the painted glyphs are counted
        // too. Spaces are left out: "No inputs" needs 8.
        EXPECT_GE(glyphsPaintedIn(*panel, box), c.shown.removeCharacters(" ").length())
            << "painted in the box";
        if (c.items == 0)
            EXPECT_FALSE(TextFit::cutTexts(*panel, "pads/PadPanel-noMidiInputs")
                             .joinIntoString(", ")
                             .contains(c.shown))
                << "shown whole";
    }
}
