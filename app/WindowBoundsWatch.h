#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace WindowPlace
{
/** Reports a window's bounds after each move or resize while it is visible, so the owner can keep them
    (through `SettledSave` and `toText`) without each window overriding its moves and resizes for it.
    Changes while the window is hidden, or while `reports` says no, are not reported: a window in full
    screen keeps the bounds it had before. The watch is a member of the window it watches or outlives
    it. Thread: message */
class BoundsWatch : private juce::ComponentListener
{
public:
    BoundsWatch(juce::Component& window, std::function<void(juce::Rectangle<int>)> onChange);
    ~BoundsWatch() override;

    std::function<void(juce::Rectangle<int>)> onChange;
    /** When set, a change is reported only while it returns true. */
    std::function<bool()> reports;

private:
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoundsWatch)
};
} // namespace WindowPlace
