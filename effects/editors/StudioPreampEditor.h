#pragma once

#include "effects/editors/GoldControls.h"
#include "effects/framework/EffectAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class InsertEffect;

/** How the faceplate looks for one preamp model. */
struct PreampModelLook
{
    juce::uint32 panelColour;
    juce::uint32 accentColour;
    const char* title;
    const char* description;
};

/** The needle meter of the level entering the preamp stage, in dBu, with a red zone from the model's
    clip level up. Rises quickly, falls slowly and never reads below -30 dBu.
    Thread: message
*/
class StageNeedle : public juce::Component, public juce::SettableTooltipClient
{
public:
    StageNeedle();

    /** Moves the shown level towards v (0.6 of the way up, 0.15 down); repaints only for a visible move. */
    void setLevel(float dbu);
    /** -30 dBu at -52 degrees, +40 dBu at +52, 0 degrees straight up; in radians. */
    static float angleFor(float dbu) noexcept;

    void paint(juce::Graphics& g) override;

    float redThreshold = 27.0f;
    float shown = -30.0f;
    juce::Colour needleColour{0x00000000};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StageNeedle)
};

/** The faceplate editor of the Studio Preamp (900 x 480) in the colours of the chosen model: gain,
    high-pass, mix and output knobs, model and calibration rows, pad, phase and auto-level toggles and
    the stage needle. It follows every change of the effect from anywhere as it is made, by its watch on
    the effect's write path; its timer moves the needle. The effect must outlive the editor.
    Thread: message
*/
class StudioPreampEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int editorWidth = 900, editorHeight = 480;

    explicit StudioPreampEditor(InsertEffect& effect);
    ~StudioPreampEditor() override;

    /** Brings every control, the gain range and the needle's zone in line with the parameters. */
    void refresh();
    /** The model whose look and gain range apply: the rounded Model parameter within 0..2. */
    int currentModel() const noexcept;
    static const PreampModelLook& look(int model) noexcept;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    goldui::Knob gainKnob, highPassKnob, mixKnob, outputKnob;
    goldui::ChoiceButtons modelRow, calibrationRow;
    juce::TextButton padButton, phaseButton, autoLevelButton;
    StageNeedle needle;

    /** One printed number of a knob scale, at its value. */
    struct Mark
    {
        float value;
        juce::String text;
    };
    /** The Gain scale of a model: every 10 dB, and its ends where they fall between. */
    static std::vector<Mark> gainMarks(int model);

private:
    void drawScale(juce::Graphics& g, float cx, float cy, float size, float min, float max,
                   const std::vector<Mark>& marks) const;

    InsertEffect& effect;
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StudioPreampEditor)
};

/** A new faceplate editor for a Studio Preamp. Thread: message. */
juce::Component* createStudioPreampEditor(InsertEffect& effect);
