/*
 * Keeps editor controls in step with an effect by listening to the hub that effect is placed in. A
 * control's write goes out through EffectEdit and comes back as parameterChanged, so its display
 * refreshes by the same path as a change from elsewhere. Moves made on other threads arrive as
 * effectsMoved without naming the effect, so a remembered value or stamp decides whether this one
 * is concerned.
 */
#include "effects/framework/EffectAttachment.h"

#include <bit>
#include <cstdint>

EffectAttachment::EffectAttachment(InsertEffect& fx, int parameter, std::function<void(float)> showValue)
    : effect(fx), index(parameter), show(std::move(showValue)), shown(fx.getParam(parameter))
{
    membership.join(effect.editHub());
}

EffectAttachment::~EffectAttachment()
{
    // A control that goes in the middle of a drag does not leave its gesture open.
    endGesture();
}

void EffectAttachment::write(float value, EffectEdit::Source source)
{
    EffectEdit::write(effect, index, value, source);
}

void EffectAttachment::beginGesture()
{
    // The flag pairs the notices: a second begin, or an end with none open, tells the listeners
    // nothing.
    if (gesture)
        return;
    gesture = true;
    EffectEdit::beginGesture(effect, index);
}

void EffectAttachment::endGesture()
{
    if (!gesture)
        return;
    gesture = false;
    EffectEdit::endGesture(effect, index);
}

void EffectAttachment::showNow()
{
    tell(effect.getParam(index));
}

float EffectAttachment::value() const noexcept
{
    return effect.getParam(index);
}

void EffectAttachment::parameterChanged(InsertEffect& changed, int changedIndex, EffectEdit::Source)
{
    if (&changed == &effect && changedIndex == index)
        tell(effect.getParam(index));
}

void EffectAttachment::effectsMoved()
{
    // Only a value that really moved is shown again: every attachment hears every such notice.
    const float now = effect.getParam(index);
    // Compares bits, not floats: a NaN would differ from itself on every notice, while +0 and -0
    // count as different here.
    if (std::bit_cast<std::uint32_t>(now) != std::bit_cast<std::uint32_t>(shown))
        tell(now);
}

void EffectAttachment::tell(float stored)
{
    shown = stored;
    if (show)
        show(stored);
}

EffectWatch::EffectWatch(InsertEffect& fx, std::function<void()> onChange)
    : effect(fx), changed(std::move(onChange)), stamp(fx.paramStamp.load(std::memory_order_acquire))
{
    membership.join(effect.editHub());
}

EffectWatch::~EffectWatch() = default;

void EffectWatch::edited(const InsertEffect& edited)
{
    if (&edited != &effect)
        return;
    // Taken before the callback, so a stamp that moves on another thread while the callback reads
    // still differs at the next effectsMoved.
    stamp = effect.paramStamp.load(std::memory_order_acquire);
    if (changed)
        changed();
}

void EffectWatch::parameterChanged(InsertEffect& edited, int, EffectEdit::Source)
{
    this->edited(edited);
}

void EffectWatch::extraKeyChanged(InsertEffect& edited, int, EffectEdit::Source)
{
    this->edited(edited);
}

void EffectWatch::stateChanged(InsertEffect& edited, EffectEdit::Source)
{
    this->edited(edited);
}

void EffectWatch::effectsMoved()
{
    // Every watch hears every such notice: only an effect whose values moved is refreshed.
    if (effect.paramStamp.load(std::memory_order_acquire) != stamp)
        edited(effect);
}
