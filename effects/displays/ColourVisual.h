#pragma once

#include "effects/displays/Visual.h"

#include <array>

/** The transfer curve of the drive and colour effects ("Transfer"): Distortion, Saturator and Analog
    Warmer by the stored type id, from input -1 to +1, with the harmonics the curve adds to a sine.
    Still: it repaints when a parameter changes.
    Thread: message
*/
class ColourVisual : public Visual
{
public:
    ColourVisual(InsertEffect& effect, int typeId);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    bool isAnimated() const override { return false; }

    /** The curve's output for an input -1..1 from the current parameters. */
    float transfer(float x) const;
    /** The levels 0..1 of harmonics 2..8 that the curve adds to a sine of 0.7 peak. */
    std::array<float, 7> harmonicLevels() const;

    const int typeId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourVisual)
};
