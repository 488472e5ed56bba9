#include "app/FocusCaret.h"

FocusCaret::FocusCaret(juce::Component* keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner), owner(keyFocusOwner)
{
}

FocusCaret::~FocusCaret()
{
    blink.stopTimer();
}

bool FocusCaret::ownerFocused() const
{
    return owner == nullptr || owner->hasKeyboardFocus(false);
}

bool FocusCaret::shouldShow() const
{
    return ownerFocused() && (owner == nullptr || !owner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusCaret::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    // A caret that moves shows at once and blinks from there, as the framework's does. A focused editor
    // behind a modal window keeps blinking (hidden), so that it shows again as the window goes.
    if (ownerFocused())
        blink.startTimer(blinkMs);
    else
        blink.stopTimer();
    setVisible(shouldShow());
    setBounds(characterArea.withWidth(2));
}

void FocusCaret::step()
{
    if (!ownerFocused())
    {
        blink.stopTimer();
        setVisible(false);
        return;
    }
    setVisible(shouldShow() && !isVisible());
}
