#pragma once

#include "effects/editors/DjFxPads.h"
#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/KnobBank.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectFader.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertEffect;

/** The hand-made editor of the DJ FX (760 x 528): the sweep filter with its curve and resonance, the
    touch pad of the selected pad, ten pad cells with their beat values, choices and amount bars, the
    HOLD / LATCH switch, the Mix knob and output meter, and the tempo with four beat lamps. It writes the
    effect's parameters through the effect's write path and follows every change of them from anywhere
    as it is made, by its watch on that path; a 33 ms timer lights the beat lamps. The effect must
    outlive the editor.
    Thread: message
*/
class DjFxEditor : public juce::Component, private juce::Timer
{
public:
    struct PadCell
    {
        PadCell(InsertEffect& effect, int row);

        juce::Rectangle<int> bounds;
        FxPad pad;
        juce::TextButton previous{"<"}, next{">"}, value;
        juce::OwnedArray<juce::TextButton> choices;
        EffectFader amount;
    };

    explicit DjFxEditor(InsertEffect& effect);
    ~DjFxEditor() override;

    /** Makes the pad the touch pad's. */
    void selectPad(int n);
    /** Moves the pad's beat value one step toward "1/128" (+1) or "64 bars" (-1). */
    void stepBeatValue(int n, int delta);
    /** The list of beat values under the pad's value button. */
    void showNoteMenu(int n);
    void refreshPads();
    void refreshAll();

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    static inline const juce::Rectangle<int> tempoBox{550, 10, 200, 28}, filterSection{10, 44, 370, 210},
        touchSection{388, 44, 362, 210}, mixSection{620, 262, 66, 256};

    EffectKnob& filter() noexcept { return filterKnob; }
    juce::Label& filterValue() noexcept { return filterLabel; }
    Painted& filterCurve() noexcept { return curve; }
    TouchPad& touch() noexcept { return touchPad; }
    OutLevelMeter& meter() noexcept { return outMeter; }
    KnobBank& knobs() noexcept { return knobBank; }
    juce::TextButton& modeButton(int i) noexcept { return *modeButtons[i]; }
    PadCell& cell(int n) noexcept { return *cells[n]; }
    const FaderMidi::ParamClicker& learnClicks() const noexcept { return clicker; }
    int litBeat() const noexcept { return currentBeat; }

private:
    void paintCurve(juce::Graphics& g, juce::Rectangle<float> area);
    void styleButton(juce::Button& b);
    /** The curve tells a screen reader the cutoff and resonance it draws. */
    void describeCurve();

    InsertEffect& effect;
    KnobBank knobBank;
    juce::Colour accent;
    EffectKnob filterKnob;
    juce::Label filterLabel;
    Painted curve;
    TouchPad touchPad;
    OutLevelMeter outMeter;
    FaderMidi::ParamClicker clicker;
    juce::OwnedArray<juce::TextButton> modeButtons;
    juce::OwnedArray<PadCell> cells;
    int currentBeat = -1;
    int tickCount = 0;
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DjFxEditor)
};

/** The cutoff the filter knob's value selects: "OFF", "LP 2.0 kHz", "HP 120 Hz". */
juce::String filterValueText(double value);

/** The DJ FX editor for an effect. Thread: message */
juce::Component* createDjFxEditor(InsertEffect& effect);
