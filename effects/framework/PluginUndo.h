#pragma once

#include <juce_events/juce_events.h>

#include <vector>

#include "effects/framework/EffectEdit.h"

class InsertEffect;

/** The undo history of one effect behind its window's Undo and Redo. Five times a second it takes a
    snapshot of everything that defines the effect's sound and commits a step once a change has stayed
    still for three ticks, so a typed value or a preset load each become one step, whoever made them.
    It also hears the write path: a control's gesture (a drag, however long it rests) is one step, made
    when the gesture ends, and a change that comes from another source than the one before it (a
    learned controller after a knob drag, the web remote after a preset) first makes what was pending a
    step of its own. A step taken back goes through the write path, so everything that shows the effect
    follows. Only the effect is touched; the mixer is not.
    Thread: message
*/
class PluginUndo : private juce::Timer, private EffectEdit::Listener
{
public:
    static constexpr int maxUndoSteps = 100;
    static constexpr int tickMs = 200;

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
    /** Writes the snapshot's values (clamped, only where they differ), extra state and extra key sources
        into the effect. */
    void apply(const Snapshot& snapshot);
    /** One undo (false) or redo (true) step; false when there is nothing to step to. */
    bool step(bool redo);

    size_t undoCount() const noexcept { return undoList.size(); }
    size_t redoCount() const noexcept { return redoList.size(); }

    /** One 200 ms tick; the timer calls it. */
    void timerCallback() override;

private:
    void parameterWillChange(InsertEffect& changed, int index, EffectEdit::Source source) override;
    void parameterChanged(InsertEffect&, int, EffectEdit::Source) override {}
    void extraKeyWillChange(InsertEffect& changed, int slot, EffectEdit::Source source) override;
    void gestureChanged(InsertEffect& changed, int index, bool began) override;
    /** A change from another source than the one before it first commits what was pending. */
    void noteSource(InsertEffect& changed, EffectEdit::Source source);

    InsertEffect& effect;
    EffectEdit::Source lastSource = EffectEdit::Source::control;
    Snapshot current, pending;
    std::vector<Snapshot> undoList, redoList;
    int stableTicks = 0;
    int openGestures = 0;
    bool applying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginUndo)
};
