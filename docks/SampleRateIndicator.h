#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The status bar's sample rate: the open device's rate in kilohertz ("48 kHz", "44.1 kHz"), "--- kHz"
    without a device; a press with any button runs the click hook (the main window's rate menu).
    Thread: message
*/
class SampleRateIndicator : public juce::Component, public juce::SettableTooltipClient
{
public:
    SampleRateIndicator();

    /** Shows the rate when it differs by more than 0.5 Hz from the one shown; 0 or less: no device. */
    void setSampleRate(double rate);
    double getSampleRate() const noexcept { return sampleRate; }
    /** The text painted now. */
    juce::String getText() const;
    /** A rate's kilohertz figure: one decimal from 100 kHz up or off a whole kilohertz by 0.5 Hz or
        more, else at most six significant digits without trailing zeros. */
    static juce::String kiloHertz(double rate);

    std::function<void()> onClick;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    double sampleRate = 0.0;
};
