#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SideDocks
{
/** The heading row of a side-dock section: a fold triangle, the section's name and an optional value at
    the right. It only reports clicks and menu requests; the owner folds the section and sets `folded`.
    Thread: message
*/
class Heading : public juce::Component, public juce::SettableTooltipClient
{
public:
    Heading();

    juce::String title;
    juce::String rightText;
    bool folded = false;
    /** Pixels kept free at the right end for the owner's own buttons. */
    int rightReserve = 0;

    /** Click, Space, Return or a screen reader's press. */
    std::function<void()> onClick;
    /** Right-click or a screen reader's show-menu action. */
    std::function<void()> onMenu;

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The fold triangle centred at (cx, cy): pointing right when folded, else down. */
    static juce::Path foldTriangle(float cx, float cy, bool folded);
    /** True for Space or Return without Shift, Ctrl or Alt: the keys that press a dock widget. */
    static bool isPressKey(const juce::KeyPress& key);
    /** A screen reader's button over the owner: press runs the hook, show-menu the menu hook when given. */
    static std::unique_ptr<juce::AccessibilityHandler> buttonHandler(juce::Component& owner,
                                                                     const std::function<void()>& press,
                                                                     const std::function<void()>* menu);
    /** The pointer travelled since the press, so a release is no click. */
    static bool wasDragged(const juce::MouseEvent& e)
    {
        return e.mouseWasDraggedSinceMouseDown() || e.getDistanceFromDragStart() > 3;
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Heading)
};
} // namespace SideDocks
