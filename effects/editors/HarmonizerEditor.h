#pragma once

#include "app/ArrowSafeComboBox.h"
#include "effects/editors/KeySourceBox.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/OutLevelMeter.h"
#include "effects/time-pitch-colour/HarmonizerEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class InsertEffect;

/** The Harmonizer's editor (983 x 433). It shows what the effect hears: the sung note with its
    deviation in cents on a tuning bar, the latency, the key in use (set or detected, with its
    confidence), the detected chord with a pitch-class profile, and the note each harmony voice sings.
    It sets every parameter: the voice range and gate, how the harmony is formed (scale steps, chord
    tones or fixed intervals), the key and scale, the chord source, the voice count and each voice's
    interval, level, pan, mute and solo, the tone of the voices and the dry and harmony levels. Every
    write goes through the one write path, and the controls follow every change of the effect from
    anywhere as it is made, by a watch on that path. Every 33 ms it reads the voices' notes and the
    detected chord. The effect must outlive the editor.
    Thread: message
*/
class HarmonizerEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int editorWidth = 983, editorHeight = 433;
    static constexpr int timerMs = 33;

    /** An effect knob whose tooltip is its own help text when it has one. */
    class Knob : public EffectKnob
    {
    public:
        using EffectKnob::EffectKnob;
        juce::String getTooltip() override { return help.isNotEmpty() ? help : EffectKnob::getTooltip(); }
        juce::String help;
    };

    /** A knob with its value text and, for named cells, its upper-case name below. */
    struct KnobCell
    {
        explicit KnobCell(const ParamInfo& info) : knob(info) {}
        Knob knob;
        juce::Label value, name;
        int paramIndex = -1;
    };

    /** One harmony voice: its name, interval with the "-" and "+" buttons and its hint, the note it sings,
        mute and solo, and its level and pan knobs (cells owned by the editor's cell list). */
    struct VoiceRow
    {
        juce::Label name, interval, hint, note;
        juce::TextButton down{"-"}, up{"+"}, mute{"M"}, solo{"S"};
        KnobCell* level = nullptr;
        KnobCell* pan = nullptr;
    };

    explicit HarmonizerEditor(HarmonizerEffect& effect);
    ~HarmonizerEditor() override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** Sets every control from the parameters without writing any of them back. */
    void refreshControls();

    /** The value text of a knob: "Off" for Dry and Harmony at the bottom, else the parameter's text. */
    juce::String valueText(int paramIndex, double value) const;

    // What the painted readouts show, from the editor's last copy of the effect's state.
    juce::String pitchText() const;
    juce::String centsText() const;
    juce::String latencyText() const;
    juce::String keyLine() const;
    juce::String chordText() const;
    /** The tuning-bar marker's centre x, or none without a pitch. */
    std::optional<float> markerX() const;
    bool markerInTune() const;

    const HarmonizerEffect::Snapshot& shownState() const noexcept { return state; }
    KnobCell* cellFor(int paramIndex) const;

    // Layout, in the editor's own coordinates.
    static inline const juce::Rectangle<int> inputSection{4, 4, 150, 325}, harmonySection{157, 4, 332, 325},
        voicesSection{492, 4, 420, 325}, meterArea{915, 4, 64, 325}, pitchBox{12, 24, 134, 64},
        latencyLine{12, 118, 134, 14}, keyLineArea{165, 74, 316, 18}, chordBox{165, 94, 222, 50},
        chordSourceTitle{165, 150, 222, 12}, chordSourceArea{165, 162, 222, 24}, countTitle{500, 24, 70, 22},
        toneSection{4, 332, 318, 97}, outputSection{325, 332, 132, 97};

    HarmonizerEffect& effect;
    HarmonizerEffect::Snapshot state;
    OutLevelMeter meter;
    KeySourceBox chordSource;
    juce::OwnedArray<KnobCell> cells;
    juce::TextButton rangeButtons[3], modeButtons[3], manualButton, autoButton, countButtons[4];
    ArrowSafeComboBox keyBox, scaleBox;
    VoiceRow rows[4];

private:
    void buildInput();
    void buildHarmony();
    void buildVoices();
    KnobCell* addKnob(int paramIndex, juce::Rectangle<int> area, bool showName);
    void updateIntervalTexts();
    void keyOrScaleChosen();
    /** Fills the box with the parameter's choices (ids from 1); a choice stores its index. */
    void initCombo(juce::ComboBox& box, int paramIndex, const char* title, juce::Rectangle<int> bounds);
    void addChoiceButton(juce::TextButton& button, const juce::String& caption, const juce::String& help,
                         juce::Rectangle<int> bounds, int paramIndex, float value);
    void write(int paramIndex, float value);
    float param(int index) const;
    int voiceCount() const;
    void announceKeyManual();
    void updateReadingDescription();

    int readingTicks = 0;

    /** Last, so it goes first: it refreshes the controls above as each change of the effect is made. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HarmonizerEditor)
};

/** "C4" for MIDI note 60, "C-1" for 0, "--" for a negative number. */
juce::String noteName(int midiNote);

/** The Harmonizer editor for an effect with the Harmonizer's interface, the generic editor for any
    other. Thread: message */
juce::Component* createHarmonizerEditor(InsertEffect& effect);
