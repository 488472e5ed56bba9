#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace EffectUi
{
/** The tooltip window of windows without one of their own. Controls without a tooltip of their own
    get a short usage hint made from their accessible title.
    It hears every mouse press and wheel turn of the program only while a tip shows, which is all it
    needs them for (they put the tip away): a global mouse listener keeps the framework looking where
    the mouse is ten times a second, which a mixer at rest should not pay for.
    Thread: message
*/
class FallbackTooltipWindow : public juce::TooltipWindow
{
public:
    explicit FallbackTooltipWindow(juce::Component* parent = nullptr, int delayMs = 700);
    ~FallbackTooltipWindow() override;

    juce::String getTipFor(juce::Component& component) override;

    /** True while it hears every mouse press of the program. */
    bool hearsEveryPress() const noexcept { return hearing; }

private:
    void visibilityChanged() override;
    void hear(bool on);

    bool hearing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FallbackTooltipWindow)
};
} // namespace EffectUi
