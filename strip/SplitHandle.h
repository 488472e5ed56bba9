#pragma once

#include "app/DragHandle.h"

#include <functional>
#include <memory>

/** The thin grip on the border between two strip sections. Dragging it, or Up and Down while it has the
    focus, changes one shared layout number through its functions; Alt+click puts the default back.
    It knows nothing of strips. Thread: message */
class SplitHandle : public DragHandle
{
public:
    /** All three functions must be set. An empty title or description stands for the insert/sends
        divider's texts. */
    SplitHandle(std::function<int()> getValue, std::function<void(int)> setValue,
                std::function<juce::String()> valueText, const juce::String& title,
                const juce::String& description, int defaultValue, int direction, int keyStep);
    ~SplitHandle() override;

    void paint(juce::Graphics& g) override;

    /** The floating label shown while dragging, a child of the handle's parent; null when none. */
    juce::Label* getDragLabel() const noexcept { return dragLabel.get(); }
    void hideDragLabel();

    /** The title given at construction (or the insert/sends divider's); the owner may add to the
        accessible title, as the strip adds its channel. */
    const juce::String& baseTitle() const noexcept { return givenTitle; }

    /** Text of the floating label; empty means no label. */
    std::function<juce::String()> dragText;

    const int defaultValue;

private:
    void showDragLabel();

    juce::String givenTitle;
    std::function<int()> getValue;
    std::function<void(int)> setValue;
    std::function<juce::String()> valueText;
    int dragStartValue = 0;
    std::unique_ptr<juce::Label> dragLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SplitHandle)
};
