#pragma once

#include "effects/displays/Visual.h"

/** The length of a note name ("1/4", "1/8T", "1/16.", "4/1") in quarter-note beats: numerator times
    four over the denominator (a name without "/" is its number times four), two thirds of that for a
    triplet ("T") and half as long again for a dotted note ("."). Thread: any. */
double noteBeats(const juce::String& note);

/** The taps of the Delay ("Taps"): the dry bar and the first seven echoes, falling with the feedback,
    each captioned with its time, and the stereo mode. Still: it repaints when a parameter or the tempo
    changes, so the tap times of a tempo-synced delay follow the mixer tempo at once.
    Thread: message
*/
class DelayVisual : public Visual
{
public:
    explicit DelayVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    bool isAnimated() const override { return false; }
    void watchedValues(std::vector<float>& values) const override;

    /** The delay time in ms that the effect plays now: "Time", or the note at the mixer tempo. */
    double delayMs() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayVisual)
};
