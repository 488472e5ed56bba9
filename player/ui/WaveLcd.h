#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "player/ui/WaveColour.h"

/** What the media displays share: the LCD-like panel and play mark they draw with, and the colour menu
    of their owner's waveform colour. Thread: message. */
namespace PlayerLib
{
namespace Lcd
{
/** The dark, slightly lit panel behind a waveform, with its centre and quarter lines in the waveform's
    colour. */
void paintPanel(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour waveColour);
/** The green triangle that marks the playing song, centred on the point. */
void drawPlayMark(juce::Graphics& g, juce::Point<float> centre);
/** The menu of the colour the component's waveform draws with: a picker, or back to the default
    colour. The picker may outlive the component; it follows the colour while the colour lasts. */
void showColourMenu(juce::Component& component, WaveColour& colour);
} // namespace Lcd
} // namespace PlayerLib
