#pragma once

#include "effects/displays/Visual.h"

/** The Reverb's tail over time ("Decay"): the pre-delay, the decay envelope, a ripple for damping and
    diffusion, and the mode. Still: it repaints when a parameter changes.
    Thread: message
*/
class ReverbVisual : public Visual
{
public:
    explicit ReverbVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    bool isAnimated() const override { return false; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReverbVisual)
};

/** The studio vocal reverb's decay time over frequency ("Decay per frequency"), shaped by the bass
    multiplier, the high damping, the crossover and the treble corner, beside three band tails.
    Still: it repaints when a parameter changes.
    Thread: message
*/
class StudioVerbVisual : public Visual
{
public:
    explicit StudioVerbVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    bool isAnimated() const override { return false; }

    /** The decay time in seconds at a frequency in Hz. */
    float decayAt(float hz) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StudioVerbVisual)
};
