#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The status bar's sample rate: the open device's rate in kilohertz ("48 kHz"), "--- kHz" without a
    device; a press with any button runs the click hook (the main window's rate menu).
    Thread: message
*/
class SampleRateIndicator : public juce::Component, public juce::SettableTooltipClient
{
public:
    SampleRateIndicator();

    /** Shows the rate when it differs by more than 0.5 Hz from the one shown; 0 or less: no device. */
    void setSampleRate(double rate);
    double getSampleRate() const noexcept { return shown; }
    /** The text painted now. */
    juce::String getText() const;

    std::function<void()> onClick;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    double shown = 0.0;
};
