/*
 * Sets the two TextButton colours used while a button is toggled on.
 */
#include "app/UiKit.h"

void UiKit::setGoldOnColours(juce::Button& button)
{
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff1a1a1e));
    button.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffe0c040));
}
