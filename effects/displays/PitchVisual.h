#pragma once

#include "effects/displays/Visual.h"

/** The name of the nearest note to a MIDI note number with fraction: "C4" for 60, "A4" for 69.
    Thread: any. */
juce::String nearestNoteName(float midiNote);

/** The Pitch Corrector's display ("Detected note"): the detected note, its distance in cents from the
    note it is corrected to, a cents meter, the key and chord followed, and the twelve pitch classes
    with the scale, the chord tones and the target. Accessible: its description reads the note.
    Thread: message
*/
class PitchVisual : public Visual
{
public:
    explicit PitchVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The chord line's chord part: the chord, "Chord: -", or that there is no key source. */
    juce::String chordText() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PitchVisual)
};
