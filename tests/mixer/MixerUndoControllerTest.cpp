// The undo controller on a mixer model without a window: the snapshots and the listener are the test's own,
// its snapshot the model's state with a tempo and the pad kit's gain beside it, as a mixer state holds them.
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoController.h"
#include "pads/SamplePads.h"
#include "support/ChannelRecord.h"

#include <functional>

namespace
{
// Drives the undo controller through edits, checks, undo and redo, and compares the mixer's state
// as JSON text before and after. The rig stands on both sides of the controller: it hands out and
// applies the snapshots, and it counts what the controller reports back. Time moves only through
// the rig's own counter, so a change waits until run() makes a check, unless a test notes or
// records it directly. Each case builds a fresh rig, whose history begins with one entry, the
// state after the reset; a history of size 2 therefore means one step.
constexpr int audio = 0;

/** A window of the test's own around a model of three held audio channels, on a hand-driven clock. */
struct UndoRig : MixerSnapshots, MixerUndoController::Listener
{
    // The order matters. The state and the clock must be in place before the reset at the end,
    // because the reset makes the present state the history's first entry; a channel loaded after
    // it would look like an edit. The listener and the clock's functions keep this rig's address,
    // so a rig has to stay where it was built.
    UndoRig()
    {
        // As a view does: it shows what is offered when it starts listening, then each change.
        controller.addListener(this);
        undoShown = controller.undoOffered();
        redoShown = controller.redoOffered();
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", juce::Array<juce::var>{channelRecord(audio, 1, "Vocal"),
                                                            channelRecord(audio, 2, "Guitar"),
                                                            channelRecord(audio, 3, "Bass")});
        mixer.applyState(juce::var(state));
        auto& clock = controller.getHistory().clock;
        clock.millis = [this] { return now; };
        clock.preciseMillis = [this] { return (double) now; };
        clock.wallMillis = [this] { return wallNow(); };
        controller.resetMixerHistory();
    }

    // The tempo and the pad gain are written into the object the model has just returned, so all
    // three are compared and stored as one state. The count lets a test tell whether the checks
    // read the mixer at all; live() comes through here too and raises it.
    juce::var takeMixerSnapshot() override
    {
        ++snapshotsTaken;
        auto state = mixer.captureState();
        state.getDynamicObject()->setProperty("tempo", tempo);
        state.getDynamicObject()->setProperty("padGain", pads.getMasterGainDb());
        return state;
    }
    // The counterpart of takeMixerSnapshot: each property added there has to be read back here, or
    // undo would leave that value as it was and the comparison with the earlier text would fail.
    void applyMixerSnapshot(const juce::var& state) override
    {
        mixer.applyState(state);
        tempo = state["tempo"];
        pads.setMasterGainDb((float) state["padGain"]);
    }
    double snapshotTempo() override { return tempo; }
    const SamplePads& snapshotPadKit() override { return pads; }
    void mixerChangeRecorded() override { ++changesRecorded; }
    void undoStepApplied() override { ++stepsApplied; }
    // The notice carries no values, so the listener asks for both again. The count rises even if
    // neither answer differs, which is how a needless notice is caught.
    void undoAvailabilityChanged() override
    {
        undoShown = controller.undoOffered();
        redoShown = controller.redoOffered();
        ++availabilityChanges;
    }

    /** The window's timer: a change check every 100 ms for that long. */
    void run(juce::uint32 ms)
    {
        // The end is fixed before the loop, and the clock moves before each check, so the first
        // check comes 100 ms after the call. run(1000) makes ten checks and run(100) exactly one;
        // a length that is no multiple of 100 is rounded up.
        for (juce::uint32 end = now + ms; now < end;)
        {
            now += 100;
            controller.checkMixerChanges();
        }
    }
    juce::int64 wallNow() const { return wallBase + now; }
    // One line of JSON text, so two states compare as strings and a failed expectation prints
    // both.
    juce::String live() { return juce::JSON::toString(takeMixerSnapshot(), true); }
    // The settings are used without a test for a missing channel, so the number must be that of a
    // channel the mixer still has.
    double fader(int number) { return mixer.channelSettings(audio, number)->fader; }

    juce::uint32 now = 1000;
    juce::int64 wallBase = 1'700'000'000'000;
    bool mouseIdle = false;
    double tempo = 120.0;
    SamplePads pads;
    int changesRecorded = 0, stepsApplied = 0, snapshotsTaken = 0;
    // They start as true, the opposite of what a new controller offers, so a false seen later was
    // really asked for and is not just the starting value.
    bool undoShown = true, redoShown = true;
    int availabilityChanges = 0;
    // Declared after the values the snapshots read and before the controller, which refers to both
    // the mixer and the rig. Members are destroyed in reverse order, so the controller goes first
    // and its references hold for its whole life.
    MixerModel mixer;
    // The last argument gives a time on the same scale as wallNow(). With mouseIdle set it stays
    // at wallBase while the clock runs on, so its age grows: at now = 6000 it is 6000 ms old.
    // Otherwise it equals the present and its age is 0.
    MixerUndoController controller{mixer, *this, [this] { return mouseIdle ? wallBase : wallNow(); }};
};
} // namespace

