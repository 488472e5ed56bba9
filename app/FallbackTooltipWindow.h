#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace EffectUi
{
/** The tooltip window of windows without one of their own. Controls without a tooltip of their own
    get a short usage hint made from their accessible title.
    It hears every mouse press and wheel turn of the program only while a tip shows, which is all it
    needs them for (they put the tip away): a global mouse listener keeps the framework looking where
    the mouse is ten times a second, which a mixer at rest should not pay for.
    For the same reason it looks for a tip under the mouse only after the mouse moved over one of the
    program's windows (it listens to the mouse on each of them), and stops once the tip under a
    resting mouse has had its delay and nothing shows: the framework's window asks the display where
    the mouse is eight times a second for as long as it lives.
    Thread: message
*/
class FallbackTooltipWindow : public juce::TooltipWindow, private juce::FocusChangeListener
{
public:
    explicit FallbackTooltipWindow(juce::Component* parent = nullptr, int delayMs = 700);
    ~FallbackTooltipWindow() override;

    juce::String getTipFor(juce::Component& component) override;

    /** True while it hears every mouse press of the program. */
    bool hearsEveryPress() const noexcept { return hearing; }
    /** True while it looks for a tip under the mouse. */
    bool isLooking() const noexcept;

    /** True once it hears the mouse over this window of the program. */
    bool hearsFrom(const juce::Component& window) const noexcept;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** How often it looks while it looks, the framework's own pace. */
    static constexpr int lookMs = 123;
    /** A tip that went this recently gives way to the next at once, without the delay. */
    static constexpr int followOnMs = 500;

private:
    void visibilityChanged() override;
    void timerCallback() override;
    void globalFocusChanged(juce::Component* focused) override;
    void hear(bool on);
    /** Something may have changed under the mouse: looks from now on, until it settles again. */
    void wake();
    /** Listens to the mouse on every window of the program it does not listen to yet. */
    void listenToWindows();
    juce::Timer& look() noexcept;
    /** Where to ask the framework to show the tip of that control for the mouse there: the mouse itself,
        which the look and feel puts the tip above; where that leaves no room above it, a point that has
        the tip below the control instead, so the tip neither covers it nor goes under the window's
        title bar. */
    juce::Point<int> tipPoint(juce::Component* control, juce::Point<int> mouse, const juce::String& tip);

    const int delayMs;
    bool hearing = false;
    bool dismissed = false;
    juce::Array<juce::Component::SafePointer<juce::Component>> heardWindows;
    juce::Component::SafePointer<juce::Component> lastComponent;
    juce::String lastTip, shownTip;
    juce::Point<float> lastMousePos;
    juce::uint32 lastChangeMs = 0, lastWakeMs = 0, lastHideMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FallbackTooltipWindow)
};
} // namespace EffectUi
