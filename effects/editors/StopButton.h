#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InsertEffect;

/** The Tape Stop's "STOP" button. With "Trigger" on Hold the sound stops while the button is held down;
    otherwise a click switches "Stop" on or off. Each change goes through the one write path, is told to
    a screen reader and calls `onChange`. The effect must outlive the button.
    Thread: message
*/
class StopButton : public juce::TextButton
{
public:
    explicit StopButton(InsertEffect& effect);
    ~StopButton() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    std::function<void()> onChange;

protected:
    void clicked() override;

private:
    bool holdMode() const;
    void store(bool on);

    InsertEffect& effect;
    bool heldDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StopButton)
};

/** The name of the Tape Stop's motor state: 1 "Stopping", 2 "Stopped", 3 and 4 "Starting", any other
    "Running". Thread: any */
const char* tapeStateName(int state) noexcept;
