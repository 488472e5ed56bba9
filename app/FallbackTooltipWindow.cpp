#include "app/FallbackTooltipWindow.h"

#include "app/Lang.h"

namespace EffectUi
{
FallbackTooltipWindow::FallbackTooltipWindow(juce::Component* parent, int delayMs)
    : juce::TooltipWindow(parent, delayMs)
{
    // The framework's window listens from its start; this one only while a tip shows.
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

FallbackTooltipWindow::~FallbackTooltipWindow()
{
    hear(false);
}

void FallbackTooltipWindow::visibilityChanged()
{
    juce::TooltipWindow::visibilityChanged();
    hear(isVisible());
}

void FallbackTooltipWindow::hear(bool on)
{
    if (on == hearing)
        return;
    hearing = on;
    if (on)
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

juce::String FallbackTooltipWindow::getTipFor(juce::Component& component)
{
    if (auto own = juce::TooltipWindow::getTipFor(component); own.isNotEmpty())
        return own;

    if (auto* button = dynamic_cast<juce::Button*>(&component))
    {
        const auto label = component.getTitle().isNotEmpty() ? component.getTitle() : button->getButtonText();
        if (label.isEmpty())
            return {};
        auto tip = label + (button->getClickingTogglesState() ? Lang::tr(": click to switch it on or off.")
                                                              : Lang::tr(": click."));
        if (component.getDescription().isNotEmpty())
            tip << " " << component.getDescription();
        return tip;
    }
    if (dynamic_cast<juce::Slider*>(&component) != nullptr)
    {
        if (component.getTitle().isEmpty())
            return {};
        return component.getTitle() +
               Lang::tr(": drag or scroll to change it (Ctrl = fine steps, double-click = default).");
    }
    if (auto* combo = dynamic_cast<juce::ComboBox*>(&component))
    {
        const auto label =
            component.getTitle().isNotEmpty() ? component.getTitle() : combo->getTextWhenNothingSelected();
        return label.isNotEmpty() ? label + Lang::tr(": click to choose.") : juce::String();
    }
    return {};
}
} // namespace EffectUi
