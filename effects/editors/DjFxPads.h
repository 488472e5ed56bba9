#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class InsertEffect;

/** One pad of the DJ FX editor: the effect it switches and the parameters its cell and the touch pad
    edit. A parameter the pad does not have is -1. */
struct DjFxPadRow
{
    const char* name;
    int onParam;
    int beatParam;
    int amountParam;
    int choiceParam;
    std::array<float, 3> choiceValues;
    std::array<const char*, 3> choiceLabels;
    const char* choiceTipPrefix;
    const char* description;
};

inline constexpr int djFxPadCount = 10;
extern const DjFxPadRow djFxPadRows[djFxPadCount];

/** The choice indices of a beat-value parameter from the longest note ("64 bars") to the shortest
    ("1/128"). */
inline constexpr int beatValueCount = 17;
inline constexpr int beatValueOrder[beatValueCount] = {16, 15, 14, 13, 12, 11, 10, 0, 1,
                                                       2,  3,  4,  5,  6,  7,  8,  9};

/** The choice index a beat-value parameter holds: rounded half up and clamped to the list. */
int beatChoiceOf(float value) noexcept;
/** The place of the value in beatValueOrder; 7 ("1/2") for one that is not there. */
int beatValuePosition(float value) noexcept;
/** The choice text of a beat-value parameter's value. */
juce::String beatValueText(const InsertEffect& effect, int param);

/** A pad that switches one effect of the DJ FX: in Hold mode a mouse press switches it on and the
    release off, in Latch mode (and from the keyboard or a screen reader in either) a click toggles it.
    The shown state follows the parameter, which the editor sets.
    Thread: message
*/
class FxPad : public juce::TextButton
{
public:
    FxPad(InsertEffect& effect, int onParam, const juce::String& name);

    /** Switches the effect on or off, announces it and tells onEngage. */
    void engage(bool on);
    bool isHoldMode() const noexcept;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    std::function<void()> onEngage;
    std::function<void()> onPress;

private:
    InsertEffect& effect;
    int onParam;
    bool pressEngaged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FxPad)
};

/** The XY field of the selected pad: left to right the beat value from "64 bars" to "1/128", bottom to
    top the amount 0..100 %. In Hold mode touching it also plays the pad's effect.
    Thread: message
*/
class TouchPad : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TouchPad(InsertEffect& effect);

    /** Sets the row's beat value and amount from a point in the pad (10 px margins). */
    void applyPosition(juce::Point<float> p);
    /** The thumb centre of the current values in the area. */
    juce::Point<float> thumbPosition(juce::Rectangle<float> area) const;
    /** The accessible description follows the values; repaints. */
    void refresh();
    /** "1/8  70 %": the beat value and the amount the row has. */
    juce::String valueText() const;
    bool isTouched() const noexcept { return mouseIsDown; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void paint(juce::Graphics& g) override;

    int padIndex = 0;
    std::function<void()> onChange;

private:
    const DjFxPadRow& row() const noexcept;
    void changed();

    InsertEffect& effect;
    bool mouseIsDown = false;
    bool engagedByTouch = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TouchPad)
};

/** A component that paints through a callback, in its local bounds. */
class Painted : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint(juce::Graphics& g) override;

    std::function<void(juce::Graphics&, juce::Rectangle<float>)> paintFn;
};
