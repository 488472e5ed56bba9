#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/InsertEffect.h"
#include "effects/layouts/FaceControls.h"

#include <functional>
#include <memory>
#include <vector>

/** The front panel ("face") of one effect in a hardware style: skinned knobs with scale marks, captions and
    value texts, skinned buttons and one needle meter. It writes parameter values through the effect's one
    write path and brings every control back in line with the effect as each change of it is made from
    anywhere, by its watch on that path (`onChange` then runs too); its timer (started by its owner)
    moves the needle and runs the animation hook. It offers hooks for drawings under and over its own.
    Thread: message
*/
class FaceEditor : public juce::Component, public juce::Timer
{
public:
    struct Mark
    {
        float value = 0.0f;
        juce::String text;
    };

    struct KnobSpec
    {
        int param = 0;
        float cx = 0.0f, cy = 0.0f, size = 68.0f, ringR = 0.0f;
        int kind = Face::Knob::smooth;
        std::vector<Mark> marks;
        juce::String label;
        float labelY = 60.0f, fs = 11.0f;
        int showParam = -1, showValue = 0;
        float markGap = 7.0f, valueY = -1.0f;
    };

    struct ButtonSpec
    {
        int param = 0;
        int value = -1; ///< -1: a toggle between 0 and 1; otherwise the value the button selects
        int x = 0, y = 0, w = 60, h = 26;
        juce::String text, title, description;
        int kind = Face::Button::chip;
    };

    FaceEditor(InsertEffect& effect, int width, int height, juce::Colour top, juce::Colour bottom,
               juce::Colour ink, bool dark);
    ~FaceEditor() override;

    void addKnob(const KnobSpec& spec);
    void addButton(const ButtonSpec& spec);
    /** Places the one needle meter; both functions must be given. A second call moves and rewires it. */
    void addNeedleMeter(juce::Rectangle<int> bounds, std::function<Face::NeedleMeter::Face()> face,
                        std::function<float()> level);

    void updateKnobVisibility();
    void refreshValues();
    void refreshValueLabels(int param);

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** The automatic scale of a knob with a ring and at most three marks over a near-linear range. */
    static void makeAutoMarks(KnobSpec& spec, const ParamInfo& info, juce::Slider& knob);
    /** The text of an automatic mark at value x of a range. */
    static juce::String autoMarkText(double x, double min, double max);

    std::function<void(juce::Graphics&)> paintOver, paintUnder;
    std::function<void()> onTick;
    /** After the controls followed a change of the effect. */
    std::function<void()> onChange;

    InsertEffect& effect;
    int width, height;
    juce::Colour top, bottom, ink;
    bool dark;
    /** Declared before the controls it listens to, so it outlives them. */
    FaderMidi::ParamClicker learnClicker;
    juce::OwnedArray<Face::Knob> knobs;
    juce::OwnedArray<juce::Label> valueLabels;
    juce::OwnedArray<Face::Button> buttons;
    std::vector<KnobSpec> knobSpecs;
    std::vector<ButtonSpec> buttonSpecs;
    Face::NeedleMeter meter;
    std::function<Face::NeedleMeter::Face()> meterFace;
    std::function<float()> meterLevel;
    bool premium = false;
    bool slots = false;
    juce::Image texture;

private:
    bool knobShows(size_t i) const;
    void paintPremium(juce::Graphics& g);
    void paintPlain(juce::Graphics& g);
    void followEffect();

    /** Goes first of all: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FaceEditor)
};

/** Gives a label the look of a value text: centred, bold 12, passing clicks through, hidden from screen
    readers; dark text on a light face, light text otherwise. */
void styleValueLabel(juce::Label& label, bool onLight);
