#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The combo box of the strips and editors: Left and Right do not change the choice by accident, the
    wheel never does, and the owner can take over the pop-up, the right click and Control-drags.
    Thread: message
*/
class ArrowSafeComboBox : public juce::ComboBox
{
public:
    ArrowSafeComboBox();
    ~ArrowSafeComboBox() override;

    /** Runs onPopupOverride; when it declines, opens the standard list one message later. */
    void openFromOverride();

    void showPopup() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    bool leftRightChangesItem = false;
    bool blockUpDown = false;
    /** Shows the owner's own pop-up instead of the list; true when it did. */
    std::function<bool()> onPopupOverride;
    /** True when the owner consumed the right click. */
    std::function<bool(const juce::MouseEvent&)> onRightClick;
    std::function<void(const juce::MouseEvent&)> onCtrlMouseDown, onCtrlMouseDrag, onCtrlMouseUp;
    std::function<void(const juce::MouseEvent&)> onHover;

private:
    bool ctrlDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ArrowSafeComboBox)
};
