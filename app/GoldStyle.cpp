/*
 * Draws the text buttons of the gold faceplates as plain rounded rectangles. The colours are
 * looked up on the button first, so those styleButton sets there win over the look-and-feel's.
 */
#include "app/GoldStyle.h"

#include "app/TessaroLookAndFeel.h"

void goldui::GoldButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // A button held down takes the same colours as one toggled on.
    const bool on = getToggleState() || down;
    auto body = findColour(on ? buttonOnColourId : buttonColourId);
    if (highlighted && !down)
        body = body.brighter(0.12f);
    const auto r = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(body);
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(juce::Colour(0xff4a4842));
    g.drawRoundedRectangle(r, 3.0f, 1.0f);
    g.setColour(
        findColour(on ? textColourOnId : textColourOffId).withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
    // The text is 60% of the height, up to 14: a 20 px button gets 12, one of 24 px or more gets
    // 14.
    g.setFont(TessaroLookAndFeel::uiFont("Semibold", juce::jmin(14.0f, (float) getHeight() * 0.6f)));
    g.drawFittedText(getButtonText(), getLocalBounds().reduced(4, 0), juce::Justification::centred, 1);
}

void goldui::styleButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, buttonBody);
    button.setColour(juce::TextButton::buttonOnColourId, pressedBody);
    button.setColour(juce::TextButton::textColourOffId, captionGrey);
    button.setColour(juce::TextButton::textColourOnId, white);
    button.getProperties().set("menuFont", true);
}
