#pragma once

#include <juce_core/juce_core.h>

#include "mixer/MixerHistory.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoSteps.h"

class SamplePads;

/** Undo and redo of the whole mixer as a window offers them: its history of mixer snapshots, the steps
    that operations record themselves, the timer's change check and the state of the toolbar's undo and
    redo buttons. The mixer model drives the history: its change count says when a snapshot is worth
    taking, its gestures make one hand on a control one step, and a strip added, removed or put in another
    order starts a check at once. The snapshot itself and what applying a step does are the window's,
    reached through `Frame`; what undo and redo offer is the controller's own, which the buttons and the
    web remote's phones show.
    Thread: message */
class MixerUndoController : private MixerModel::Listener, public MixerUndoSteps
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The live mixer in the snapshot form that the steps hold. */
        virtual juce::var undoSnapshot() = 0;
        /** Turns the live mixer into the one a step holds. */
        virtual void applyUndoStep(const juce::var& state) = 0;
        /** The tempo and the pad kit, which the snapshot holds beside what the mixer model tells of. */
        virtual double undoTempo() = 0;
        virtual const SamplePads& undoPadKit() = 0;
        /** A change of the mixer became a step: the project has a change to save. */
        virtual void mixerChangeRecorded() = 0;
        /** A step was put on the mixer by undo or redo: the project has a change to save and what shows
            the mixer's place in the project (the title, the scene selector) follows. */
        virtual void undoStepApplied() = 0;
        /** Wall-clock time of the last press of the main mouse button. */
        virtual juce::int64 lastMousePressMillis() = 0;
    };

    /** Told when what undo or redo offers changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void undoAvailabilityChanged() = 0;
    };

    MixerUndoController(MixerModel& mixer, Frame& frame);
    ~MixerUndoController() override;

    /** Empties the history and starts it with the live mixer. */
    void resetMixerHistory();
    /** Appends a step without marking the project changed. */
    void recordMixerState(const juce::var& state, const juce::String& text) override;
    /** Records a change the timer has not seen yet, and marks the project changed when there was one. */
    void noteMixerChange() override;
    void noteEditWithoutMouse() override { history.noteEditWithoutMouse(); }
    bool canUndoMixer();
    bool canRedoMixer();
    /** Back one step; a change not yet recorded is thrown away instead. */
    void undoMixer();
    /** Forward one step, when no unrecorded change cancelled redo. */
    void redoMixer();
    /** The undo key commands: "edit.undo", and "edit.redo" or its second key "edit.redo2"; false for
        any other id. */
    bool runEditCommand(const juce::String& commandId);
    /** The Edit menu's ids of its Undo and Redo items. */
    static constexpr int editMenuUndo = 1, editMenuRedo = 2;
    /** Undo (`editMenuUndo`) or redo (`editMenuRedo`) chosen in the Edit menu; false, untouched, for any
        other id. */
    bool handleEditMenuItem(int id);
    /** The tail of undo and redo: the live mixer as applied is what later changes are compared with. */
    void afterUndoRedo();
    /** The timer's change check. */
    void checkMixerChanges();
    /** Brings what undo and redo offer to what the history holds now. */
    void updateUndoButtons();
    /** Whether undo or redo has a step to take, as the last check or step left the history. It costs no
        snapshot, so a view may ask at every frame. */
    bool undoOffered() const noexcept { return undoOffer; }
    bool redoOffered() const noexcept { return redoOffer; }
    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    MixerHistory& getHistory() noexcept { return history; }

private:
    void mixerStripsChanged() override { ++stripListChanges; }
    void offer(bool undo, bool redo);

    MixerModel& mixer;
    Frame& frame;
    MixerHistory history;
    /** Moves on every added, removed or reordered strip; it starts from 1 so the first check runs at once. */
    juce::uint64 stripListChanges = 1;
    bool undoOffer = false, redoOffer = false;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerUndoController)
};
