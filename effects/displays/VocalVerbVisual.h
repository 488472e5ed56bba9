#pragma once

#include "effects/displays/Visual.h"

#include <array>

/** The Vocal Reverb's display ("Voice and tail"): the recent voice level as scrolling bars, the tail it
    leaves with the ducked part drawn faintly, and a band meter whose high bands sink with the live
    de-essing. It keeps its own history: each paint records one voice level and one ducking gain.
    Thread: message
*/
class VocalVerbVisual : public Visual
{
public:
    explicit VocalVerbVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    static constexpr int ringSize = 256;
    std::array<float, ringSize> voiceRing{};
    std::array<float, ringSize> duckRing{};
    int ringWrite = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VocalVerbVisual)
};
