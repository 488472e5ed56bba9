/*
 * Gives a text button the gold style's colours for its off and on states and sets its menuFont
 * property.
 */
#include "effects/editors/GoldStyle.h"

#include "app/TessaroLookAndFeel.h"

void goldui::styleButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, buttonBody);
    button.setColour(juce::TextButton::buttonOnColourId, pressedBody);
    button.setColour(juce::TextButton::textColourOffId, captionGrey);
    button.setColour(juce::TextButton::textColourOnId, white);
    button.getProperties().set("menuFont", true);
}
