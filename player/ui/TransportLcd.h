#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace RecorderUi
{
/** The media window's transport display: the time, the song and the recording source. */
class TransportLcd : public juce::Component, public juce::SettableTooltipClient
{
public:
    TransportLcd();
    ~TransportLcd() override = default;

    /** Repaints only when a text changed. */
    void setTexts(const juce::String& time, const juce::String& song, const juce::String& source);
    void paint(juce::Graphics& g) override;

    juce::String timeText{"0:00"}, songText, sourceText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransportLcd)
};

/** The player's stereo level meter. */
class StereoMeter : public juce::Component
{
public:
    StereoMeter() = default;
    ~StereoMeter() override = default;

    /** Linear peaks; repaints when they changed. */
    void setLevels(float left, float right);
    void paint(juce::Graphics& g) override;

    float levels[2] = {0.0f, 0.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StereoMeter)
};
} // namespace RecorderUi