// Each case walks one history: size 1 at rest, 2 after the edit, and still 2 after undo and redo,
// since these move within the history and drop nothing.
TEST(MixerUndoController, EveryKindOfEditIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    struct Edit
    {
        const char* what;
        std::function<void(UndoRig&)> make;
    };
    const Edit edits[] = {
        {"a fader", [](UndoRig& r) { r.mixer.setChannelFader(audio, 2, -12.0); }},
        {"a mute", [](UndoRig& r) { r.mixer.setChannelMute(audio, 1, true); }},
        {"a name", [](UndoRig& r) { r.mixer.setChannelName(audio, 3, "Keys"); }},
        {"a set record",
         [](UndoRig& r)
         {
             auto record = r.mixer.channelRecord(audio, 3);
             record.getDynamicObject()->setProperty("name", "Keys");
             r.mixer.setChannelRecord(record);
         }},
        {"a removed channel", [](UndoRig& r) { r.mixer.removeChannel(audio, 3); }},
        {"a moved channel",
         [](UndoRig& r) {
             r.mixer.moveChannel({audio, 3}, 0);
         }},
        // Beside the model, which tells nothing of them.
        {"the tempo", [](UndoRig& r) { r.tempo = 96.0; }},
        {"the pad kit", [](UndoRig& r) { r.pads.setMasterGainDb(-6.0f); }},
    };
    for (const auto& edit : edits)
    {
        UndoRig r;
        const auto before = r.live();
        EXPECT_FALSE(r.undoShown) << edit.what << ": nothing to undo after a reset";
        EXPECT_FALSE(r.redoShown) << edit.what;
        r.run(1000);
        ASSERT_EQ(r.controller.getHistory().size(), 1) << edit.what << ": an idle mixer makes no step";

        edit.make(r);
        const auto after = r.live();
        ASSERT_NE(after, before) << edit.what << ": the edit changes the snapshot";
        // Ten checks see the same changed state, yet only the first may record it; the size of 2
        // and the single recorded change below both depend on that.
        r.run(1000);
        EXPECT_EQ(r.controller.getHistory().size(), 2) << edit.what << ": one step";
        EXPECT_EQ(r.changesRecorded, 1) << edit.what << ": the project has a change to save";
        EXPECT_TRUE(r.undoShown) << edit.what;
        EXPECT_FALSE(r.redoShown) << edit.what;

        r.controller.undoMixer();
        EXPECT_EQ(r.live(), before) << edit.what << ": undone";
        EXPECT_EQ(r.stepsApplied, 1) << edit.what;
        EXPECT_FALSE(r.undoShown) << edit.what;
        EXPECT_TRUE(r.redoShown) << edit.what;
        // After the undo the mixer differs from the newest entry. A check that compared with that
        // entry, not with the one just applied, would record the undone state as a new step and
        // lose the redo.
        r.run(1000);
        EXPECT_EQ(r.controller.getHistory().size(), 2) << edit.what << ": applying a step is no new step";

        r.controller.redoMixer();
        EXPECT_EQ(r.live(), after) << edit.what << ": redone";
        EXPECT_EQ(r.stepsApplied, 2) << edit.what;
        EXPECT_TRUE(r.undoShown) << edit.what;
        EXPECT_FALSE(r.redoShown) << edit.what;
        EXPECT_EQ(r.changesRecorded, 1) << edit.what << ": undo and redo record no change";
    }
}

