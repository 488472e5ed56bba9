#pragma once

#include "effects/editors/BiquadMagnitude.h"
#include "effects/framework/EqSectionDesign.h"

#include <juce_gui_basics/juce_gui_basics.h>

class StripGEffect;

/** The Channel Strip editor's equaliser response: the low cut, the six bands and the high cut of the
    strip's inner EQ, summed and drawn over 20 Hz .. 20 kHz on a log axis, -18 .. +18 dB, on a dark field
    with a faint grid. Reads the EQ through the effect each paint. Ignores the mouse and is hidden from
    screen readers.
    Thread: message
*/
class Curve : public juce::Component
{
public:
    /** Responses are drawn as they are at this rate, whatever the device runs at. */
    static constexpr double drawRate = 48000.0;
    static constexpr int numStages = EqLayout::numSections;

    explicit Curve(StripGEffect& effect);

    /** Fills the 14 stages (0-3 low cut, 4-9 bands, 10-13 high cut) from the inner EQ's parameters; every
        stage is first the inactive identity. */
    void computeStages(double sampleRate, EqStage* stages) const;
    /** The sum of the active stages' magnitudes in dB at the frequency. */
    static double responseDb(const EqStage* stages, double frequency, double sampleRate) noexcept;

    float xForFrequency(double frequency) const noexcept;
    double frequencyAtX(float x) const noexcept;
    float eqParam(int index) const noexcept;

    void paint(juce::Graphics& g) override;

private:
    StripGEffect& effect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Curve)
};
