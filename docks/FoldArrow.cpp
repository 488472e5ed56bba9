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
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> FoldArrow::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    actions.addAction(juce::AccessibilityActionType::press,
                      [this]
                      {
                          if (onClick)
                              onClick();
                      });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::button,
                                                        std::move(actions));
}
} // namespace SideDocks
