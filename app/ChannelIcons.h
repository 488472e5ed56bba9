#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The channel icons: small line drawings of instruments, voices, devices and stream sources, made
    into pictures in any colour (cached) and drawn into a box, plain or optically fitted. A channel
    stores the icon's number; 0 is no icon.
    Thread: message
*/
namespace ChannelIcons
{
inline constexpr int firstIcon = 1;
inline constexpr int lastIcon = 234;

/** The icon's name for 1..234, "None" for any other number. */
juce::String name(int icon);

/** The picture of the icon in the colour (ARGB; alpha is ignored), made once per pair and kept for the
    life of the process. May be null. */
const juce::Drawable* picture(int icon, juce::uint32 argb);

/** Draws the icon centred in the largest square of the area; a colour without alpha (below
    0x01000000) stands for the theme's icon colour. Numbers outside 1..234 draw nothing. */
void drawInBox(juce::Graphics& g, int icon, juce::Rectangle<float> area, juce::uint32 argb);

/** Draws the icon so that its ink sits at the area's centre and icons of different shapes look
    equally large. */
void drawFitted(juce::Graphics& g, int icon, juce::Rectangle<float> area, juce::uint32 argb);

/** How many pictures have been made so far (every icon and colour pair counts once). */
int madePictureCount();
} // namespace ChannelIcons
