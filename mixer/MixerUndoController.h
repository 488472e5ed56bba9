#pragma once

#include <juce_core/juce_core.h>

#include "engine/MixerUndo.h"
#include "mixer/MixerHistory.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerSnapshots.h"
#include "mixer/MixerUndoSteps.h"

#include <functional>

/** Undo and redo of the whole mixer as a window offers them: its history of mixer snapshots, the steps
    that operations record themselves, the timer's change check and the state of the toolbar's undo and
    redo buttons. The mixer model drives the history: its change count says when a snapshot is worth
    taking, its gestures make one hand on a control one step, and a strip added, removed or put in another
    order starts a check at once. The snapshot itself and what applying a step does are the mixer
    state's (`MixerSnapshots`); what undo and redo offer is the controller's own, which the buttons and
    the web remote's phones show, and a recorded change or an applied step is told to the listeners (the
    project then holds a change to save). The pads' and the FX Chain's undo buttons and keys reach it as
    their `MixerUndo::Target`.
    Thread: message */
class MixerUndoController : private MixerModel::Listener, public MixerUndoSteps, public MixerUndo::Target
{
public:
    /** Told when what undo or redo offers changed, when a change of the mixer became a step and when a
        step was put on the mixer by undo or redo. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void undoAvailabilityChanged() {}
        virtual void mixerChangeRecorded() {}
        virtual void undoStepApplied() {}
    };

    /** `lastMousePress` gives the wall-clock time of the last press of the main mouse button; the
        snapshots come from `useSnapshots`, as the mixer state that answers them is made after the
        controllers that record steps. */
    MixerUndoController(MixerModel& mixer, std::function<juce::int64()> lastMousePress);
    /** The same with its snapshots from the start. */
    MixerUndoController(MixerModel& mixer, MixerSnapshots& snapshots,
                        std::function<juce::int64()> lastMousePress = {})
        : MixerUndoController(mixer, std::move(lastMousePress))
    {
        useSnapshots(snapshots);
    }
    ~MixerUndoController() override;

    /** Where the snapshots are taken and put back, once, before the first step; it outlives the
        controller. */
    void useSnapshots(MixerSnapshots& snapshots) noexcept { mixerSnapshots = &snapshots; }
    /** Empties the history and starts it with the live mixer. */
    void resetMixerHistory() override;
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
    /** `redoMixer` when asked to redo, else `undoMixer`. */
    void mixerUndoStep(bool redo) override { redo ? redoMixer() : undoMixer(); }
    /** The undo key commands: "edit.undo", and "edit.redo" or its second key "edit.redo2"; false for
        any other id. */
    bool runEditCommand(const juce::String& commandId) override;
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
    template <typename Call> void tell(Call call);

    MixerModel& mixer;
    MixerSnapshots* mixerSnapshots = nullptr;
    MixerHistory history;
    /** Moves on every added, removed or reordered strip; it starts from 1 so the first check runs at once. */
    juce::uint64 stripListChanges = 1;
    bool undoOffer = false, redoOffer = false;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerUndoController)
};
