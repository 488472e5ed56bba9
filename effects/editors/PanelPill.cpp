#include "effects/editors/PanelPill.h"

#include "app/TessaroLookAndFeel.h"
#include "effects/framework/ui/EffectUi.h"

#include <algorithm>

namespace
{
/** The face both buttons share: lit or dark, brightened under the mouse, outlined in black. */
void paintPanelFace(juce::Graphics& g, const juce::Button& button, bool highlighted)
{
    const bool on = button.getToggleState();
    const auto area = juce::Rectangle<float>(0.5f, 0.5f, std::max(0.0f, (float) button.getWidth() - 1.0f),
                                             std::max(0.0f, (float) button.getHeight() - 1.0f));
    auto face = juce::Colour(on ? 0xFF30323A : 0xFF101114);
    if (highlighted)
        face = brightenedBy(face, 0.08f);
    g.setColour(face);
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(area, 2.0f, 1.0f);
}

void paintCaption(juce::Graphics& g, const juce::Button& button, juce::Rectangle<int> area)
{
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 11.0f));
    g.setColour(juce::Colour(button.getToggleState() ? 0xFFF0F0F0 : 0xFF9B9DA3));
    g.drawText(button.getButtonText(), area, juce::Justification::centred, true);
}
} // namespace

PanelPill::PanelPill(const juce::String& caption) : juce::TextButton(caption)
{
    setClickingTogglesState(false);
}

PanelPill::~PanelPill() = default;

void PanelPill::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    paintPanelFace(g, *this, highlighted);
    paintCaption(g, *this, getLocalBounds());
}

LampButton::LampButton(const juce::String& name) : juce::Button(name)
{
    setButtonText(name);
    setClickingTogglesState(true);
}

LampButton::~LampButton() = default;

juce::Rectangle<float> LampButton::lampArea(int height) noexcept
{
    return {6.5f, (float) height / 2.0f - 1.5f, 10.0f, 3.0f};
}

void LampButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    paintPanelFace(g, *this, highlighted);
    g.setColour(getToggleState() ? lampColour : juce::Colour(lampOff));
    g.fillRect(lampArea(getHeight()));
    paintCaption(g, *this, {18, 0, std::max(0, getWidth() - 18), getHeight()});
}
