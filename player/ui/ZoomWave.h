#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "player/Waveform.h"

namespace PlayerLib
{
/** The media window's waveform view: the song's waveform with the play head, or a hint while it has
    none. A click seeks. */
class ZoomWave : public juce::Component
{
public:
    ZoomWave() = default;
    ~ZoomWave() override = default;

    void setWaveform(Waveform newWaveform);
    void clear();
    /** Shows a text in place of a waveform until the next waveform arrives. */
    void showText(const juce::String& text);
    /** Back to the whole song. */
    void resetZoom();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    /** Called with the time in seconds that a click chose. */
    std::function<void(double)> onSeek;
    /** The play position in seconds; below 0 for none. */
    std::function<double()> positionSource;
    juce::String emptyText;
    /** Shown in place of `emptyText` while set. */
    juce::String messageText;
    Waveform waveform;
    bool hasWaveform = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZoomWave)
};
} // namespace PlayerLib
