#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/UserPreferences.h"

namespace RecorderUi
{
/** A slider that the mouse wheel moves only while Shift is held, so scrolling the window past it
    leaves the volume alone. With Shift each wheel event is one step of 1 (0.1 with Ctrl), whatever
    its size: a negative delta raises the value, the mixer's reverse-wheel setting turns it round. */
template <typename SliderType> class ShiftWheelOnly : public SliderType
{
public:
    using SliderType::SliderType;

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (!e.mods.isShiftDown())
        {
            if (auto* parent = this->getParentComponent())
                parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
            return;
        }
        const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
        if (delta == 0.0f)
            return;
        const double step = (UserPreferences::at(*this).reverseWheel ? -1.0 : 1.0) *
                            (delta < 0.0f ? 1.0 : -1.0) * (e.mods.isCtrlDown() ? 0.1 : 1.0);
        this->setValue(this->getValue() + step, juce::sendNotificationSync);
    }
};
} // namespace RecorderUi
