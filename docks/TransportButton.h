#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace RetroUi
{
/** A toolbar key of the retrospective recorder that draws its transport symbol. The lit Record key
    blinks every 500 ms; the lit Play key turns green. A right click can have an action of its own.
    Thread: message
*/
class TransportButton : public juce::Button, private juce::Timer
{
public:
    enum Kind
    {
        record = 0,
        play = 1,
        stop = 2,
        rewind = 3,
        forward = 4
    };

    TransportButton(int kind, const juce::String& name);
    ~TransportButton() override;

    /** Runs instead of the normal press when the right button goes down. */
    std::function<void()> onRightClick;

    const int kind;

    static constexpr int blinkMs = 500;

    /** Lights or dims the key; the Record key blinks while lit. The same state again changes nothing. */
    void setActive(bool active);
    bool isLit() const noexcept { return lit; }
    bool isBlinkOn() const noexcept { return blinkOn; }
    bool isBlinking() const noexcept { return isTimerRunning(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void timerCallback() override;

    bool lit = false, blinkOn = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransportButton)
};
} // namespace RetroUi
