#pragma once

#include "app/DragHandle.h"

#include <functional>

namespace SideDocks
{
/** A horizontal grip that shares a dock's height between a panel and what stands under it. It reports
    drags and arrow-key steps; collapsed, it stands for a folded area and a click opens it.
    Thread: message
*/
class HSplitter : public DragHandle
{
public:
    /** Drags report the vertical distance from the press in screen pixels; steps are -20 for Up and +20
        for Down; collapsed, Up opens it too, and a double-click folds it while open. */
    HSplitter();

    bool collapsed = false;

    static constexpr int clickSlop = 3, keyStep = 20;

    bool isFolded() const override { return collapsed; }
    int openingKey() const override { return juce::KeyPress::upKey; }
    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HSplitter)
};
} // namespace SideDocks
