#pragma once

#include "effects/editors/ChainWheelFader.h"
#include "effects/editors/Eq32Curve.h"
#include "effects/editors/EqAnalyser.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class InsertEffect;

/** The hand-made editor of the EQ 32 (1048 x 511): a response graph with an optional analyser, 32 band
    faders, range, mode and channel choices, Q and output gain knobs, and the analyser and Flat tools.
    It writes the parameters through the effect's write path and follows every change of them from
    anywhere as it is made, by its watch on that path (a fader under the mouse is left to the mouse);
    a 50 ms timer runs the analyser. The effect must outlive it.
    Thread: message
*/
class Eq32Editor : public juce::Component, private juce::Timer
{
public:
    static constexpr int numBands = 32;
    static constexpr int editorWidth = 1048, editorHeight = 511;

    /** One band's fader: -12..+12 dB at first, titled with its centre frequency. */
    class BandSlider : public ChainWheelFader
    {
    public:
        explicit BandSlider(int band);
        const int band;
    };

    /** The response curve, the analyser trace and their grids. */
    class Graph : public juce::Component
    {
    public:
        Graph();
        void paint(juce::Graphics& g) override;

        float plotWidth() const noexcept;
        float plotHeight() const noexcept;
        float xOf(float hz) const noexcept;
        float freqAt(float x) const noexcept;
        float yOf(float db) const noexcept;

        float rangeDb = 12.0f;
        Eq32Curve curve;
        /** One value per two pixels, 0 at the plot's bottom and 1 at its top. */
        std::vector<float> spectrum;
    };

    struct BandStrip
    {
        explicit BandStrip(int band) : slider(band) {}
        BandSlider slider;
        juce::Label valueLabel, frequencyLabel;
    };

    explicit Eq32Editor(InsertEffect& effect);
    ~Eq32Editor() override;

    void refresh(bool repaintAll);
    void refreshGraph();
    void setBandText(int band, float gain);
    /** "0" for exactly 0, else one decimal with "+" above 0. */
    static juce::String bandText(float gain);
    /** The parameter a band's fader edits now. */
    int bandParam(int band) const noexcept;
    /** 6, 12 or 18. */
    float rangeDb() const noexcept;
    bool dualMono() const noexcept;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    Graph graph;
    juce::OwnedArray<BandStrip> strips;
    juce::OwnedArray<juce::TextButton> rangeButtons, modeButtons, channelButtons;
    juce::TextButton rtaButton, flatButton;
    juce::Label hintLabel;
    EffectKnob qKnob, outKnob;
    juce::Label qValue, qName, outValue, outName;
    int editedChannel = 0;

    inline static const juce::Rectangle<int> graphArea{4, 4, 1040, 150}, bandsArea{4, 157, 1040, 250},
        rangeArea{4, 410, 168, 97}, modeArea{175, 410, 300, 97}, qArea{478, 410, 112, 97},
        outArea{593, 410, 112, 97}, toolsArea{708, 410, 336, 97};

private:
    void setupKnob(EffectKnob& knob, juce::Label& value, juce::Label& name, const juce::String& text,
                   int param, juce::Rectangle<int> section);
    void setRange(int index);
    void flatten();
    void analyse();

    InsertEffect& effect;
    bool refreshing = false;
    EqAnalyser analyser{true};
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Eq32Editor)
};

/** The EQ 32 editor for an EQ 32, the generic editor for any other effect. Thread: message. */
juce::Component* createEq32Editor(InsertEffect& effect);
