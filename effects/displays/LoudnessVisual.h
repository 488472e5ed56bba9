#pragma once

#include "effects/displays/Visual.h"

/** The Loudness Target's display ("Loudness"): the short-term loudness in large figures, the gain the
    effect applies, a bar of the loudness against the target and the momentary loudness. Accessible:
    its description reads the loudness, the target and the gain.
    Thread: message
*/
class LoudnessVisual : public Visual
{
public:
    explicit LoudnessVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The bar's colour for a loudness against a target: red more than 3 LU over, yellow more than 1,
        else green. */
    static juce::Colour levelColour(float lufs, float target) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoudnessVisual)
};
