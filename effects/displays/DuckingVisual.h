#pragma once

#include "effects/displays/Visual.h"

/** The Ducking effect's display ("Key and reduction"): the key level of the last seconds against the
    threshold, the reduction against the range, and a warning while the effect waits for the toolbar's
    Ducking button.
    Thread: message
*/
class DuckingVisual : public Visual
{
public:
    explicit DuckingVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The status text under the reduction: the warning or the live reduction with the range. */
    juce::String statusText() const;
    /** The number of history points drawn across a content width. */
    static int pointsFor(float width) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DuckingVisual)
};
