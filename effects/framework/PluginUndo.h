#pragma once

#include <juce_events/juce_events.h>

#include <vector>

#include "effects/framework/EffectEdit.h"

class InsertEffect;

/** The undo history of one effect behind its window's Undo and Redo. It hears every change of the
    effect through the one write path and takes no look of its own: a control's gesture (a drag or a
    typed entry, however long it rests) is one step, made when the gesture ends; a change without a
    gesture (a click, a step key, a preset load, a reset, a paste, a scene, the web remote) is a step
    of its own, all the writes that came in one go together, made as soon as the message loop is back
    from them; a change that comes from another source than the one before it (a learned controller
    after a knob drag, the web remote after a preset) first makes what was pending a step of its own.
    What the effect moves by itself (a trigger that lets go, a learn that ends) is no step: it becomes
    part of the state the next step starts from. A step taken back goes through the write path, so
    everything that shows the effect follows. Only the effect is touched; the mixer is not.
    Thread: message
*/
class PluginUndo : private juce::AsyncUpdater, private EffectEdit::Listener
{
public:
    static constexpr int maxUndoSteps = 100;

    /** Everything that defines the effect's sound at one moment. */
    struct Snapshot
    {
        std::vector<float> values;
        std::vector<double> extraState;
        /** The seven extra key sources (-1 none). */
        std::vector<int> extraKeys;
        juce::String stateText;

        /** Same lengths and elements (a NaN never equals) and the same text. */
        bool operator==(const Snapshot& other) const;
        bool operator!=(const Snapshot& other) const { return !(*this == other); }
    };

    explicit PluginUndo(InsertEffect& effect);
    ~PluginUndo() override;

    Snapshot capture();
    /** Makes the current state a step of its own when it differs from the last committed one. */
    void commit();
    /** Makes the changes heard outside a gesture since the last step a step now, as the message loop
        would right after them; nothing when none is pending or a gesture is open. */
    void commitPending();
    /** Writes the snapshot's values (clamped, only where they differ), extra state and extra key sources
        into the effect. */
    void apply(const Snapshot& snapshot);
    /** One undo (false) or redo (true) step; false when there is nothing to step to. */
    bool step(bool redo);

    size_t undoCount() const noexcept { return undoList.size(); }
    size_t redoCount() const noexcept { return redoList.size(); }

private:
    void handleAsyncUpdate() override;
    void parameterWillChange(InsertEffect& changed, int index, EffectEdit::Source source) override;
    void parameterChanged(InsertEffect& changed, int index, EffectEdit::Source source) override;
    void extraKeyWillChange(InsertEffect& changed, int slot, EffectEdit::Source source) override;
    void extraKeyChanged(InsertEffect& changed, int slot, EffectEdit::Source source) override;
    void stateChanged(InsertEffect& changed, EffectEdit::Source source) override;
    void gestureChanged(InsertEffect& changed, int index, bool began) override;
    void effectsMoved() override;
    /** A change from another source than the one before it first commits what was pending. */
    void noteSource(InsertEffect& changed, EffectEdit::Source source);
    /** A change of the effect was heard: outside a gesture it is a step once the writes of this go are
        done. */
    void noteChange(InsertEffect& changed);

    InsertEffect& effect;
    EffectEdit::Source lastSource = EffectEdit::Source::control;
    Snapshot current;
    std::vector<Snapshot> undoList, redoList;
    int openGestures = 0;
    bool pending = false;
    EffectEdit::Membership membership{*this};
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginUndo)
};
