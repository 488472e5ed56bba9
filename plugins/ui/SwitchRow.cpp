/*
 * Draws a menu row with a tick and runs its action on a click without closing the menu. The row
 * stores no state: each paint asks the test function, so a repaint after the action is enough to
 * show the new setting.
 */
#include "plugins/ui/SwitchRow.h"

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

// The false turns off automatic triggering, so the menu does not treat a click as a choice and
// close; mouseUp handles it instead.
SwitchRow::SwitchRow(const juce::String& rowText, std::function<bool()> onTest, std::function<void()> action)
    : juce::PopupMenu::CustomComponent(false), text(rowText), isOn(std::move(onTest)),
      onClick(std::move(action))
{
    setTitle(text);
}

void SwitchRow::getIdealSize(int& idealWidth, int& idealHeight)
{
    const int height = TessaroLookAndFeel::bigMenuItemHeight();
    const auto font = getLookAndFeel().getPopupMenuFont();
    // The 56 covers the 44 that paint takes off the width, plus 12 to spare.
    idealWidth = (int) std::ceil(font.getStringWidthFloat(text)) + 56;
    idealHeight = height;
}

void SwitchRow::paint(juce::Graphics& g)
{
    if (isItemHighlighted())
    {
        g.setColour(Theme::buttonHover);
        g.fillAll();
    }
    if (on())
    {
        const auto tick = getLookAndFeel().getTickShape(1.0f);
        const juce::Rectangle<float> box(8.0f, (float) (getHeight() - 14) / 2.0f, 16.0f, 14.0f);
        g.setColour(isItemHighlighted() ? Theme::textBright : Theme::textNormal);
        g.fillPath(tick, tick.getTransformToScaleToFit(box, true));
    }
    g.setColour(isItemHighlighted() ? Theme::textBright : Theme::textNormal);
    g.setFont(getLookAndFeel().getPopupMenuFont());
    g.drawText(text, 32, 0, juce::jmax(0, getWidth() - 44), getHeight(), juce::Justification::centredLeft,
               false);
}

void SwitchRow::click()
{
    if (onClick)
        onClick();
    // The action runs first so that the ticks are redrawn from the new state. It must leave this
    // row alive, because the walk up the parents starts here.
    for (juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        c->repaint();
}

void SwitchRow::mouseUp(const juce::MouseEvent& e)
{
    // A press that is dragged off the row and released outside changes nothing.
    if (getLocalBounds().contains(e.getPosition()))
        click();
}
