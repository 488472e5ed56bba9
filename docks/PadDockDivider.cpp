#include "docks/PadDockDivider.h"

#include "app/Theme.h"

PadDockDivider::PadDockDivider() : DragHandle(Axis::horizontal, -1, stepSize)
{
    clickSlop = deadZone = dragThreshold;
    onDoubleClick = [this]
    {
        if (!folded && onClick)
            onClick();
    };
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

bool PadDockDivider::keyPressed(const juce::KeyPress& key)
{
    // A step is a drag of its own: the dock's width is taken afresh before it.
    const int code = key.getKeyCode();
    const bool opens = folded && code == openingKey();
    if (!key.getModifiers().isAnyModifierKeyDown() && !opens &&
        (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && onDragStart)
        onDragStart();
    return DragHandle::keyPressed(key);
}
