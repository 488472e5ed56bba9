#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertEffect;

/** The base of the per-effect displays that the generic effect editor shows beside or above its
    controls. A display reads its effect on its own timer; the editor only owns it and sets its bounds.
    Thread: message
*/
class Visual : public juce::Component, public juce::Timer
{
public:
    Visual() = default;
    ~Visual() override { stopTimer(); }

    void timerCallback() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Visual)
};

/** A new display for the effect's type, or null when the type has none. Thread: message. */
std::unique_ptr<Visual> createEffectVisual(InsertEffect& effect);
