#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class SamplePads;
struct PadSample;

/** The waveform of one pad's sample with its start and end markers, dragged with the mouse or typed in
    seconds through two accessible value fields. Every change goes through the model's trim.
    Thread: message */
class WaveEdit : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit WaveEdit(SamplePads& pads);
    ~WaveEdit() override;

    /** Shows another pad; the peaks are built again on the next paint. */
    void setPad(int padIndex);
    int getPad() const noexcept { return padIndex; }

    /** Called after every trim change made here. */
    std::function<void()> onChanged;

    /** Where a mouse x falls in the sample, 0..1: the waveform starts 2 px in and is width - 4 wide. */
    float fractionAt(float x) const noexcept;
    /** The value fields' set actions, in seconds; nothing for an empty pad. */
    void setStartSeconds(double seconds);
    void setEndSeconds(double seconds);
    double durationSeconds() const noexcept;

    /** The (min, max) pair of each column, brought up to date for the pad's sample and a column count. */
    const std::vector<std::pair<float, float>>& peaksFor(int columns);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    const PadSample* sample() const noexcept;
    void applyTrim(float start, float end);

    SamplePads& pads;
    int padIndex = 0;
    bool dragEnd = false;
    struct Peaks
    {
        juce::int64 serial = -1;
        int columns = 0;
        const PadSample* sample = nullptr;
        std::vector<std::pair<float, float>> values;
    } peaks;
    std::vector<std::unique_ptr<juce::Component>> proxies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveEdit)
};
