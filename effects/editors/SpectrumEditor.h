#pragma once

#include "effects/framework/EffectAttachment.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class InsertEffect;
class SpectrumEffect;

/** The Spectrum's editor (966 x 358): a real-time analyser of the effect's newest samples, a windowed
    FFT of 4096, 8192 or 16384 points smoothed with the chosen decay and tilted by the chosen slope,
    drawn as a curve or as 31 third-octave bands on 20 Hz..20 kHz, with holds, four colour schemes and a
    frequency, note and level readout under the mouse. The choice buttons under the graph step their
    parameter (right-click steps back) and follow every change of the parameters from anywhere as it is
    made, by the editor's watch on the effect's write path, so presets, undo and learned MIDI show at
    once. All analysis runs here on the message thread every 33 ms.
    The effect must outlive the editor.
    Thread: message
*/
class SpectrumEditor : public juce::Component, private juce::Timer
{
public:
    enum Param
    {
        sourceParam,
        resParam,
        modeParam,
        decayParam,
        slopeParam,
        rangeParam,
        holdParam,
        choiceParamCount = holdParam
    };

    /** A button that acts on a right press at once, as a click with that press's modifier keys; other
        presses click on release as usual. */
    class RightPressButton : public juce::TextButton
    {
    public:
        void mouseDown(const juce::MouseEvent& e) override;
    };

    /** A button that steps one choice parameter: a click the next choice, a right-click the one before. */
    class ChoiceButton : public RightPressButton
    {
    public:
        ChoiceButton(InsertEffect& effect, int paramIndex, std::function<void()> onChange);
        ~ChoiceButton() override;

        void clicked(const juce::ModifierKeys& modifiers) override;
        /** "NAME: choice" for the parameter's value. */
        void updateText();

        InsertEffect& effect;
        const int paramIndex;
        juce::StringArray choices;
        std::function<void()> onChange;
    };

    /** A button that calls `onStep` with +1 on a click and -1 on a right-click. */
    class StepButton : public RightPressButton
    {
    public:
        StepButton();
        ~StepButton() override;

        void clicked(const juce::ModifierKeys& modifiers) override;

        std::function<void(int)> onStep;
    };

    static constexpr int editorWidth = 966, editorHeight = 358;
    static constexpr int numBands = 31;
    static constexpr float floorDb = -200.0f;
    static inline const juce::Rectangle<int> graph{42, 6, 920, 300};

    explicit SpectrumEditor(SpectrumEffect& effect);
    ~SpectrumEditor() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** Empties the holds and the displayed spectrum and makes the next tick build the analyser anew. */
    void resetDisplay();
    /** 60, 90 or 120. */
    float rangeDb() const;
    juce::ColourGradient curveFill(float opacity) const;
    /** The readout under the mouse at a graph column x: frequency, note and level. */
    juce::String readoutText(int x) const;
    /** The centre frequencies of the third-octave bands. */
    static const std::array<float, numBands>& bandCentres();

    float xOf(float frequency) const;
    float yOf(float level) const;

    SpectrumEffect& effect;
    juce::OwnedArray<ChoiceButton> choiceButtons;
    juce::TextButton holdToggle, clearButton;
    StepButton colourButton;
    int hoverX = -1;
    bool bandsMode = false;
    std::unique_ptr<juce::dsp::FFT> fft;
    int size = 0;
    std::vector<float> window, work, input, smoothed, curve, curveHold;
    std::array<float, numBands> bandLevel{}, bandHold{};

private:
    void updateColourText();
    void followParameters();
    float slopeDb() const;

    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrumEditor)
};

/** A new Spectrum editor for an effect with the Spectrum's interface, else the generic editor. The caller
    owns the result. Thread: message */
juce::Component* createSpectrumEditor(InsertEffect& effect);
