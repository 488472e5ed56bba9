#include "docks/PadDockDivider.h"

#include "app/Theme.h"

namespace
{
void call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

void call(const std::function<void(int)>& hook, int value)
{
    if (hook)
        hook(value);
}
} // namespace

PadDockDivider::PadDockDivider()
{
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void PadDockDivider::paint(juce::Graphics& g)
{
    const bool lit = isMouseOverOrDragging() || hasKeyboardFocus(false);
    g.fillAll(Theme::topbarBg);
    g.setColour(Theme::textNormal.withAlpha(lit ? 0.6f : 0.25f));
    // Three grip dots in the middle; a folded bar shows an arrow towards where its dock opens.
    const float cx = getWidth() * 0.5f, cy = getHeight() * 0.5f;
    if (folded)
    {
        const float dir = panelOnLeft ? 1.0f : -1.0f;
        juce::Path arrow;
        arrow.addTriangle(cx - 3.0f * dir, cy - 5.0f, cx - 3.0f * dir, cy + 5.0f, cx + 3.0f * dir, cy);
        g.fillPath(arrow);
        return;
    }
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse(cx - 1.5f, cy + (float) i * 7.0f - 1.5f, 3.0f, 3.0f);
}

void PadDockDivider::mouseDown(const juce::MouseEvent&)
{
    moved = false;
    call(onDragStart);
}

void PadDockDivider::mouseDrag(const juce::MouseEvent& e)
{
    const int travel = e.getMouseDownX() - e.x;
    if (!moved && std::abs(travel) <= dragThreshold)
        return;
    moved = true;
    call(onDrag, travel);
}

void PadDockDivider::mouseUp(const juce::MouseEvent&)
{
    if (folded && !moved)
        call(onFoldToggle);
    call(onDragEnd);
    repaint();
}

void PadDockDivider::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!folded)
        call(onFoldToggle);
}

bool PadDockDivider::keyPressed(const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (folded)
    {
        const int opening = panelOnLeft ? juce::KeyPress::rightKey : juce::KeyPress::leftKey;
        if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey || code == opening)
        {
            call(onFoldToggle);
            return true;
        }
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        call(onDragStart);
        call(onStep, code == juce::KeyPress::leftKey ? stepSize : -stepSize);
        return true;
    }
    return false;
}
