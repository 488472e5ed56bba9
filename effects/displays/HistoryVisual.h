#pragma once

#include "effects/displays/Visual.h"

#include <vector>

/** The level history of the Gate ("Detector") and the Limiter ("Waveform"): the newest input and output
    peaks as mirrored envelopes, oldest at the left, with the gate threshold or the limiter ceiling as
    dashed lines and, for the gate, its open or closed state.
    Thread: message
*/
class HistoryVisual : public Visual
{
public:
    HistoryVisual(InsertEffect& effect, bool limiterMode);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The number of history points an area of the width shows: half its whole pixels, 40..1024. */
    static int pointCount(float areaWidth) noexcept;
    /** The drawn amplitude of a level: 0 at or below -99 dB (and for a NaN), else the linear level up to
        1.2. */
    static float amplitudeOf(float db) noexcept;
    /** The newest count points of history ring 0..3, oldest first. Reads the rings the audio thread
        writes through atomics only, so a point read while it is written is one block old, never torn. */
    static std::vector<float> newestPoints(const InsertEffect& effect, int ring, int count);

    const bool limiterMode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HistoryVisual)
};
