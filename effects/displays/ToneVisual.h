#pragma once

#include "effects/displays/Visual.h"

#include <vector>

/** The Test Tone's waveform ("Wave") with its frequency and level. Still: it repaints when a parameter
    changes; the noise pictures are the same on every repaint.
    Thread: message
*/
class ToneVisual : public Visual
{
public:
    explicit ToneVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    bool isAnimated() const override { return false; }

    /** The 261 wave values drawn across the display for a wave label, -1..1. */
    static std::vector<float> waveValues(const juce::String& wave);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ToneVisual)
};

/** The Sample Delay's left and right delays ("Delay") as bars, in samples and in ms at 48 kHz, and its
    channel mode. Still, but it also repaints when the live delays change. Accessible: its description
    reads both delays.
    Thread: message
*/
class SampleDelayVisual : public Visual
{
public:
    explicit SampleDelayVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    bool isAnimated() const override { return false; }
    void watchedValues(std::vector<float>& values) const override;

private:
    void paintRow(juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label, float samples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleDelayVisual)
};
