#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the media displays share: the process-wide waveform colour and the LCD-like panel and play mark
    they draw with. Thread: message. */
namespace PlayerLib
{
/** The colour every waveform display draws with; 0xff5b8fe0 until changed. */
juce::Colour& waveColour();
/** Counts every change of `waveColour`: a view rebuilds its image when it saw another count. */
int& waveColourGeneration();
/** Told of each new waveform colour: every main window open stores it in its settings, every waveform
    view repaints. */
class WaveColourListener
{
public:
    virtual ~WaveColourListener() = default;
    virtual void waveColourChanged(juce::Colour colour) = 0;
};

/** A listener must be removed before it goes. */
void addWaveColourListener(WaveColourListener* listener);
void removeWaveColourListener(WaveColourListener* listener);

/** Sets the colour opaque, counts the change and tells every listener. */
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