TEST(MixerUndoController, AnEditThatChangesNothingMakesNoStep)
{
    const std::function<void(UndoRig&)> noOps[] = {
        [](UndoRig& r) { r.mixer.setChannelFader(audio, 1, r.fader(1)); },
        [](UndoRig& r) { r.mixer.setChannelName(audio, 2, "Guitar"); },
        [](UndoRig& r) { r.mixer.setChannelRecord(r.mixer.channelRecord(audio, 3)); },
        [](UndoRig& r) { r.tempo = 120.0; },
    };
    for (size_t i = 0; i < std::size(noOps); ++i)
    {
        UndoRig r;
        noOps[i](r);
        r.run(1000);
        // The checks have had their chance by now; this asks for a step directly, which must also
        // compare the states first and find them equal.
        r.controller.noteMixerChange();
        EXPECT_EQ(r.controller.getHistory().size(), 1) << "no-op " << i;
        EXPECT_EQ(r.changesRecorded, 0) << "no-op " << i;
        EXPECT_FALSE(r.undoShown) << "no-op " << i;
        EXPECT_FALSE(r.controller.canUndoMixer()) << "no-op " << i;
    }
}

// Guards the channel groups' edits: a group switched off or on is stored nowhere, and an edit that changes
// nothing changes nothing stored, so neither has the project changed nor makes a step, and the history
// does not read the mixer again for it; an edit that changes what is stored is one step.
TEST(MixerUndoController, AGroupEditIsAStepOnlyWhenItChangesWhatIsStored)
{
    struct Edit
    {
        const char* what;
        std::function<void(UndoRig&)> make;
        bool stored;
    };
    const Edit edits[] = {
        {"a group switched off",
         [](UndoRig& r)
         {
             // The result tells what the switch did: true here, where the group ends up disabled,
             // and false in the next case, where both groups come back on. That case also names
             // the channels in the other order the second time.
             EXPECT_EQ(r.mixer.toggleGroupsOf({{audio, 1}}), true);
             EXPECT_TRUE(r.mixer.findTrackGroup(1)->disabled);
         },
         false},
        {"both groups switched off and on again",
         [](UndoRig& r)
         {
             r.mixer.toggleGroupsOf({{audio, 1}, {audio, 3}});
             EXPECT_EQ(r.mixer.toggleGroupsOf({{audio, 3}, {audio, 1}}), false);
         },
         false},
        {"a switch of groups the list lacks",
         [](UndoRig& r) { EXPECT_FALSE(r.mixer.toggleTrackGroups({9})); }, false},
        {"a channel in no group switched",
         [](UndoRig& r) {
             r.mixer.toggleGroupsOf({{audio, 2}});
         },
         false},
        {"a group given the name it has",
         [](UndoRig& r) { EXPECT_TRUE(r.mixer.renameTrackGroup(1, "Drums")); }, false},
        {"a group the list lacks renamed",
         [](UndoRig& r) { EXPECT_FALSE(r.mixer.renameTrackGroup(9, "Keys")); }, false},
        {"a pruning that keeps every group",
         [](UndoRig& r) {
             r.mixer.pruneTrackGroups({1, 2});
         },
         false},
        {"a group renamed", [](UndoRig& r) { EXPECT_TRUE(r.mixer.renameTrackGroup(1, "Toms")); }, true},
        {"a channel joining a group",
         [](UndoRig& r) {
             r.mixer.setChannelsGroup({{audio, 2}}, 2);
         },
         true},
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        UndoRig r;
        // Channel 1 is in group 1, channel 3 in group 2 and channel 2 in none, which the cases of
        // a channel without a group and of one joining a group rely on. The reset below takes this
        // setup into the first entry, so it does not count as a step.
        r.mixer.setChannelsGroup({{audio, 1}}, 1);
        r.mixer.setChannelsGroup({{audio, 3}}, 2);
        r.mixer.addTrackGroup(1, "Drums");
        r.mixer.addTrackGroup(2, "Keys");
        r.controller.resetMixerHistory();
        r.run(1000);
        ASSERT_EQ(r.controller.getHistory().size(), 1);
        const auto before = r.live();
        const auto counted = r.mixer.changeCount();

        edit.make(r);
        // Set to zero only now, because live() above has counted a snapshot of its own. For the
        // same reason the count is copied into reads before live() is called again.
        r.snapshotsTaken = 0;
        r.run(1000);
        const int reads = r.snapshotsTaken;
        EXPECT_EQ(r.live() != before, edit.stored) << "the edit changes the snapshot";
        EXPECT_EQ(r.controller.getHistory().size(), edit.stored ? 2 : 1);
        EXPECT_EQ(r.changesRecorded, edit.stored ? 1 : 0) << "the project has a change to save";
        EXPECT_EQ(r.undoShown, edit.stored);
        EXPECT_EQ(r.mixer.changeCount() != counted, edit.stored);
        if (!edit.stored)
            EXPECT_EQ(reads, 0) << "the mixer is read again for nothing";
    }
}

