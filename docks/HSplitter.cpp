/*
 * Sets up a DragHandle that moves up and down, and paints it as a plain grip bar or, while
 * collapsed, as an upward triangle between two short bars.
 */
#include "docks/HSplitter.h"

#include "app/Lang.h"
#include "app/Theme.h"

namespace SideDocks
{
HSplitter::HSplitter() : DragHandle(Axis::vertical, 1, keyStep)
{
    // The base's member takes the value of the constant that hides it here.
    DragHandle::clickSlop = clickSlop;
    onDoubleClick = [this]
    {
        // Folding uses the same callback as opening, so the owner must tell the two apart by
        // collapsed.
        if (!collapsed && onClick)
            onClick();
    };
    setTitle(Lang::tr("Meter height"));
    setDescription(Lang::tr("Drag up or down, or use the Up and Down arrow keys, to share the height between "
                            "the panel and the meters"));
    setTooltip(Lang::tr("Drag to share the height between the panel and the meters"));
}

void HSplitter::paint(juce::Graphics& g)
{
    g.setColour(hasKeyboardFocus(false) ? Theme::selection.brighter(0.6f)
                                        : Theme::sectionBorder.brighter(0.3f));
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    if (!collapsed)
    {
        g.fillRoundedRectangle(cx - 23.0f, cy - 1.5f, 46.0f, 3.0f, 1.5f);
        return;
    }
    juce::Path up;
    up.addTriangle(cx - 6.0f, cy + 3.0f, cx + 6.0f, cy + 3.0f, cx, cy - 3.0f);
    g.fillPath(up);
    g.fillRoundedRectangle(cx - 40.0f, cy - 1.0f, 24.0f, 2.0f, 1.0f);
    g.fillRoundedRectangle(cx + 16.0f, cy - 1.0f, 24.0f, 2.0f, 1.0f);
}

} // namespace SideDocks
