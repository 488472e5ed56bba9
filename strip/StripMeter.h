#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "strip/ChannelStrip.h"

/** The moving part of a strip's level meter: the peak number and the two bars, on the fader's scale.
    It lies in the strip's parent over the meter bed, so a meter refresh repaints only these few
    pixels. It takes no clicks and is not seen by screen readers. Thread: message */
class ChannelStrip::MeterOverlay : public juce::Component
{
public:
    explicit MeterOverlay(ChannelStrip& owner);
    ~MeterOverlay() override;

    void paint(juce::Graphics& g) override;

    ChannelStrip& strip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterOverlay)
};
