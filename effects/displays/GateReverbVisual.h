#pragma once

#include "effects/displays/Visual.h"

struct ParamInfo;

/** A repeatable pseudo-random value in [0, 1) for an index and a seed, so drawn bars stand still
    between repaints. Thread: any. */
float noiseHash(unsigned index, unsigned seed) noexcept;

/** A value that a display's handle drag asks for, snapped to the parameter's drag step (its own step
    of 1 or more, else 0.1 with Ctrl or on a range under 10, else 1) and limited to its range.
    Thread: any. */
float snapForDrag(const ParamInfo& info, float value, juce::ModifierKeys modifiers) noexcept;

/** The Gate Reverb's display ("Gate"): the gated tail against the decay it would have without the
    gate, the gate envelope with its hold and release handles to drag, the key meter with the threshold
    and whether the gate is open.
    Thread: message
*/
class GateReverbVisual : public Visual
{
public:
    explicit GateReverbVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    /** 1 over the hold handle, 2 over the release handle (it wins below the middle), else 0; in the
        geometry of the last paint. */
    int handleAt(juce::Point<float> p) const;

    juce::Rectangle<float> graphArea;
    float timeSpan = 0.7f, preDelay = 0.0f, hold = 0.25f;
    int dragTarget = 0;

private:
    float xOf(float seconds) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GateReverbVisual)
};

/** The level of the non-linear reverb's shape at a position 0..1 of its length: flat for 0 (Gated),
    falling to zero for 1 (Decaying), rising for 2 (Reverse) and any other index. Thread: any. */
float nonLinShape(int shape, float position) noexcept;

/** The Non-Lin Reverb's display ("Reflections"): the shape over its length, its reflections as bars
    whose number follows the density, and a stop line to drag that sets the length. Still.
    Thread: message
*/
class NonLinVisual : public Visual
{
public:
    explicit NonLinVisual(InsertEffect& effect);

    void paintContent(juce::Graphics& g, juce::Rectangle<float> area) override;
    bool isAnimated() const override { return false; }
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    /** True near the stop line, in the geometry of the last paint. */
    bool overLengthHandle(juce::Point<float> p) const;
    /** The number of reflection bars drawn for the current density. */
    int reflectionCount() const;

    juce::Rectangle<float> graphArea;
    float timeSpan = 0.3f, preDelay = 0.0f;
    bool dragging = false;

private:
    float xOf(float seconds) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NonLinVisual)
};
