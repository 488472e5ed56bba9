/*
 * Builds the rows of a preset menu and handles the presses on their edge zones. Mouse moves set
 * the two hover flags, which paint() uses to colour the cross and the pencil; a press in a zone
 * calls the matching action with the preset's name. An empty onRename removes the pencil, its zone
 * and the width kept for it.
 */
#include "effects/framework/ui/PresetMenuItem.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

#include <cmath>

// The base class is told to trigger the item on a click by itself, so choosing a preset needs no
// code here.
PresetMenuItem::PresetMenuItem(const juce::String& n, bool tick, bool canDelete, Action deleteAction,
                               Action renameAction)
    : juce::PopupMenu::CustomComponent(true), name(n), ticked(tick), deletable(canDelete),
      onDelete(std::move(deleteAction)), onRename(canDelete ? std::move(renameAction) : Action())
{
    setTitle(name);
}

void PresetMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    const auto font = TessaroLookAndFeel::uiFont("Semibold", 14.0f);
    idealHeight = rowHeight;
    // The width must agree with paint(), which starts the text at 44 and ends it 32 px before the
    // right edge with a pencil, or 6 px without. A name 100 px wide asks for 184 or 158, and both
    // leave 108 px for the text.
    idealWidth = 84 + (int) std::ceil(font.getStringWidthFloat(name)) - (onRename != nullptr ? 0 : 26);
}

void PresetMenuItem::paint(juce::Graphics& g)
{
    const float y = (float) getHeight() * 0.5f;
    const int W = getWidth();
    const bool highlighted = isItemHighlighted();
    if (highlighted)
        g.fillAll(Theme::buttonHover);
    // Both icons show only on the highlighted row, but the tick shows on any row that has one.
    if (deletable && highlighted)
    {
        g.setColour(overDelete ? Theme::muteRed : Theme::textDim);
        g.drawLine(9.5f, y - 3.5f, 16.5f, y + 3.5f, 1.6f);
        g.drawLine(9.5f, y + 3.5f, 16.5f, y - 3.5f, 1.6f);
    }
    if (onRename != nullptr && highlighted)
    {
        // 13 px from the edge is the middle of the 26 px rename zone.
        const float x = (float) W - 13.0f;
        juce::Path pencil;
        pencil.startNewSubPath(x - 4.5f, y + 0.8f);
        pencil.lineTo(x + 2.0f, y - 5.6f);
        pencil.lineTo(x + 5.2f, y - 2.4f);
        pencil.lineTo(x - 1.2f, y + 4.2f);
        pencil.closeSubPath();
        g.setColour(overRename ? Theme::accentBlue : Theme::textDim);
        g.strokePath(pencil, juce::PathStrokeType(1.3f));
        g.drawLine(x + 0.4f, y - 3.8f, x + 3.6f, y - 0.6f, 1.6f);
    }
    const auto text = highlighted ? Theme::textBright : Theme::textNormal;
    g.setColour(text);
    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath(29.0f, y);
        tick.lineTo(32.0f, y + 3.5f);
        tick.lineTo(38.0f, y - 4.0f);
        g.strokePath(tick, juce::PathStrokeType(1.5f));
    }
    g.setFont(TessaroLookAndFeel::uiFont("Semibold", 14.0f));
    const int right = W - (onRename != nullptr ? 32 : 6);
    g.drawText(name, 44, 0, juce::jmax(0, right - 44), getHeight(), juce::Justification::centredLeft, true);
}

void PresetMenuItem::mouseMove(const juce::MouseEvent& e)
{
    const bool d = inDeleteZone(e.x), r = inRenameZone(e.x);
    // Mouse moves come often, so the row repaints only when the pointer enters or leaves a zone.
    if (d != overDelete || r != overRename)
    {
        overDelete = d;
        overRename = r;
        repaint();
    }
}

void PresetMenuItem::mouseExit(const juce::MouseEvent&)
{
    if (overDelete || overRename)
    {
        overDelete = overRename = false;
        repaint();
    }
}

// The delete action is tested for being set because its zone depends on the deletable flag alone;
// the rename zone already requires an action.
void PresetMenuItem::mouseDown(const juce::MouseEvent& e)
{
    // The actions close the menu first, so the press never chooses the row as well.
    if (inDeleteZone(e.x) && onDelete)
        onDelete(name);
    else if (inRenameZone(e.x))
        onRename(name);
}

void addPresetMenuItem(juce::PopupMenu& menu, int itemId, const juce::String& name, bool ticked,
                       bool deletable, PresetMenuItem::Action onDelete, PresetMenuItem::Action onRename)
{
    juce::PopupMenu::Item item(name);
    item.itemID = itemId;
    item.isTicked = ticked;
    // The item holds the row by reference count and so takes over its ownership.
    item.customComponent =
        new PresetMenuItem(name, ticked, deletable, std::move(onDelete), std::move(onRename));
    menu.addItem(std::move(item));
}

void addPresetMenuFooter(juce::PopupMenu& menu, int saveItemId, int showItemId)
{
    if (saveItemId != 0)
        menu.addItem(saveItemId, Lang::tr("Save Preset"));
    if (showItemId != 0)
        menu.addItem(showItemId, Lang::tr("Show in Folder"));
    if (saveItemId != 0 || showItemId != 0)
        menu.addSeparator();
}
