#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The gesture of every grip that sizes something by dragging: a press, the pointer's travel since the
    press along one axis, the release, and arrow-key steps along the same axis. It reports through its
    hooks and knows nothing of what it sizes; the grips differ only in how they look and in the few
    keys and clicks of their own.

    Travel is measured on the screen, so a grip that moves with the border it drags still follows the
    pointer one to one. With `sign` -1 travel and steps count up or left as positive.

    An Alt press resets instead, where `onReset` is set: nothing is dragged until the next press. A
    folded grip (see `isFolded`) stands for a closed area: a click without travel beyond `clickSlop`,
    Return, Space or its `openingKey` opens it through `onClick`.
    Thread: message */
class DragHandle : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum class Axis
    {
        vertical,
        horizontal
    };

    DragHandle(Axis axis, int sign, int keyStep);

    /** A press that starts a drag. */
    std::function<void()> onDragStart;
    /** The travel since the press in screen pixels, times the sign. */
    std::function<void(int travel)> onDrag;
    std::function<void()> onDragEnd;
    /** An Alt press. */
    std::function<void()> onReset;
    /** A click or an opening key of a folded grip. */
    std::function<void()> onClick;
    /** An arrow key along the axis without modifier keys: -keyStep for Up or Left, +keyStep for Down or
        Right, times the sign. */
    std::function<void(int step)> onStep;
    std::function<void()> onDoubleClick;

    /** Travel up to this much is still a click; drags are reported only beyond `deadZone`. */
    int clickSlop = 0, deadZone = 0;

    virtual bool isFolded() const { return false; }
    /** A key that opens a folded grip besides Return and Space; 0 for none. */
    virtual int openingKey() const { return 0; }
    /** True once the pointer left the click slop in this press. */
    bool hasMoved() const noexcept { return moved; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }

    const Axis axis;
    const int sign, keyStep;

private:
    int along(const juce::MouseEvent& e) const;

    int pressAt = 0;
    bool moved = false, resetting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DragHandle)
};
