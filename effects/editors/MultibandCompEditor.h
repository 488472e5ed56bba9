#pragma once

#include "effects/editors/ChainWheelFader.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class InsertEffect;

/** The four bands of the multiband compressor on a logarithmic 20 Hz .. 20 kHz axis, with draggable
    crossover lines; a click elsewhere selects the band under the pointer.
    Thread: message
*/
class MbGraph : public juce::Component
{
public:
    explicit MbGraph(InsertEffect& effect);

    /** x of a frequency, and its inverse, for the graph's current width. */
    float xOf(float hz) const noexcept;
    float freqAt(float x) const noexcept;
    /** The first crossover within 8 pixels of x, or -1. */
    int crossoverAt(float x) const noexcept;
    /** The label of a crossover frequency: "120 Hz", "3.00 kHz". */
    static juce::String frequencyText(float hz);

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    /** After a crossover drag changed a parameter. */
    std::function<void()> onChange;
    /** After a click selected a band. */
    std::function<void(int)> onBandSelected;
    int selectedBand = 0;

private:
    float edge(int i) const noexcept;

    InsertEffect& effect;
    int hoverCrossover = -1;
    int dragCrossover = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MbGraph)
};

/** The gain-reduction bar of the multiband compressor: follows a deeper reduction at once and recovers
    1.5 dB per 33 ms tick.
    Thread: message
*/
class GrMeter : public juce::Component, private juce::Timer
{
public:
    explicit GrMeter(InsertEffect& effect);
    ~GrMeter() override;

    void timerCallback() override;
    void paint(juce::Graphics& g) override;

    float displayedDb = 0.0f;

private:
    InsertEffect& effect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GrMeter)
};

/** A vertical band fader with its value and name labels, which sit on the editor above and below it. */
class VBandSlider : public ChainWheelFader
{
public:
    VBandSlider();

    juce::Label valueLabel, nameLabel;
    int paramIndex = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VBandSlider)
};

/** An effect knob with its value and name labels, which sit on the editor under it. */
class LabelledKnob : public EffectKnob
{
public:
    explicit LabelledKnob(const ParamInfo& param);

    juce::Label valueLabel, nameLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LabelledKnob)
};

/** The hand-made editor of the multiband compressor (760 x 460): the band graph, a band selector, five
    faders and SOLO for the selected band, the Mix and Output knobs, and the gain-reduction and output
    meters. The controls follow every change of the effect from anywhere as it is made, by a watch on its
    write path. The effect must outlive the editor.
    Thread: message
*/
class MultibandCompEditor : public juce::Component
{
public:
    static constexpr int numBands = 4;
    static constexpr int numFaders = 5;

    explicit MultibandCompEditor(InsertEffect& effect);
    ~MultibandCompEditor() override;

    /** Rebinds the faders and SOLO to the band's parameters. */
    void selectBand(int band);
    int selected() const noexcept { return selectedBand; }

    static juce::Colour bandColour(int band) noexcept;
    static juce::String bandName(int band);

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The selected band's faders and SOLO and the Mix and Output knobs from the parameters. */
    void refreshControls();

    MbGraph graph;
    GrMeter grMeter;
    OutLevelMeter outMeter;
    juce::TextButton prevButton{"<"}, nextButton{">"};
    juce::Label bandLabel;
    juce::TextButton soloButton;
    VBandSlider& fader(int k) noexcept { return *sliders[k]; }
    LabelledKnob& knob(int k) noexcept { return *knobs[k]; }

private:
    void addMixOutputKnobs();
    void refresh(juce::Slider& control, juce::Label& valueLabel, int paramIndex);

    InsertEffect& effect;
    int selectedBand = 0;
    juce::OwnedArray<VBandSlider> sliders;
    juce::OwnedArray<LabelledKnob> knobs;
    juce::Rectangle<int> outputSection;
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultibandCompEditor)
};
