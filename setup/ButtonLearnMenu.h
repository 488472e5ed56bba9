#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CommandRegistry;

/** The "MIDI" learn menu of one learn target on a button: a right press on the button opens it at the
    mouse, and a learn it starts outlines the button. Listens to the button while it lives, so it goes
    before the button does.
    Thread: message */
class ButtonLearnMenu : public juce::MouseListener
{
public:
    ButtonLearnMenu(CommandRegistry& registry, juce::Button& button, juce::String target);
    ~ButtonLearnMenu() override;

    const juce::String& target() const noexcept { return targetId; }
    void mouseDown(const juce::MouseEvent& e) override;

private:
    CommandRegistry& registry;
    juce::Button& button;
    juce::String targetId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonLearnMenu)
};
