#pragma once

#include "effects/editors/EnvCurveView.h"
#include "effects/editors/KeySourceBox.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EnvShaperEffect;
class InsertEffect;

/** The Envelope Shaper's editor (780 x 520): the curve view with its tools, snap, preset curves, edit
    menu and zoom; the trigger choice; the timing and key knobs; the key source and the output meter.
    Its controls and curve follow every change of the effect from anywhere as it is made, by its watch
    on the effect's write path, except the changes a control is itself making: a curve being drawn or
    written is not loaded back into the view. A 33 ms timer moves the playhead, and every tenth tick
    brings the key source's names in line with the mixer's channels.
    Thread: message
*/
class EnvShaperEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int editorWidth = 780, editorHeight = 520;
    enum ButtonIndex
    {
        tempoButton,
        keyButton,
        firstToolButton,
        snapButton = firstToolButton + 5,
        editButton,
        zoomInButton,
        zoomOutButton,
        numButtons
    };

    /** A knob with its value and name captions, remembering its parameter. */
    struct Knob
    {
        explicit Knob(const ParamInfo& info) : knob(info) {}
        EffectKnob knob;
        juce::Label valueLabel, nameLabel;
        int paramIndex = -1;
    };

    explicit EnvShaperEditor(EnvShaperEffect& effect);
    ~EnvShaperEditor() override;

    void refresh();
    void updateSnapButton();
    void showEditMenu();
    /** What an edit-menu item does to the curve (ids as in the menu). */
    void applyEditChoice(int id);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    juce::TextButton& button(int i) noexcept { return *buttons[i]; }
    Knob& knobFor(int paramIndex) noexcept;

    CurveView view;
    OutLevelMeter meter;
    KeySourceBox keySource;
    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<juce::TextButton> presetButtons;
    juce::OwnedArray<juce::TextButton> buttons;
    int snapIndex = 3;

    inline static const juce::Rectangle<int> curveArea{10, 10, 760, 314}, timingArea{10, 334, 440, 176},
        keyArea{458, 334, 232, 176}, meterArea{698, 334, 72, 176};

private:
    void addKnob(int paramIndex, juce::Rectangle<int> area);
    void announce(const juce::String& text);

    EnvShaperEffect& effect;
    int tickCount = 0;
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EnvShaperEditor)
};

/** The Envelope Shaper editor for an Envelope Shaper, the generic editor for any other effect.
    Thread: message */
juce::Component* createEnvShaperEditor(InsertEffect& effect);
