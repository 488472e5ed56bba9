/*
 * Turns mouse and key events into the hook calls of a grip. A press fixes the origin and later
 * moves are measured from it, so each report is the whole travel, not the change since the last
 * one. Two flags, set anew by each press, decide what its moves and release may still do.
 */
#include "app/DragHandle.h"

#include <cstdlib>
#include <utility>

DragHandle::DragHandle(Axis a, int s, int step) : axis(a), sign(s), keyStep(step)
{
    setWantsKeyboardFocus(true);
    setMouseCursor(axis == Axis::vertical ? juce::MouseCursor::UpDownResizeCursor
                                          : juce::MouseCursor::LeftRightResizeCursor);
}

int DragHandle::along(const juce::MouseEvent& e) const
{
    return axis == Axis::vertical ? e.getScreenY() : e.getScreenX();
}

void DragHandle::mouseDown(const juce::MouseEvent& e)
{
    moved = false;
    resetting = e.mods.isAltDown() && onReset != nullptr;
    if (resetting)
    {
        onReset();
        return;
    }
    pressAt = along(e);
    if (onDragStart)
        onDragStart();
}

void DragHandle::mouseDrag(const juce::MouseEvent& e)
{
    if (resetting)
        return;
    const int travel = along(e) - pressAt;
    // Stays set until the next press, so a drag that returns to its start is still reported, down
    // to a travel of 0.
    if (std::abs(travel) > clickSlop)
        moved = true;
    if (!moved && (isFolded() || (deadZone > 0 && std::abs(travel) <= deadZone)))
        return;
    // With sign -1, a press at 300 and the pointer now at 280 report -20 * -1 = 20.
    if (onDrag)
        onDrag(travel * sign);
}

void DragHandle::mouseUp(const juce::MouseEvent&)
{
    // A reset press started no drag, so its release must neither click nor end one.
    if (std::exchange(resetting, false))
        return;
    if (isFolded() && !moved && onClick)
        onClick();
    if (onDragEnd)
        onDragEnd();
    repaint();
}

void DragHandle::mouseDoubleClick(const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

bool DragHandle::keyPressed(const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (isFolded() && (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey ||
                       (openingKey() != 0 && code == openingKey())))
    {
        if (onClick)
            onClick();
        return true;
    }
    const bool vertical = axis == Axis::vertical;
    const int back = vertical ? juce::KeyPress::upKey : juce::KeyPress::leftKey;
    const int forth = vertical ? juce::KeyPress::downKey : juce::KeyPress::rightKey;
    if (code != back && code != forth)
        return false;
    // With keyStep 8 and sign -1, Up or Left reports 8.
    if (onStep)
        onStep((code == back ? -keyStep : keyStep) * sign);
    return true;
}
