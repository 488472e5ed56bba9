#pragma once

#include "effects/framework/InsertEffect.h"

/** The one write path of an effect parameter from outside the effect: every control of an editor (knob,
    fader, pill, button, key-source box), the web remote, learned MIDI and keys, presets and stored
    settings change a value through `EffectEdit::write`, and an extra key source through
    `EffectEdit::writeExtraKey`. It stores the clamped value the one way the audio thread reads it
    (`InsertEffect::setParam`), and tells the listeners, before and after, which parameter changed and
    where the change came from: the effect window's undo history makes a change from another source a
    step of its own, and learn and other observers hook in here.
    Thread: message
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
};

/** Stores the value clamped to the parameter's range (a NaN stores the default) and tells the listeners.
    The caller passes a valid index. Returns the parameter's record. */
const ParamInfo& write(InsertEffect& effect, int index, float value, Source source = Source::control);

/** Stores an extra key source: a source id up to 6000, or -1 (none) for anything below 0; tells the
    listeners before and after. The caller passes an entry 0..6. */
void writeExtraKey(InsertEffect& effect, int slot, int id, Source source = Source::control);

/** Every parameter back to its default, each through `write`. */
void resetToDefaults(InsertEffect& effect, Source source = Source::preset);

void addListener(Listener& listener);
void removeListener(Listener& listener);
} // namespace EffectEdit
