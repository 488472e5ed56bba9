#pragma once

#include "effects/framework/InsertEffect.h"

/** The one write path of an effect parameter from outside the effect: every control of an editor (knob,
    fader, pill, button, key-source box), the web remote, learned MIDI and keys, presets and stored
    settings change a value through `EffectEdit::write`, and an extra key source through
    `EffectEdit::writeExtraKey`. It stores the clamped value the one way the audio thread reads it
    (`InsertEffect::setParam`), and tells the listeners, before and after, which parameter changed and
    where the change came from: the effect window's undo history makes a change from another source a
    step of its own, and learn and other observers hook in here. A control brackets a drag or a typed
    entry with `beginGesture` and `endGesture`, so the undo history makes the whole of it one step.
    What an effect moves of its own accord on another thread (a trigger that lets go, a learn that ends,
    a hosted plug-in's own state) is marked there without a word (`noteMovedElsewhere`) and told on the
    message thread (`effectsMoved`), since the audio thread may not send messages.
    Thread: message, but `noteMovedElsewhere` from any
*/
namespace EffectEdit
{
/** Where a write came from. */
enum class Source
{
    control, ///< a control of an editor or of the strip, moved by the user
    remote,  ///< the web remote
    learn,   ///< a learned MIDI controller or key
    preset,  ///< a preset, a reset to defaults or a paste
    linked,  ///< carried over from another control: the other selected strips, the toolbar's transpose
    restore  ///< stored settings brought back (scenes, channel presets, plug-in loading, renumbering)
};

/** Hears every write through `write`. */
class Listener
{
public:
    virtual ~Listener() = default;
    /** Before the store: the effect still holds the old value. */
    virtual void parameterWillChange(InsertEffect& effect, int index, Source source) {}
    /** After the store. */
    virtual void parameterChanged(InsertEffect& effect, int index, Source source) = 0;
    /** Before an extra key source (entry 0..6) is stored: the effect still holds the old one. */
    virtual void extraKeyWillChange(InsertEffect& effect, int slot, Source source) {}
    /** After an extra key source is stored. */
    virtual void extraKeyChanged(InsertEffect& effect, int slot, Source source) {}
    /** Something beyond the parameter values that defines the effect's sound changed: its extra state,
        its preset's name, a hosted plug-in's own state. */
    virtual void stateChanged(InsertEffect& effect, Source source) {}
    /** A control began (true) or ended (false) a gesture on the parameter. */
    virtual void gestureChanged(InsertEffect& effect, int index, bool began) {}
    /** Some effect moved values of its own on another thread since the last time; which one is not
        known, so a listener looks again at the effects it shows. */
    virtual void effectsMoved() {}
};

/** Stores the value clamped to the parameter's range (a NaN stores the default) and tells the listeners.
    The caller passes a valid index. Returns the parameter's record. */
const ParamInfo& write(InsertEffect& effect, int index, float value, Source source = Source::control);

/** Stores an extra key source: a source id up to 6000, or -1 (none) for anything below 0; tells the
    listeners before and after. The caller passes an entry 0..6. */
void writeExtraKey(InsertEffect& effect, int slot, int id, Source source = Source::control);

/** Every parameter back to its default, each through `write`. */
void resetToDefaults(InsertEffect& effect, Source source = Source::preset);

/** Tells the listeners that what `Listener::stateChanged` names changed; the caller has stored it. */
void noteStateChanged(InsertEffect& effect, Source source);

/** A control's drag or entry on the parameter begins or ends; the writes between are one edit. */
void beginGesture(InsertEffect& effect, int index);
void endGesture(InsertEffect& effect, int index);

/** An effect changed values of its own on a thread that is not the message thread: marks it, without
    locking, allocating or sending anything. Thread: any (audio included) */
void noteMovedElsewhere() noexcept;
/** Tells the listeners `effectsMoved` when something was marked since the last time. The message
    thread calls it by itself a few times a second while anyone listens. */
void deliverMoves();

void addListener(Listener& listener);
void removeListener(Listener& listener);
} // namespace EffectEdit
