/*
 * Paints the dark pill body that both button classes share and puts the caption on top. The static
 * paintBody takes the toggle state from the button it is given, so LampButton can use it without
 * being a PanelPill; bodyColour picks the shade.
 */
#include "effects/editors/PanelPill.h"

PanelPill::PanelPill(const juce::String& caption) : juce::TextButton(caption) {}

juce::Colour PanelPill::bodyColour(bool on, bool highlighted) noexcept
{
    const auto base = juce::Colour(on ? 0xff30323a : 0xff101114);
    if (!highlighted)
        return base;
    // Shrinks each channel's distance to 255 by a factor of 1.08, so it cannot overflow: 48
    // becomes 255 - 207 / 1.08, about 63.
    const auto lift = [](juce::uint8 c)
    { return (juce::uint8) juce::roundToInt(255.0f - (255.0f - c) / 1.08f); };
    return juce::Colour(lift(base.getRed()), lift(base.getGreen()), lift(base.getBlue()));
}

void PanelPill::paintBody(juce::Graphics& g, juce::Button& button, bool highlighted)
{
    const auto area = juce::Rectangle<float>(0.5f, 0.5f, juce::jmax(0.0f, button.getWidth() - 1.0f),
                                             juce::jmax(0.0f, button.getHeight() - 1.0f));
    g.setColour(bodyColour(button.getToggleState(), highlighted));
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(area, 2.0f, 1.0f);
    g.setFont(juce::Font(11.0f).withTypefaceStyle("Bold"));
    // Left set on purpose for the caller, which draws its caption next in this font and colour.
    g.setColour(juce::Colour(button.getToggleState() ? 0xfff0f0f0 : 0xff9b9da3));
}

void PanelPill::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    paintBody(g, *this, highlighted);
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}

LampButton::LampButton(const juce::String& caption) : juce::Button(caption)
{
    setButtonText(caption);
    setClickingTogglesState(true);
}

void LampButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    PanelPill::paintBody(g, *this, highlighted);
    // The text box starts at 18 so that the caption clears the lamp, which ends at 16.5.
    g.drawText(getButtonText(), 18, 0, juce::jmax(0, getWidth() - 18), getHeight(),
               juce::Justification::centred, true);
    g.setColour(getToggleState() ? lampColour : juce::Colour(0xff3a3b40));
    g.fillRect(6.5f, getHeight() / 2.0f - 1.5f, 10.0f, 3.0f);
}