// The pauses of 1000 ms give the checks ten chances each to take the fader at -3 or at -9. One
// undo must lead back to 0.0; stopping at -3.0 would mean the gesture had been split.
TEST(MixerUndoController, AGestureWithPausesIsOneStepTakenAsItEnds)
{
    UndoRig r;
    r.mixer.beginGesture(audio, 1);
    r.mixer.setChannelFader(audio, 1, -3.0);
    r.run(1000);
    r.mixer.setChannelFader(audio, 1, -9.0);
    r.run(1000);
    EXPECT_EQ(r.controller.getHistory().size(), 1) << "nothing is taken while the hand is on the fader";
    r.mixer.endGesture(audio, 1);
    r.run(100);
    EXPECT_EQ(r.controller.getHistory().size(), 2) << "the gesture is taken at the first check after it";
    EXPECT_TRUE(r.undoShown);

    r.controller.undoMixer();
    EXPECT_EQ(r.fader(1), 0.0) << "one undo takes the whole gesture back";
    EXPECT_FALSE(r.controller.canUndoMixer());
}

// Guards against an edit of a held channel's effect that reaches its record only by the model's own
// operations: one made through the effects' write path elsewhere, or one the effect makes of its own,
// must be in the record, so in the snapshot undo keeps, and be taken back by undo.
TEST(MixerUndoController, AHeldChannelsEffectEditedOutsideTheModelIsOneStepThatUndoTakesBack)
{
    struct Edit
    {
        const char* what;
        std::function<void(InsertEffect&, EffectEdit::Hub&)> make;
    };
    const Edit edits[] = {
        {"a write through the edit hub, as an open editor or a phone makes it",
         [](InsertEffect& effect, EffectEdit::Hub&)
         { EffectEdit::write(effect, 0, -31.0f, EffectEdit::Source::control); }},
        {"a learned control's write", [](InsertEffect& effect, EffectEdit::Hub&)
         { EffectEdit::write(effect, 0, -31.0f, EffectEdit::Source::learn); }},
        {"the effect's own move, delivered on the message thread",
         [](InsertEffect& effect, EffectEdit::Hub& hub)
         {
             // Setting the value alone bypasses the edit hub's write. The effect then notes that
             // it moved, and the hub's delivery carries the move on to the record, so the three
             // calls have to come in this order.
             effect.setParam(0, -31.0f);
             effect.noteMovedElsewhere();
             hub.deliverMoves();
         }},
    };
    for (const auto& edit : edits)
    {
        UndoRig r;
        // Choosing the insert is an edit too and becomes the second entry. It is recorded before
        // the value changes, so the undo below takes back the value alone and leaves the
        // compressor in its slot.
        ASSERT_TRUE(r.mixer.chooseChannelInsert(audio, 2, 0, EffectTypeId::compressor));
        r.run(1000);
        ASSERT_EQ(r.controller.getHistory().size(), 2) << edit.what;
        auto* effect = r.mixer.runningInsertEffect(audio, 2, 0);
        ASSERT_NE(effect, nullptr) << edit.what;
        ASSERT_EQ(r.mixer.findView(audio, 2), nullptr) << edit.what << ": the channel is held";
        const float was = effect->getParam(0);
        // If the parameter already stood at -31, the edit would change nothing and the case would
        // prove nothing.
        ASSERT_NE(was, -31.0f);
        const auto before = r.live();

        edit.make(*effect, r.mixer.editHub());
        // Read before any check has run, so the value must reach the record with the edit itself.
        // Since -31 is exact as a float, comparing it with a double needs no tolerance.
        EXPECT_EQ(r.mixer.channelSettings(audio, 2)->insertParams[0].at(0), -31.0) << edit.what;
        EXPECT_NE(r.live(), before) << edit.what << ": the snapshot holds the edit";
        r.run(1000);
        EXPECT_EQ(r.controller.getHistory().size(), 3) << edit.what << ": one step";

        r.controller.undoMixer();
        EXPECT_EQ(r.live(), before) << edit.what << ": undone";
        // The effect is looked up again, so the case does not depend on the undo keeping the same
        // object.
        const auto* playing = r.mixer.runningInsertEffect(audio, 2, 0);
        ASSERT_NE(playing, nullptr) << edit.what << ": the effect plays on";
        EXPECT_EQ(playing->getParam(0), was) << edit.what << ": with the value it had";
    }
}

