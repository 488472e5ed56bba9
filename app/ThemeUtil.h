#pragma once

#include <juce_graphics/juce_graphics.h>

/** Small decisions and painters that follow the current theme.
    Thread: message
*/
namespace ThemeUtil
{
/** sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2) with the channels in 0..1. */
float perceivedBrightness(juce::Colour colour) noexcept;

/** True when the toolbar colour is light. */
bool isLightTheme();

/** Text colour that reads on a lit button face (`buttonBg` brightened by 0.55). */
juce::Colour contrastText();

/** The scroll bars' thumb, track and background colours: the theme's, or where those are clear, a thumb
    that stands out against the panels. */
struct ScrollColours
{
    juce::Colour thumb, track, background;
};
ScrollColours scrollColours();

/** Fills the rectangle with the mixer-area colour and paints a section panel inset inside it. */
void paintHeader(juce::Graphics& g, juce::Rectangle<int> area, int inset);
} // namespace ThemeUtil
