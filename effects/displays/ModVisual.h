#pragma once

#include "effects/displays/Visual.h"

/** The display of the modulation effects: the Chorus's voices ("Voices"), the moving response of the
    Phaser and the Flanger ("Sweep"), and two cycles of the Tremolo's and the Auto Pan's LFO with a dot
    that travels at the LFO rate ("LFO", "Position"). Free or synced to the mixer tempo by "Sync".
    Thread: message
*/
class ModVisual : public Visual
{
public:
    ModVisual(InsertEffect& effect, int typeId);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The LFO rate in Hz: "Rate", or the "Note" length at the mixer tempo when "Sync" is "Tempo". */
    double lfoRateHz() const;
    /** The LFO shape of that label at a position in cycles: -1..1. Thread: any. */
    static float lfoShape(const juce::String& shape, double position) noexcept;

    const int typeId;

    /** The time in seconds the moving pictures are drawn at; the system clock unless a test holds it. */
    double clockSeconds() const;
    /** Holds the picture at a time (a negative time follows the clock again). */
    void holdClock(double seconds) noexcept { heldClock = seconds; }

private:
    void paintChorus(juce::Graphics& g, juce::Rectangle<float> area);
    void paintSweep(juce::Graphics& g, juce::Rectangle<float> area, double phase);
    void paintLfo(juce::Graphics& g, juce::Rectangle<float> area, double phase);

    double heldClock = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModVisual)
};
