/*
 * Filters the keyboard and mouse input of a JUCE combo box before the base class sees it, and lets
 * the owner replace the list with a pop-up of its own. An owner callback that returns true has
 * dealt with the request; false lets the standard behaviour go on. Clicks, Return and Space reach
 * the override through openFromOverride, while direct calls to showPopup ask it there. A
 * Control-drag is tracked by one flag from mouse down to mouse up, and during it the base class
 * gets no mouse events.
 */
#include "app/ArrowSafeComboBox.h"

ArrowSafeComboBox::ArrowSafeComboBox() = default;
ArrowSafeComboBox::~ArrowSafeComboBox() = default;

// Used by the mouse and key handlers when an override is set. If the override returns false, the
// list is opened from a posted message, after the current mouse or key event has been fully
// handled.
void ArrowSafeComboBox::openFromOverride()
{
    if (onPopupOverride && onPopupOverride())
        return;
    // The message can outlive the box, for example when the owner rebuilds its controls, so it
    // holds a SafePointer instead of this.
    juce::Component::SafePointer<ArrowSafeComboBox> safe(this);
    juce::MessageManager::callAsync(
        [safe]
        {
            // Conditions may have changed before the message runs: the box may be deleted, hidden,
            // or already showing its list from another request.
            if (safe != nullptr && safe->isShowing() && !safe->isPopupActive())
            {
                // The qualified call skips this class's showPopup, which would run the override a
                // second time.
                safe->juce::ComboBox::showPopup();
                safe->repaint();
            }
        });
}

// Covers callers that open the list through the virtual method, including the base class. Here a
// declining override leads to the standard list at once, not one message later.
void ArrowSafeComboBox::showPopup()
{
    if (onPopupOverride && onPopupOverride())
        return;
    juce::ComboBox::showPopup();
}

// Returning false lets JUCE offer the key to the parent components, so shortcuts of the
// surrounding window keep working; true consumes it. The order of the tests matters: blocked
// arrows first, then Left/Right, then the override, then the standard handling.
bool ArrowSafeComboBox::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    const bool left = code == juce::KeyPress::leftKey, right = code == juce::KeyPress::rightKey;

    // Comes before everything else, so with blockUpDown set the vertical arrows are left to the
    // parents whatever modifiers are held.
    if ((up || down) && blockUpDown)
        return false;
    if (left || right)
    {
        // Control with Left or Right changes the item even when leftRightChangesItem is off;
        // without Control the key is passed on.
        if (!mods.isCtrlDown() && !leftRightChangesItem)
            return false;
        // With nothing selected the index is -1, so Right selects item 0 while Left gives -2 and
        // changes nothing.
        const int index = getSelectedItemIndex() + (left ? -1 : 1);
        if (index >= 0 && index < getNumItems())
            setSelectedItemIndex(index, juce::sendNotificationSync);
        // Consumed even at the ends of the list. Left on item 0 gives -1, which is out of range,
        // but the key still does not travel on to the parents.
        return true;
    }
    const bool ret = code == juce::KeyPress::returnKey, space = code == juce::KeyPress::spaceKey;
    // With an override, Space opens the pop-up as Return does, and modifiers are not examined.
    // Without an override, Space falls through to the end and is not consumed.
    if ((ret || space) && onPopupOverride && isEnabled())
    {
        openFromOverride();
        return true;
    }
    if (up || down)
    {
        // Modified vertical arrows are kept from the base class, which would step the selection,
        // so they stay free for the parents.
        if (mods.isAnyModifierKeyDown())
            return false;
        return juce::ComboBox::keyPressed(key);
    }
    if (ret && !mods.isAnyModifierKeyDown())
    {
        // The virtual showPopup is called on purpose, so that a set override is asked here too.
        showPopup();
        return true;
    }
    return false;
}

// Tries the handlers in order of priority: Control-press, right click, override, standard box. The
// first one that accepts the press ends the handling.
void ArrowSafeComboBox::mouseDown(const juce::MouseEvent& e)
{
    // Control only takes over when the owner has set a handler for it; otherwise a Control-click
    // is treated like any other click.
    if (onCtrlMouseDown && e.mods.isCtrlDown() && !e.mods.isRightButtonDown())
    {
        // From here on the drag and release handlers go by this flag and not by the key, so
        // letting go of Control halfway does not break the gesture.
        ctrlDragging = true;
        onCtrlMouseDown(e);
        return;
    }
    // A right click that the owner declines continues below. With an override set it then does
    // nothing; without one it reaches the standard box.
    if (e.mods.isRightButtonDown() && onRightClick && onRightClick(e))
        return;
    // While an override is set the base class sees none of the press, drag or release, because its
    // own press handling would open the standard list.
    if (onPopupOverride)
    {
        if (isEnabled() && !e.mods.isRightButtonDown())
            openFromOverride();
        return;
    }
    juce::ComboBox::mouseDown(e);
}

// A Control-drag is swallowed even when no drag callback is set, so that the base class never
// receives a drag whose mouse down it did not see.
void ArrowSafeComboBox::mouseDrag(const juce::MouseEvent& e)
{
    if (ctrlDragging)
    {
        if (onCtrlMouseDrag)
            onCtrlMouseDrag(e);
        return;
    }
    if (onPopupOverride)
        return;
    juce::ComboBox::mouseDrag(e);
}

void ArrowSafeComboBox::mouseUp(const juce::MouseEvent& e)
{
    if (ctrlDragging)
    {
        // Cleared whether or not a release callback is set; otherwise later drags would still be
        // treated as part of this gesture.
        ctrlDragging = false;
        if (onCtrlMouseUp)
            onCtrlMouseUp(e);
        return;
    }
    if (onPopupOverride)
        return;
    juce::ComboBox::mouseUp(e);
}

// Enter and exit run the same callback, so the owner has to tell them apart from the event or from
// the state of the component.
void ArrowSafeComboBox::mouseEnter(const juce::MouseEvent& e)
{
    if (onHover)
        onHover(e);
}

void ArrowSafeComboBox::mouseExit(const juce::MouseEvent& e)
{
    if (onHover)
        onHover(e);
}

// Calls the Component version directly, skipping the one in ComboBox that can change the
// selection. The Component version hands the wheel to the parent, so a scrolling view around the
// box still scrolls.
void ArrowSafeComboBox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Component::mouseWheelMove(e, wheel);
}
