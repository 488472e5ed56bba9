#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** What the media displays share: the process-wide waveform colour and the LCD-like panel and play mark
    they draw with. Thread: message. */
namespace PlayerLib
{
/** The colour every waveform display draws with; 0xff5b8fe0 until changed. */
juce::Colour& waveColour();
/** Counts every change of `waveColour`: a view rebuilds its image when it saw another count. */
int& waveColourGeneration();
/** Called with each new colour (the main window stores it); empty until filled. */
std::function<void(juce::Colour)>& waveColourHook();
/** Sets the colour opaque, counts the change and tells the hook. */
void setWaveColour(juce::Colour colour);

constexpr juce::uint32 defaultWaveColour = 0xff5b8fe0;

namespace Lcd
{
/** The dark, slightly lit panel behind a waveform, with its centre and quarter lines. */
void paintPanel(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);
/** The green triangle that marks the playing song, centred on the point. */
void drawPlayMark(juce::Graphics& g, juce::Point<float> centre);
/** The waveform colour menu: a picker, or back to the default colour. */
void showColourMenu(juce::Component& component);
} // namespace Lcd
} // namespace PlayerLib
