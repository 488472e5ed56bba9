#pragma once

#include "effects/framework/ui/EffectFader.h"

/** A vertical effect fader that, inside the FX Chain's scrolling view, leaves a plain wheel to the view
    and takes it only with Shift; a purely horizontal wheel moves it too.
    Thread: message
*/
class ChainWheelFader : public EffectFader
{
public:
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};
