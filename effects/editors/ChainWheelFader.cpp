/*
 * Looks for the fxChainShiftWheel property on the fader itself and each parent; when one has it,
 * an unshifted wheel goes to juce::Component, otherwise EffectFader takes it.
 */
#include "effects/editors/ChainWheelFader.h"

void ChainWheelFader::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    for (auto* p = static_cast<juce::Component*>(this); p != nullptr; p = p->getParentComponent())
        if (p->getProperties().contains("fxChainShiftWheel") && !e.mods.isShiftDown())
        {
            // juce::Component's own version passes the wheel up to the parent, towards the
            // scrolling view.
            juce::Component::mouseWheelMove(e, wheel);
            return;
        }
    auto w = wheel;
    if (w.deltaY == 0.0f)
        w.deltaY = w.deltaX;
    EffectFader::mouseWheelMove(e, w);
}
