#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A one-line meter: a short name at the left, a horizontal bar and the value at the right. As a level
    meter its green-yellow-red bar grows from the left with a peak-hold tick (held for 60 ticks, then
    falling 1 dB per tick); as a gain-reduction meter its amber bar grows from the right end toward
    the left. The bar falls at most 1 dB per tick; the value text is renewed every 4th tick. The owner
    calls `tick` from its timer (about every 33 ms); the meter reads its value through the source alone.
    Thread: message
*/
class HMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** source gives a level in dB, or the gain reduction in dB (zero or negative) in gain-reduction
        mode; it is called on every tick and must be set. */
    HMeter(const juce::String& name, const juce::String& description, std::function<float()> source,
           bool gainReductionMode);
    ~HMeter() override;

    /** One meter step; repaints only when the bar, the peak tick or the text changed. */
    void tick();

    /** The bar's share 0..1 of a shown value: the magnitude over 24 dB in gain-reduction mode, the
        meter scale of the level otherwise. */
    float fraction(float value) const noexcept;
    /** Where the bar is drawn: (36, 3, max(w - 92, 10), max(h - 6, 4)). */
    juce::Rectangle<int> barArea() const noexcept;
    /** The text at the right: "-6.0 dB" for a 6 dB reduction; the held peak ("-inf" when silent). */
    juce::String valueText() const;
    /** What a screen reader hears of the reading. */
    juce::String spokenValue() const;

    float shownValue() const noexcept { return shown; }
    float peakHold() const noexcept { return hold; }
    int barWidth() const noexcept { return barPixels; }
    int peakTickPosition() const noexcept { return peakPixels; }
    const juce::String& shownText() const noexcept { return text; }

    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Ticks between two renewals of the value text. */
    static constexpr int ticksPerText = 4;
    /** Ticks a level peak is held before it falls. */
    static constexpr int holdTicks = 60;

private:
    std::function<float()> source;
    const bool gainReduction;
    juce::String name;
    juce::String text;
    float shown = 0.0f;
    float hold = -60.0f;
    int holdCounter = 0;
    int barPixels = -1, peakPixels = -1;
    // Starts past the renewal count, so the first tick already writes the text.
    int textCounter = 8;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HMeter)
};
