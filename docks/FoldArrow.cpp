/*
 * Draws the fold triangle, brighter under the mouse, and sends releases, press keys and the
 * accessibility handler to the one onClick callback.
 */
#include "docks/FoldArrow.h"

#include "app/Theme.h"
#include "docks/DockHeading.h"

namespace SideDocks
{
void FoldArrow::paint(juce::Graphics& g)
{
    g.setColour(isMouseOver() ? Theme::textNormal : Theme::textDim);
    g.fillPath(Heading::foldTriangle((float) getWidth() / 2.0f, (float) getHeight() / 2.0f, folded));
}

void FoldArrow::mouseUp(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu() && !Heading::wasDragged(e) && onClick)
        onClick();
}

bool FoldArrow::keyPressed(const juce::KeyPress& key)
{
    if (!Heading::isPressKey(key))
        return false;
    if (onClick)
        onClick();
    // The key counts as used even without a callback, so no parent gets it.
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> FoldArrow::createAccessibilityHandler()
{
    return Heading::buttonHandler(*this, onClick, nullptr);
}
} // namespace SideDocks
