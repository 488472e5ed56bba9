#pragma once

#include "effects/displays/Visual.h"

/** The De-esser's band ("Band"): the detection band on a 20 Hz..20 kHz axis over a stylised voice
    spectrum, and the same spectrum with the live reduction cut into it at the band.
    Thread: message
*/
class DeEsserVisual : public Visual
{
public:
    explicit DeEsserVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The two curves' heights above the bottom at a frequency for a content height: the spectrum and
        the spectrum with the live reduction taken out. */
    std::pair<float, float> curveHeights(float hz, float height) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeEsserVisual)
};
