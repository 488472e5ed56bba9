#pragma once

#include "effects/editors/ParamKnobCell.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertEffect;

/** The Tempo Detector's editor (715 x 123): the detected tempo with its state, an onset lamp and the
    confidence; knobs for the searched range and the sensitivity; APPLY, FOLLOW/ONCE, the octave choice
    and RE-DETECT, which only set the effect's parameters (the effect itself writes the mixer tempo);
    the output meter. Its knobs and buttons follow every change of the parameters from anywhere as it is
    made, by its watch on the effect's write path; a 33 ms timer reads the detected tempo, the onsets and
    the confidence. The effect must outlive the editor.
    Thread: message
*/
class TempoDetectEditor : public juce::Component, private juce::Timer
{
public:
    enum Param
    {
        applyParam,
        modeParam,
        minParam,
        maxParam,
        sensParam,
        octaveParam,
        resetParam,
        paramCount
    };

    static constexpr int editorWidth = 715, editorHeight = 123;

    explicit TempoDetectEditor(InsertEffect& effect);
    ~TempoDetectEditor() override;

    /** Brings the buttons in line with the parameters. */
    void refresh();

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** The accessible reading: the tempo with its state, or that there is none yet. */
    juce::String readingText() const;
    /** The confidence bar's colour for a confidence. */
    static juce::Colour confidenceColour(float confidence);

    InsertEffect& effect;
    int tick = 0;
    OutLevelMeter meter;
    juce::OwnedArray<ParamKnobCell> cells;
    juce::TextButton applyButton, modeButton, redetectButton;
    juce::OwnedArray<juce::TextButton> octaveButtons;

    static inline const juce::Rectangle<int> detectedArea{4, 4, 190, 115}, rangeArea{197, 4, 236, 115},
        controlArea{436, 4, 200, 115}, meterArea{639, 4, 72, 115};

    float lastOnsets = 0.0f;
    /** The onset lamp's brightness, 0..1: 1 at an onset, falling 0.2 a tick. */
    float beatPulse = 0.0f;

private:
    float tempo() const;
    float confidence() const;
    bool locked() const;

    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TempoDetectEditor)
};
