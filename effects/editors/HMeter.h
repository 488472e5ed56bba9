#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A one-line meter: a short name at the left, a bar in the middle and the value at the right. As a
    gain-reduction meter its amber bar grows from the right end; as a level meter a green-to-red bar
    grows from the left with a peak-hold tick. It reads its value through the source on every tick. Its
    texts take the theme's colours unless they would vanish on its dark well (light themes).
    Thread: message
*/
class HMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    HMeter(juce::String name, juce::String description, std::function<float()> source, bool gainReduction);

    /** One meter step; the owner calls it about every 33 ms. */
    void tick();

    /** Bar fraction 0..1 of a shown value. */
    float fraction(float value) const noexcept;
    /** The bar rectangle in the meter's coordinates. */
    juce::Rectangle<int> barArea() const noexcept;
    const juce::String& valueText() const noexcept { return text; }
    juce::String spokenValue() const;

    float shownValue() const noexcept { return shown; }
    float peakHold() const noexcept { return hold; }
    int barWidth() const noexcept { return barPixels; }
    int peakTick() const noexcept { return peakPixels; }

    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    std::function<float()> source;
    bool gainReductionMode;
    juce::String name;
    juce::String text;
    float shown = 0.0f;
    float hold = -60.0f;
    int holdCount = 0;
    int barPixels = -1, peakPixels = -1;
    int textCount = 8;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HMeter)
};
