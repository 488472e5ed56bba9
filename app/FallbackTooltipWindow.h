#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace EffectUi
{
/** The tooltip window of windows without one of their own. Controls without a tooltip of their own
    get a short usage hint made from their accessible title.
    Thread: message
*/
class FallbackTooltipWindow : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;

    juce::String getTipFor(juce::Component& component) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FallbackTooltipWindow)
};
} // namespace EffectUi
