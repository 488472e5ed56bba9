#pragma once

#include "effects/framework/EffectEdit.h"

#include <cstdint>
#include <functional>

/** Binds one control to one parameter of an effect through the one write path: the control writes
    through `write` (between `beginGesture` and `endGesture` for a drag or a typed entry), and `show` is
    called with the stored value on every change of the parameter from anywhere (the control itself, the
    web remote, learned MIDI, undo, presets, scenes, another editor, the effect's own moves), at once on
    the message thread. So a control needs no timer to stay in step. It hears the hub the effect is
    placed in as it is made; the effect must outlive the attachment.
    Thread: message
*/
class EffectAttachment : private EffectEdit::Listener
{
public:
    /** Does not call `show`; `showNow` does. */
    EffectAttachment(InsertEffect& effect, int index, std::function<void(float)> show);
    ~EffectAttachment() override;

    /** Stores the value as the user's edit; `show` hears the value stored (clamped). */
    void write(float value, EffectEdit::Source source = EffectEdit::Source::control);
    void beginGesture();
    /** Ends a gesture begun here; nothing when none is open. */
    void endGesture();
    bool inGesture() const noexcept { return gesture; }

    /** Calls `show` with the value stored now. */
    void showNow();
    float value() const noexcept;
    int parameterIndex() const noexcept { return index; }

private:
    void parameterChanged(InsertEffect& changed, int changedIndex, EffectEdit::Source) override;
    void effectsMoved() override;
    void tell(float stored);

    InsertEffect& effect;
    const int index;
    std::function<void(float)> show;
    float shown = 0.0f;
    bool gesture = false;
    EffectEdit::Membership membership{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectAttachment)
};

/** Calls back on every change of one effect from anywhere, through the one write path: a parameter, an
    extra key source, its state or preset, or its own move on another thread. For an editor whose
    controls and pictures follow several parameters together; it refreshes as each change is made
    instead of comparing values on a timer. It hears the hub the effect is placed in as it is made; the
    effect must outlive the watch.
    Thread: message
*/
class EffectWatch : private EffectEdit::Listener
{
public:
    EffectWatch(InsertEffect& effect, std::function<void()> changed);
    ~EffectWatch() override;

private:
    void parameterChanged(InsertEffect& changed, int index, EffectEdit::Source) override;
    void extraKeyChanged(InsertEffect& changed, int slot, EffectEdit::Source) override;
    void stateChanged(InsertEffect& changed, EffectEdit::Source) override;
    void effectsMoved() override;
    void edited(const InsertEffect& changed);

    InsertEffect& effect;
    std::function<void()> changed;
    std::uint32_t stamp = 0;
    EffectEdit::Membership membership{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectWatch)
};
