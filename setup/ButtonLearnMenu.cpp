/*
 * Opens the learn menu for one target on a right press, by listening to the button from
 * construction to destruction.
 */
#include "setup/ButtonLearnMenu.h"

#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"

ButtonLearnMenu::ButtonLearnMenu(CommandRegistry& commands, juce::Button& learnButton, juce::String target)
    : registry(commands), button(learnButton), targetId(std::move(target))
{
    // False leaves out presses on the button's child components.
    button.addMouseListener(this, false);
}

ButtonLearnMenu::~ButtonLearnMenu()
{
    button.removeMouseListener(this);
}

void ButtonLearnMenu::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && e.eventComponent == &button)
        FaderMidi::showMenuAtMouse(registry, targetId, FaderMidi::learnOutlineFor(button));
}
