#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/EffectKnob.h"

#include <functional>

/** The three controls of a face editor: a knob and a button that draw a built-in look by their kind unless
    their owner gives them a painter, and a needle meter with damped ballistics.
    Thread: message
*/
namespace Face
{
/** A parameter knob with four built-in looks: 0 bakelite, 1 silver, 2 smooth, 3 black. */
class Knob : public EffectKnob
{
public:
    Knob(const ParamInfo& param, int kind);
    ~Knob() override;

    void paint(juce::Graphics& g) override;

    /** Draws the knob instead of the built-in look: bounds and the pointer angle (-150..+150 degrees). */
    std::function<void(juce::Graphics&, juce::Rectangle<float>, float)> painter;
    int kind = 2;

    /** The pointer angle of the current value in degrees, -150 at the minimum and +150 at the maximum. */
    float pointerAngle();

    static constexpr int bakelite = 0, silver = 1, smooth = 2, black = 3;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};

/** A button with five built-in looks: 0 key, 1 chip, 2 lever, 3 toggle, 4 stack. */
class Button : public juce::Button
{
public:
    Button(const juce::String& name, int kind);
    ~Button() override;

    void paintButton(juce::Graphics& g, bool over, bool down) override;

    /** Draws the button instead of the built-in look: bounds, on, down, over and the button's text. */
    std::function<void(juce::Graphics&, juce::Rectangle<float>, bool, bool, bool, const juce::String&)>
        painter;
    int kind = 1;

    static constexpr int key = 0, chip = 1, lever = 2, toggle = 3, stack = 4;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Button)
};

/** A needle meter on a VU scale (-20..+3) or a gain-reduction scale (0..20 dB), at rest on the right. */
class NeedleMeter : public juce::Component
{
public:
    enum Face
    {
        gainReduction = 0,
        vu = 1
    };

    NeedleMeter();
    ~NeedleMeter() override;

    /** One step of 1/60 s toward the reading in dB; repaints. */
    void step(float readingDb);

    void paint(juce::Graphics& g) override;

    bool blackBezel = false;
    Face face = gainReduction;
    float position = 1.0f;
    float velocity = 0.0f;
    int stepCount = 0;
    int lastReading = -99;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NeedleMeter)
};
} // namespace Face
