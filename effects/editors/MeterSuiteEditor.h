#pragma once

#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "effects/framework/EffectAttachment.h"
#include "meters/MeterSuitePictures.h"
#include "meters/MeterSuiteView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The editor of the Meter Suite: a row of display settings over four parts the user folds and
    unfolds (loudness with its ten-minute history, level meters, spectrum with a spectrogram, stereo
    field). It reads the suite's meters 30 times a second and draws with the shared Meter Suite painters;
    its settings and its folding follow every change of the parameters from anywhere as it is made, by
    its watch on the suite's write path. Its height follows the folding, which lives in the suite's
    "Hidden parts". The suite must outlive it.
    Thread: message
*/
class MeterSuiteEditor : public juce::Component, private juce::Timer
{
public:
    /** A part's screen-reader stand-in; only the loudness area takes clicks. */
    class Area : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        void mouseUp(const juce::MouseEvent& e) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        std::function<void()> onClick;
    };

    /** Which right-click menu a position opens. */
    enum class Menu
    {
        spectrum,
        level,
        parts
    };

    explicit MeterSuiteEditor(MeterSuiteEffect& suite);
    ~MeterSuiteEditor() override;

    void syncControls();
    /** The settings and the folding from the parameters, after a change of them. */
    void followParameters();
    /** Stores the value limited to the parameter's range and repaints. */
    void setParam(int index, float value);
    int preferredHeight() const;
    void updateHeight();
    /** "C", "L 1.5 dB", "R 3.0 dB", or "-" for silence. */
    juce::String balanceText() const;
    Menu menuAt(juce::Point<int> position) const;
    bool isPartShown(int part) const;
    int partHeight(int part) const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void timerCallback() override;

    int hiddenCache = -1;
    std::array<juce::Rectangle<int>, 4> foldedBars, chips;
    juce::Image spectrogram;
    int tick = 0;

private:
    void setupToggle(juce::TextButton& button, const juce::String& text, int index,
                     const juce::String& tooltip);
    void restart();
    void flipPart(int part);
    void refreshDescriptions();
    int hiddenParts() const;
    float vuReference() const;

    MeterSuiteEffect& suite;

public:
    juce::TextButton vuButton{"VU"}, ledButton{"LED"};
    juce::ComboBox referenceBox;
    juce::TextButton slowToggle, pinToggle;
    Area loudnessArea, levelArea, spectrumArea, stereoArea;
    MeterSuiteView view;
    MeterSuitePictures pictures;
    MeterSuiteEffect::PeakLevels levels;
    std::vector<float> bands;
    std::vector<float> scopeLeft = std::vector<float>(1024, 0.0f),
                       scopeRight = std::vector<float>(1024, 0.0f);
    int scopeCount = 0;
    int descriptionTick = 0;

private:
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterSuiteEditor)
};

class InsertEffect;

/** The Meter Suite editor for a Meter Suite, the generic editor for any other effect. Thread: message. */
juce::Component* createMeterSuiteEditor(InsertEffect& effect);
