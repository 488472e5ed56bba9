#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The text caret of the program's editors. It shows and blinks as the framework's own does while its
    editor has the keyboard focus, but it keeps no blink timer running for an editor without the focus:
    the framework's ticks there only to find it has nothing to show, and a mixer's every strip holds an
    editor, so a resting window paid for a few hundred empty timer calls a second. The editor places
    its caret again whenever it gains or loses the focus, which starts or stops the blinking.
    Thread: message
*/
class FocusCaret : public juce::CaretComponent
{
public:
    /** The framework's blink half-period. */
    static constexpr int blinkMs = 380;

    /** Without an owner the caret is always shown and blinks, as the framework's is. */
    explicit FocusCaret(juce::Component* keyFocusOwner);
    ~FocusCaret() override;

    void setCaretPosition(const juce::Rectangle<int>& characterArea) override;

    /** True while the blink timer runs: only while the owner has the keyboard focus. */
    bool isBlinking() const noexcept { return blink.isTimerRunning(); }

private:
    struct Blink : juce::Timer
    {
        explicit Blink(FocusCaret& c) : caret(c) {}
        void timerCallback() override { caret.step(); }
        FocusCaret& caret;
    };

    bool ownerFocused() const;
    bool shouldShow() const;
    void step();

    juce::Component* owner;
    Blink blink{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FocusCaret)
};
