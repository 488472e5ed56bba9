#pragma once

#include "effects/editors/ParamKnobCell.h"
#include "effects/framework/EffectAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class InsertEffect;
class MeterEffect;

/** The Meter's editor (819 x 278): loudness (integrated against the target, momentary, short-term,
    range, maxima, true peak and a two-minute history), the sample level of both channels with holds
    and RMS, a phase scope with the correlation, and the Target and Zoom knobs with RESET. It reads the
    effect's meters every 33 ms and keeps only display state of its own; the knobs follow every change
    of their parameters from anywhere as it is made, by the editor's watch on the effect's write path.
    The effect must outlive the editor.
    Thread: message
*/
class MeterEditor : public juce::Component, private juce::Timer
{
public:
    enum Param
    {
        resetParam,
        targetParam,
        zoomParam
    };

    static constexpr int editorWidth = 819, editorHeight = 278;
    static constexpr int historyLength = 480;

    explicit MeterEditor(MeterEffect& effect);
    ~MeterEditor() override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** The accessible summary of the loudness readings. */
    juce::String summaryText() const;
    /** The integrated reading's colour against the target. */
    static juce::Colour integratedColour(float integrated, float target);
    /** The true-peak reading's colour. */
    static juce::Colour truePeakColour(float truePeak);
    /** The correlation bar's colour. */
    static juce::Colour correlationColour(float correlation);
    /** "-inf" at or below -99, else one decimal. */
    static juce::String readingText(float value);

    MeterEffect& effect;
    juce::OwnedArray<ParamKnobCell> cells;
    juce::TextButton resetButton;
    static inline const juce::Rectangle<int> loudnessSection{4, 4, 262, 270}, levelSection{269, 4, 150, 270},
        scopeSection{422, 4, 250, 270}, controlSection{675, 4, 140, 270}, scopeArea{447, 22, 200, 200},
        correlationArea{447, 240, 200, 12};
    juce::Image scope;
    unsigned int lastRead = 0;
    float fallingDb[2] = {-100.0f, -100.0f}, holdDb[2] = {-100.0f, -100.0f}, maxDb[2] = {-100.0f, -100.0f};
    int holdCountdown[2] = {0, 0};
    float correlation = 0.0f;
    int tick = 0;
    std::vector<float> momentaryHistory, shortTermHistory;

private:
    void paintLoudness(juce::Graphics& g);
    void paintLevels(juce::Graphics& g);
    void paintScope(juce::Graphics& g);
    void drawRow(juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label,
                 const juce::String& value, juce::Colour colour);
    void plotHistory(juce::Graphics& g, juce::Rectangle<float> graph, const std::vector<float>& history,
                     juce::Colour colour, float thickness);
    static juce::ColourGradient levelGradient(juce::Rectangle<float> bar, float opacity);
    void drawScopeSamples();
    void pushHistory();

    /** Last, so it goes first: it refreshes the knobs above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterEditor)
};

/** A new Meter editor for an effect with the Meter's interface, else the generic editor. The caller
    owns the result. Thread: message */
juce::Component* createMeterEditor(InsertEffect& effect);
