#include "effects/framework/ui/PresetMenuItem.h"

#include "app/Lang.h"

PresetMenuItem::PresetMenuItem(const juce::String& textToShow, bool isCurrent, bool canEdit,
                               Action firstAction, Action secondAction)
    // Not triggered by the menu itself: the two zones must not also choose the row.
    : juce::PopupMenu::CustomComponent(false), text(textToShow), current(isCurrent), editable(canEdit),
      first(std::move(firstAction)), second(std::move(secondAction))
{
}

juce::Font PresetMenuItem::font() const
{
    return juce::Font(15.0f);
}

void PresetMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = font().getStringWidth(text) + 84 - (second ? 0 : zoneWidth);
    idealHeight = rowHeight;
}

void PresetMenuItem::paint(juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    auto area = getLocalBounds();
    if (isItemHighlighted())
    {
        g.setColour(lf.findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(area);
    }
    const auto textColour = lf.findColour(isItemHighlighted() ? juce::PopupMenu::highlightedTextColourId
                                                              : juce::PopupMenu::textColourId);
    auto left = area.removeFromLeft(zoneWidth);
    auto right = second ? area.removeFromRight(zoneWidth) : juce::Rectangle<int>();

    if (editable)
    {
        g.setColour(textColour.withAlpha(0.7f));
        const auto cross = left.toFloat().withSizeKeepingCentre(8.0f, 8.0f);
        g.drawLine({cross.getTopLeft(), cross.getBottomRight()}, 1.5f);
        g.drawLine({cross.getTopRight(), cross.getBottomLeft()}, 1.5f);
    }
    if (!right.isEmpty())
    {
        g.setColour(textColour.withAlpha(0.7f));
        const auto pencil = right.toFloat().withSizeKeepingCentre(10.0f, 10.0f);
        g.drawLine({pencil.getBottomLeft(), pencil.getTopRight()}, 2.0f);
    }

    g.setColour(textColour);
    g.setFont(font().withStyle(current ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText((current ? juce::String::fromUTF8("\xe2\x9c\x93 ") : juce::String()) + text,
                     area.reduced(4, 0), juce::Justification::centredLeft, 1);
}

void PresetMenuItem::mouseUp(const juce::MouseEvent& e)
{
    if (!getLocalBounds().contains(e.getPosition()))
        return;
    const int x = e.getPosition().x;
    if (x < zoneWidth)
    {
        // A dead cross on a row that cannot be deleted does nothing, not even choose the row.
        if (!editable || !first)
            return;
        const auto action = first;
        const auto entry = text;
        juce::PopupMenu::dismissAllActiveMenus();
        action(entry);
        return;
    }
    if (second && x >= getWidth() - zoneWidth)
    {
        const auto action = second;
        const auto entry = text;
        juce::PopupMenu::dismissAllActiveMenus();
        action(entry);
        return;
    }
    triggerMenuItem();
}

void addPresetMenuExtras(juce::PopupMenu& menu, int saveId, int showId)
{
    if (saveId != 0)
        menu.addItem(saveId, Lang::tr("Save Preset"));
    if (showId != 0)
        menu.addItem(showId, Lang::tr("Show in Explorer"));
    if (saveId != 0 || showId != 0)
        menu.addSeparator();
}
