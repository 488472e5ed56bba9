#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/displays/Visual.h"
#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/framework/ui/KeySearch.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/OutLevelMeter.h"
#include "effects/framework/ui/WidthFittedEditor.h"

#include <memory>
#include <vector>

/** The editor of every effect without a hand-made one, built from nothing but its parameter table: one
    control per parameter, consecutive parameters of one group in a titled section, the effect's display
    beside or above them, a gain-reduction and an output meter. Each control is bound to its parameter
    by an `EffectAttachment`: it writes the user's edits through the write path (a knob's drag as one
    gesture) and shows every change from anywhere (automation, presets, undo, other editors) as it is
    made. The 33 ms timer keeps only the meters, the key-source lists and the effect's buffers. The
    effect must outlive the editor.
    Thread: message
*/
class GenericEffectEditor : public juce::Component, public WidthFittedEditor, private juce::Timer
{
public:
    enum Kind
    {
        knobKind = 0,
        toggleKind = 1,
        cycleKind = 2,
        keySourceKind = 3,
        pillsKind = 4
    };

    /** The controls of one parameter; only those of its kind are shown. */
    struct ParamKnob
    {
        explicit ParamKnob(const ParamInfo& info) : knob(info) {}

        EffectKnob knob;
        juce::TextButton button;
        KeySearch::Combo combo;
        KeySearch::AddButton extraButton;
        std::vector<KeyOption> lastKeyList;
        juce::String comboSignature;
        juce::OwnedArray<juce::Button> pills;
        bool pictures = false;
        juce::Label valueLabel;
        juce::Label nameLabel;
        int kind = knobKind;
        std::unique_ptr<EffectAttachment> attachment;
    };

    /** Consecutive parameters that share a group string. */
    struct Section
    {
        juce::String name;
        int first = 0;
        int count = 0;
        juce::Rectangle<int> bounds;
        int width = 0;
    };

    /** Where the sections, the display and the meters go at one width. */
    struct Plan
    {
        int grW = 0;
        bool visualOnTop = false;
        int visualWidth = 0;
        int rowWidth = 0;
        int rows = 1;
        std::vector<int> sectionRow;
        int height = 0;
    };

    explicit GenericEffectEditor(InsertEffect& effect);
    ~GenericEffectEditor() override;

    /** The kind of control the parameter gets in an effect of the type. */
    static int kindOf(int typeId, const ParamInfo& info);

    /** The layout plan for sections of the given preferred widths. */
    static Plan planFor(const std::vector<int>& sectionWidths, bool hasDisplay, int grMeterCount, int width);

    /** The height the layout needs at the width. */
    int heightForWidth(int width) const override;

    int cellWidth(int index) const;
    /** One timer tick: housekeeping, key-source refresh and meters. */
    void tick();
    /** Shows every parameter's stored value again. */
    void syncControls();
    void updateEnablement();

    InsertEffect& getEffect() noexcept { return effect; }
    ParamKnob& control(int index) noexcept { return *knobs[(size_t) index]; }
    int numControls() const noexcept { return (int) knobs.size(); }
    const std::vector<Section>& getSections() const noexcept { return sections; }
    Visual* getDisplay() const noexcept { return display.get(); }
    juce::Rectangle<int> getGrArea() const noexcept { return grArea; }
    juce::Rectangle<int> getOutArea() const noexcept { return outArea; }
    float shownGainReduction(int meter) const noexcept { return shownGr[meter]; }
    const OutputMeterState& outputMeter() const noexcept { return out; }

    /** Fills the combo of a key-source parameter; full fetches the effect's whole source list. */
    void fillKeyCombo(ParamKnob& knob, int index, bool full);
    void updateExtraButton(ParamKnob& knob);

    void resized() override;
    void paint(juce::Graphics& g) override;
    /** A theme chosen while the editor is open: the colours its labels and buttons hold follow it. */
    void lookAndFeelChanged() override;
    void mouseDown(const juce::MouseEvent& e) override;

    /** The shared 256 x 256 background texture, made on first use. */
    static const juce::Image& noiseTile();

private:
    void timerCallback() override { tick(); }
    void buildControls(int index);
    void setUpKeySource(ParamKnob& knob, int index);
    void setUpPills(ParamKnob& knob, int index);
    void layoutSections();
    void refreshButton(ParamKnob& knob, int index);
    void syncPills(ParamKnob& knob, int index);
    /** Shows the parameter's stored value in its control; true when the control changed. */
    bool showParam(int index);
    void storeParam(int index, double value);
    void tickMeters();
    void paintGainReduction(juce::Graphics& g) const;
    std::vector<int> sectionWidths() const;

    std::unique_ptr<Visual> display;
    InsertEffect& effect;
    FaderMidi::ParamClicker clicker;
    std::vector<std::unique_ptr<ParamKnob>> knobs;
    std::vector<Section> sections;
    bool grShown = false;
    int grMeterCount = 0;
    juce::Rectangle<int> grArea, outArea;
    float shownGr[2] = {0.0f, 0.0f};
    int tickCount = 0;
    OutputMeterState out;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GenericEffectEditor)
};
