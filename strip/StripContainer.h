#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The component inside the strip viewport whose children are the strips. */
class StripContainer : public juce::Component
{
public:
    StripContainer() = default;
    ~StripContainer() override { onEmptyArea = nullptr; }

    /** Called on a right click into the area that no strip covers. Thread: message. */
    std::function<void()> onEmptyArea;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int mouseDownX = 0;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripContainer)
};
