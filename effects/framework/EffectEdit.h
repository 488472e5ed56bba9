#pragma once

#include "effects/framework/InsertEffect.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

/** The one write path of an effect parameter from outside the effect: every control of an editor (knob,
    fader, pill, button, key-source box), the web remote, learned MIDI and keys, presets and stored
    settings change a value through `EffectEdit::write`, and an extra key source through
    `EffectEdit::writeExtraKey`. It stores the clamped value the one way the audio thread reads it
    (`InsertEffect::setParam`), and tells the listeners, before and after, which parameter changed and
    where the change came from: the effect window's undo history makes a change from another source a
    step of its own, and learn and other observers hook in here. A control brackets a drag or a typed
    entry with `beginGesture` and `endGesture`, so the undo history makes the whole of it one step.
    The listeners told are those of the effect's session (its `Hub`). What an effect moves of its own
    accord on another thread (a trigger that lets go, a learn that ends, a hosted plug-in's own state)
    is marked there without a word (`InsertEffect::noteMovedElsewhere`) and told on the message thread
    (`effectsMoved`), since the audio thread may not send messages.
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

/** Hears every write through `write` to the effects of the hub it listens to. */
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

class Membership;

/** The listeners of one session and the marks of its effects' own moves. Each session has one (its
    engine's, or its mixer's own while the mixer plays on none) and every effect placed in it is handed
    it (`InsertEffect::useEditHub`), so the writes above reach the listeners of the session the effect
    plays in and no other; an effect placed nowhere still stores its values and tells nobody.
    What an effect moves of its own accord on another thread is marked here (`noteMovedElsewhere`) and
    told on the message thread (`deliverMoves`), which the hub does by itself every 40 ms while anyone
    listens and a message loop runs: the audio thread may not wake it, so it looks.
    Thread: message, but `noteMovedElsewhere` from any */
class Hub : private juce::Timer
{
public:
    Hub() = default;
    /** Whoever still listens goes deaf: a listener that outlives its hub is told nothing more. */
    ~Hub() override;

    bool hasListeners() const noexcept { return !members.empty(); }

    /** An effect of this session changed values of its own on a thread that is not the message
        thread: marks it, without locking, allocating or sending anything. Thread: any (audio included) */
    void noteMovedElsewhere() noexcept { movedElsewhere.store(true, std::memory_order_release); }
    /** Tells the listeners `effectsMoved` when something was marked since the last time. */
    void deliverMoves();
    /** Whether the hub looks for marks by itself now. */
    bool relaying() const noexcept { return isTimerRunning(); }
    /** True: an owner that calls `deliverMoves` on a tick of its own, at least as often, looks for the
        marks instead of the hub, which then keeps no timer of its own (one wake-up fewer at rest); false
        gives the looking back to the hub. */
    void setDeliveredByOwner(bool byOwner);

    /** Calls `tell` for each listener in the order they joined. One that leaves while the others are
        told is not called after it left; one that joins meanwhile is told from the next change. */
    template <typename Tell> void tellEach(Tell&& tell);

private:
    friend class Membership;
    void add(Membership& member);
    void remove(Membership& member);
    void relayIfNeeded();
    void timerCallback() override { deliverMoves(); }

    std::vector<Membership*> members;
    /** Set by a thread that may not send messages; taken by the message thread. */
    std::atomic<bool> movedElsewhere{false};
    bool ownerDelivers = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Hub)
};

/** Keeps one listener in the list of one hub at a time, or of none, and takes it out as it goes: a
    listener that follows one effect joins that effect's hub, one that follows a session the session's.
    Thread: message */
class Membership
{
public:
    explicit Membership(Listener& member) noexcept : listener(member) {}
    ~Membership() { join(nullptr); }

    /** Leaves the hub it was in and joins this one (null: none). */
    void join(Hub* next);
    Hub* hub() const noexcept { return joined; }

private:
    friend class Hub;
    Listener& listener;
    Hub* joined = nullptr;

    JUCE_DECLARE_NON_COPYABLE(Membership)
};

template <typename Tell> void Hub::tellEach(Tell&& tell)
{
    for (size_t i = 0; i < members.size(); ++i)
        tell(members[i]->listener);
}
} // namespace EffectEdit