TEST(MixerUndoController, StepsRecordedOrNotedByOperationsAndAnUnrecordedChangeUndone)
{
    UndoRig r;
    r.mixer.setChannelFader(audio, 1, -6.0);
    r.controller.noteMixerChange();
    EXPECT_EQ(r.controller.getHistory().size(), 2) << "a noted change is a step at once";
    EXPECT_EQ(r.changesRecorded, 1);
    EXPECT_TRUE(r.undoShown);
    r.controller.noteMixerChange();
    EXPECT_EQ(r.controller.getHistory().size(), 2) << "noted twice, one step";

    r.mixer.setChannelFader(audio, 1, -20.0);
    // Both arguments describe the same state, once as a snapshot and once as its text, so nothing
    // may change the mixer between them.
    r.controller.recordMixerState(r.takeMixerSnapshot(), r.live());
    EXPECT_EQ(r.controller.getHistory().size(), 3);
    EXPECT_EQ(r.changesRecorded, 1) << "a recorded step marks nothing changed";

    // Undone before the timer took it: the change goes, and is no redo.
    r.mixer.setChannelFader(audio, 1, 3.0);
    EXPECT_TRUE(r.controller.canUndoMixer());
    EXPECT_FALSE(r.controller.canRedoMixer()) << "an unrecorded change cancels redo";
    // The fader goes from 3 back to -20, the last recorded value, and not on to -6: the unrecorded
    // change alone is dropped, and the history keeps its three entries.
    r.controller.undoMixer();
    EXPECT_EQ(r.fader(1), -20.0);
    EXPECT_FALSE(r.controller.canRedoMixer());
    EXPECT_EQ(r.controller.getHistory().size(), 3);

    r.controller.resetMixerHistory();
    EXPECT_EQ(r.controller.getHistory().size(), 1);
    EXPECT_FALSE(r.undoShown) << "a reset history has nothing to undo";
}

TEST(MixerUndoController, AChangedChannelListIsLookedAtWithTheNextCheckWhileTheMouseIsIdle)
{
    UndoRig r;
    r.mouseIdle = true;
    r.run(5000);
    ASSERT_FALSE(r.undoShown);
    // The idle interval is 3 s now; a channel that goes cannot wait for it.
    r.mixer.removeChannel(audio, 2);
    // Just one check, 100 ms after the removal, so a check that waited for the idle interval to
    // pass would miss it.
    r.run(100);
    EXPECT_TRUE(r.undoShown) << "the check right after the list changed saw the change";
}

