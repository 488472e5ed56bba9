#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class InsertEffect;

/** The bar levels and held peak of an effect's stereo output as the effect editors show them: bars rise
    at once and fall 1.5 dB per tick; the peak holds until it is reset.
    Thread: message
*/
struct OutputMeterState
{
    struct Changes
    {
        bool text = false;
        bool bars = false;
    };

    /** One 33 ms tick: takes the effect's output peak holds (putting 0 back) and moves the bars. */
    Changes tick(InsertEffect& effect);
    void resetPeak();
    /** The "OUT" box with its readout, bars and scale, in the area. */
    void paint(juce::Graphics& g, juce::Rectangle<int> area) const;

    /** "-inf" at or below -60 dB, else one decimal. */
    static juce::String peakTextFor(float db);
    /** The tick level in dB of a linear peak: -100 for 1e-5 and below. */
    static float peakToDb(float peak) noexcept;

    float levelDb[2] = {-100.0f, -100.0f};
    float peakDb = -100.0f;
    juce::String peakText = "-inf";
};

/** The small stereo output meter that effect editors place at their right edge: a section box "OUT"
    with two bars, a dB scale and a peak readout that a click resets. The effect must outlive the meter.
    Thread: message
*/
class OutLevelMeter : public juce::Component, private juce::Timer
{
public:
    explicit OutLevelMeter(InsertEffect& effect);
    ~OutLevelMeter() override;

    const OutputMeterState& state() const noexcept { return meter; }

    void timerCallback() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    void updateAccessibleTexts();

    InsertEffect& effect;
    OutputMeterState meter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OutLevelMeter)
};
