#pragma once

#include "effects/editors/CapKnob.h"
#include "effects/editors/Curve.h"
#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/HMeter.h"
#include "effects/editors/PanelPill.h"
#include "effects/framework/EffectAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class InsertEffect;
class StripGEffect;

/** The Channel Strip's editor: all fifty parameters at once in seven titled sections (input and
    filters, expander or gate, compressor, equaliser with its response curve, limiter and output, voice
    denoise, de-esser), the chips of the current processing order and five one-line meters. Controls
    write their parameter at once through the effect's write path; the editor's watch on that path brings
    every control back in line with the effect as any change is made, so presets, undo, learned MIDI and
    the effect's own moves show at once. A 33 ms timer ticks the meters. Pills and lamps answer a right
    click with the learn menu of their parameter, as the knobs do. The effect must outlive the editor.
    Thread: message
*/
class StripGEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int editorWidth = 720, editorHeight = 946;
    static constexpr int numSections = 7;
    /** Section indices. */
    enum SectionIndex
    {
        inputSection,
        expanderSection,
        compressorSection,
        eqSection,
        limiterSection,
        denoiseSection,
        deEsserSection
    };

    struct Placed
    {
        juce::Component* component;
        juce::Rectangle<int> area;
    };

    struct Section
    {
        juce::String title;
        juce::Rectangle<int> bounds;
        std::vector<Placed> children;
        int naturalHeight = 100;
        bool visible = true;
        /** The inner section of the processing order (0 denoise, 1 expander/gate, 2 EQ, 3 de-esser,
            4 compressor, 5 limiter); -1 for the input section. */
        int chainCode = -1;
    };

    struct PillRecord
    {
        PanelPill* pill;
        int paramIndex;
        int value;
    };

    struct LampRecord
    {
        LampButton* lamp;
        int paramIndex;
    };

    explicit StripGEditor(StripGEffect& effect);
    ~StripGEditor() override;

    /** Every control from the effect's current values, without writing back. */
    void refreshControls();
    /** Every control from the effect, and the word that the noise is learned when the learn just ended. */
    void followEffect();
    /** 1-based place of an inner section (by chain code) in the current processing order. */
    int chainPosition(int chainCode) const;
    /** The chip texts of the header, in order. */
    juce::StringArray chipTexts() const;

    /** The knob cell of a parameter, or null. */
    CapKnobCell* knobFor(int paramIndex) const;
    /** The pills of a parameter, in value order. */
    std::vector<PanelPill*> pillsFor(int paramIndex) const;
    /** The lamp of a parameter, or null. */
    LampButton* lampFor(int paramIndex) const;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    StripGEffect& effect;
    // Declared before every control it is attached to, so it is destroyed after them.
    FaderMidi::ParamClicker clicker;
    Curve curve;
    juce::OwnedArray<HMeter> meters;
    std::vector<Section> sections;
    juce::OwnedArray<CapKnobCell> knobs;
    juce::OwnedArray<PanelPill> pills;
    std::vector<PillRecord> pillRecords;
    juce::OwnedArray<LampButton> lamps;
    std::vector<LampRecord> lampRecords;
    juce::OwnedArray<juce::Label> bandLabels;
    juce::Rectangle<int> meterPanel;
    int curveChildIndex = -1;
    bool learnWasOn = false;
    /** Brings the controls in line with the effect as each change is made; declared after every control
        it refreshes, so it goes before them. */
    std::unique_ptr<EffectWatch> watch;

private:
    void addKnob(Section& section, int paramIndex, juce::Point<int> position);
    void addPills(Section& section, int paramIndex, juce::Rectangle<int> area,
                  const juce::StringArray& labels, bool vertical);
    void addLamp(Section& section, int paramIndex, juce::Rectangle<int> area, const juce::String& caption,
                 juce::Colour colour);
    void buildSections();
    void layOutSections();
    /** Stores a value through the one write path, clamped to the parameter's range. */
    void store(int paramIndex, double value);
    juce::String knobText(int paramIndex, double value) const;
    InsertEffect& fx() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripGEditor)
};

/** The Channel Strip's editor for the effect window; no editor for an effect of another class. */
juce::Component* createStripGEditor(InsertEffect& effect);