TEST(MixerUndoController, WhatUndoAndRedoOfferIsItsOwnAndItsListenersHearEachChangeOnce)
{
    UndoRig r;
    EXPECT_FALSE(r.controller.undoOffered());
    EXPECT_FALSE(r.controller.redoOffered());
    r.run(2000);
    // The rig was already listening when its constructor reset the history, so zero also means
    // that a reset which changes no offer tells nothing.
    EXPECT_EQ(r.availabilityChanges, 0) << "checks of an idle mixer tell the views nothing";

    r.mixer.setChannelFader(audio, 2, -9.0);
    r.run(1000);
    EXPECT_TRUE(r.controller.undoOffered());
    EXPECT_FALSE(r.controller.redoOffered());
    EXPECT_EQ(r.availabilityChanges, 1) << "the first check that saw the change told of it, the rest did not";

    r.controller.undoMixer();
    EXPECT_FALSE(r.controller.undoOffered());
    EXPECT_TRUE(r.controller.redoOffered());
    EXPECT_EQ(r.availabilityChanges, 2);
    r.run(1000);
    EXPECT_EQ(r.availabilityChanges, 2) << "applying a step is no change the checks tell of again";

    r.controller.redoMixer();
    EXPECT_TRUE(r.controller.undoOffered());
    EXPECT_FALSE(r.controller.redoOffered());
    r.controller.resetMixerHistory();
    EXPECT_FALSE(r.controller.undoOffered());
    EXPECT_FALSE(r.controller.redoOffered());
    // One notice each for the edit, the undo, the redo and the reset, which makes four.
    EXPECT_EQ(r.availabilityChanges, 4);
    EXPECT_FALSE(r.undoShown);
}

TEST(MixerUndoController, TheUndoKeyCommandsTakeAStepBackAndForthAndNoOtherCommandDoes)
{
    UndoRig r;
    const auto before = r.live();
    r.mixer.setChannelFader(audio, 2, -12.0);
    r.run(1000);
    const auto after = r.live();
    ASSERT_NE(after, before);
    for (const char* other : {"edit.copy", "scene.prev", "edit.undo2"})
        EXPECT_FALSE(r.controller.runEditCommand(other)) << other;
    EXPECT_EQ(r.live(), after) << "no other command undoes";

    EXPECT_TRUE(r.controller.runEditCommand("edit.undo"));
    EXPECT_EQ(r.live(), before);
    // Each round ends with an undo, so the next redo name finds a step to redo. With the first
    // undo before the loop, two rounds of two make the five applied steps.
    for (const char* redo : {"edit.redo", "edit.redo2"})
    {
        EXPECT_TRUE(r.controller.runEditCommand(redo));
        EXPECT_EQ(r.live(), after) << redo;
        EXPECT_TRUE(r.controller.runEditCommand("edit.undo"));
        EXPECT_EQ(r.live(), before) << redo;
    }
    EXPECT_EQ(r.stepsApplied, 5);
}

// Guards against the Edit menu's Undo or Redo losing its step on the way from the window.
TEST(MixerUndoController, TheEditMenuIdsTakeAStepBackAndForthAndNoOtherIdDoes)
{
    UndoRig r;
    const auto before = r.live();
    r.mixer.setChannelFader(audio, 2, -12.0);
    r.run(1000);
    const auto after = r.live();
    ASSERT_NE(after, before);
    // Leaves out 1 and 2, the ids of Undo and Redo that the end of the test pins down.
    for (int other : {0, 3, 4, 5, 6, 7, 8, 9, -1})
        EXPECT_FALSE(r.controller.handleEditMenuItem(other)) << other;
    EXPECT_EQ(r.live(), after) << "no other id undoes";

    struct Step
    {
        int id;
        bool backToBefore;
    };
    for (auto step :
         {Step{MixerUndoController::editMenuUndo, true}, Step{MixerUndoController::editMenuRedo, false},
          Step{MixerUndoController::editMenuUndo, true}})
    {
        EXPECT_TRUE(r.controller.handleEditMenuItem(step.id)) << step.id;
        EXPECT_EQ(r.live(), step.backToBefore ? before : after) << step.id;
    }
    EXPECT_EQ(r.stepsApplied, 3);
    EXPECT_EQ(MixerUndoController::editMenuUndo, 1);
    EXPECT_EQ(MixerUndoController::editMenuRedo, 2);
}
