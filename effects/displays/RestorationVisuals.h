#pragma once

#include "effects/displays/Visual.h"

/** The Hum Remover's display ("Notch comb"): the notches on the mains frequency and its harmonics on a
    30 Hz..1 kHz axis. Thread: message */
class HumVisual : public Visual
{
public:
    explicit HumVisual(InsertEffect& effect);
    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

    /** The mains frequency drawn: the effect's, or 60 Hz until it knows one. */
    float mainsHz() const noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HumVisual)
};

/** The de-plosive and de-click display ("Working"): the plosive reduction as a bar and the number of
    repaired clicks. Thread: message */
class CleanupVisual : public Visual
{
public:
    explicit CleanupVisual(InsertEffect& effect);
    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CleanupVisual)
};

/** The Feedback Killer's display ("Notches"): its three newest notches on an 80 Hz..10 kHz axis and
    the number of active notches. Accessible: its description lists the notches.
    Thread: message */
class FeedbackVisual : public Visual
{
public:
    explicit FeedbackVisual(InsertEffect& effect);
    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FeedbackVisual)
};
