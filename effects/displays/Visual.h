#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class InsertEffect;

/** The base of the per-effect displays that the generic effect editor shows beside or above its
    controls: a titled section frame around a dark content panel into which the concrete display draws
    its picture. A display reads its effect on its own 33 ms timer; the editor only owns it and sets its
    bounds. Parameters are read by name, so a display keeps working on an effect whose table grew, and
    shows its fallbacks on one that has other names.
    Thread: message
*/
class Visual : public juce::Component, public juce::Timer
{
public:
    /** Stores the effect (not owned; it outlives the display) and the caption, hides the picture from
        accessibility clients and starts the timer. */
    Visual(InsertEffect& effect, const juce::String& title);
    ~Visual() override;

    /** The section frame and the content panel, then the picture clipped to the panel. */
    void paint(juce::Graphics& g) override;
    /** Repaints when animated, else only when a parameter value changed; nothing while hidden. */
    void timerCallback() override;

    /** Draws the effect's picture into the content area (which may be empty). */
    virtual void paintContent(juce::Graphics& g, juce::Rectangle<float> area) = 0;
    /** True when the display shows something live and so repaints on every tick. */
    virtual bool isAnimated() const { return true; }

    /** The content rectangle the last paint computed. */
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    const juce::String& getTitle() const noexcept { return title; }
    InsertEffect& getEffect() const noexcept { return effect; }

    /** The content rectangle of a display of the given size: 10 px at the sides, 26 at the top (below
        the header), 8 at the bottom, never negative. */
    static juce::Rectangle<int> contentAreaFor(int width, int height) noexcept;

protected:
    /** The index of the first parameter of exactly this name; -1 when none. */
    int findParam(const juce::String& name) const;
    /** The value of the named parameter, or the fallback when the effect has none of that name. */
    float paramValue(const juce::String& name, float fallback) const;
    /** The label of the named choice parameter's current choice; empty when there is none. */
    juce::String choiceText(const juce::String& name) const;
    /** The accent colour of the effect's category: the colour of every display's main trace. */
    juce::Colour accentColour() const;
    /** A caption in the 9.5 plain font, inset 6 px at the sides and 3 at top and bottom. */
    static void drawLabel(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r,
                          juce::Justification justification, juce::Colour colour);
    /** The inner lines of a grid of the given columns and rows (no outer border). */
    static void drawGrid(juce::Graphics& g, juce::Rectangle<float> area, int columns, int rows);

    InsertEffect& effect;
    juce::String title;
    juce::Rectangle<int> contentArea;
    std::vector<float> paramCache;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Visual)
};

/** A new display for the effect's type, or null when the type has none. Thread: message. */
std::unique_ptr<Visual> createEffectVisual(InsertEffect& effect);
