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
    /** Compares every parameter and watched value with the last call's, value by value, and keeps the
        new ones: true when any differs (a NaN always does) or their count changed. */
    bool valuesChanged();

    /** Draws the effect's picture into the content area (which may be empty). */
    virtual void paintContent(juce::Graphics& g, juce::Rectangle<float> area) = 0;
    /** True when the display shows something live and so repaints on every tick. */
    virtual bool isAnimated() const { return true; }
    /** Values besides the parameters that a still display draws (the tempo, a live delay): the tick
        compares them one by one with those of the last tick, like the parameters, and repaints on a
        difference. The base watches nothing. */
    virtual void watchedValues(std::vector<float>& values) const { juce::ignoreUnused(values); }

    /** The content rectangle the last paint computed. */
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    const juce::String& getTitle() const noexcept { return title; }
    InsertEffect& getEffect() const noexcept { return effect; }

    /** A theme text colour as it is drawn on the displays' fixed dark panel: unchanged when it is light
        enough to read there, else with its brightness turned over, so a light theme's dark texts stay
        readable and keep their order of brightness. Thread: any. */
    static juce::Colour onPanel(juce::Colour themeColour) noexcept;

    /** Adds the point of the given index to a trace: the first starts the path, the others draw to it. */
    static void traceTo(juce::Path& path, int index, juce::Point<float> point);
    /** Strokes a trace with curved joints and rounded ends, the look of every display's main curve. */
    static void strokeTrace(juce::Graphics& g, const juce::Path& path, float width);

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
    /** One of the four live readings that the effect publishes for its display: 0 is the gain
        reduction, 1..3 the effect's own meters; 0 for any other index. */
    float liveMeter(int index) const noexcept;
    /** Writes a parameter, limited to its range, through the effects' one write path; nothing when the
        effect has no parameter of that name. */
    void writeParam(const juce::String& name, float value);
    /** Keeps the accessible description, replacing it only when the text changed. */
    void describe(const juce::String& text);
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
    std::vector<float> watched, watchedCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Visual)
};

/** A new display for the effect's type, or null when the type has none. Thread: message. */
std::unique_ptr<Visual> createEffectVisual(InsertEffect& effect);
