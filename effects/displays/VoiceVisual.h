#pragma once

#include "effects/displays/Visual.h"

/** The Voice Changer's pad ("Pitch / Formant pad"): pitch shift across, formant shift up, each -12..+12
    semitones; a click or a drag sets both, in whole semitones or, with Ctrl, in tenths.
    Thread: message
*/
class VoiceVisual : public Visual
{
public:
    explicit VoiceVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    /** Sets pitch and formant from a point of the pad drawn last; nothing before the first paint. */
    void setFromMouse(juce::Point<int> position, juce::ModifierKeys modifiers);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VoiceVisual)
};
