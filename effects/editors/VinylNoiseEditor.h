#pragma once

#include "effects/editors/ElapsedClock.h"
#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/KnobBank.h"
#include "effects/editors/PillGroup.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertEffect;

/** The Vinyl Noise editor (760 x 393): a record that turns at the chosen speed with its speed pills,
    the crackle, surface, hum, wear and output knobs in titled boxes, the hum-frequency pills, the
    "Noise only" button and the output meter. The record turns by the time that passed on a 33 ms
    timer; the controls follow every change of the effect from anywhere as it is made, by a watch on its
    write path. The effect must outlive the editor.
    Thread: message
*/
class VinylNoiseEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int editorWidth = 760, editorHeight = 393;
    static inline const juce::Rectangle<int> recordBox{10, 10, 230, 236}, crackleBox{250, 10, 500, 100},
        surfaceBox{250, 118, 232, 128}, humBox{490, 118, 260, 128}, wornBox{10, 256, 266, 128},
        outputBox{284, 256, 362, 128};

    explicit VinylNoiseEditor(InsertEffect& effect);
    ~VinylNoiseEditor() override;

    /** Knobs, pills and the "Noise only" button from the parameters. */
    void refresh();
    /** Revolutions per minute of the Speed choice: 33 1/3, 45 or 78. */
    double revolutionsPerMinute() const;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    float rotation() const noexcept { return angle; }

    InsertEffect& effect;
    KnobBank knobs;
    juce::Colour accent;
    OutLevelMeter meter;
    // Declared before the controls it listens to, so it is destroyed after them.
    FaderMidi::ParamClicker clicker;
    juce::OwnedArray<PillGroup> pillGroups;
    juce::TextButton noiseOnlyButton;
    ElapsedClock clock;

private:
    void addPills(int paramIndex, const juce::StringArray& choices, juce::Rectangle<int> bounds,
                  const juce::String& caption);
    void paintRecord(juce::Graphics& g);

    float angle = 0.0f;

    /** Last, so it goes first: it refreshes the controls above as each change of the effect is made. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VinylNoiseEditor)
};

/** The Vinyl Noise editor for a Vinyl Noise, the generic editor for any other effect. Thread: message */
juce::Component* createVinylNoiseEditor(InsertEffect& effect);
