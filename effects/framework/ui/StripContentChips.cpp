/*
 * Turns the gestures on the header chips into slot moves and jumps, and carries out folding and
 * the layout switch. A chip sorts a press into click, drag or right-click; a drop and the move
 * menu both end in moveSlot(), which changes the model and rebuilds. The layout is set by the
 * stored preference or by the user, and both go through applyLayout().
 */
#include "effects/framework/ui/StripContent.h"

#include "app/TessaroLookAndFeel.h"
#include "app/UserPreferences.h"
#include "app/WindowServices.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/ui/FxChainLayout.h"

#include <cmath>

void StripContent::SlotChip::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    if (e.mods.isPopupMenu())
    {
        if (onRightClick)
            onRightClick();
        // The base class never sees this press, so a right-click cannot also count as a click.
        return;
    }
    juce::TextButton::mouseDown(e);
}

void StripContent::SlotChip::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // A press becomes a drag only beyond 6 pixels, so a slightly shaky click still counts. After
    // that it stays a drag, even if the pointer returns.
    if (!dragging && juce::roundToInt(e.getDistanceFromDragStart()) > 6)
    {
        dragging = true;
        setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    }
    if (!dragging)
        juce::TextButton::mouseDrag(e);
}

void StripContent::SlotChip::mouseUp(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    if (!dragging)
    {
        juce::TextButton::mouseUp(e);
        return;
    }
    dragging = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    // The base mouseUp() is skipped so that a drag fires no onClick; the pressed look must
    // therefore be reset by hand.
    setState(juce::Button::buttonNormal);
    if (onDrop)
        onDrop(e.getScreenPosition());
}

// Compares in screen coordinates, which all chips share. A release on the chip itself or outside
// the visible chips moves nothing.
void StripContent::dropChip(int from, juce::Point<int> at)
{
    for (int j = 0; j < chips.size(); ++j)
        if (j != from && chips[j]->isVisible() && chips[j]->getScreenBounds().contains(at))
        {
            moveSlot(from, j);
            return;
        }
}

void StripContent::showMoveMenu(int i)
{
    juce::PopupMenu menu;
    menu.addItem(1, "Move left", i > 0);
    menu.addItem(2, "Move right", i < model.numSlots() - 1);
    // The menu answers later, when the editor may be gone; the safe pointer is then null. A
    // dismissed menu returns 0 and is ignored too.
    juce::Component::SafePointer<StripContent> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(chips[i]).withStandardItemHeight(
                           TessaroLookAndFeel::bigMenuItemHeight()),
                       [safe, i](int result)
                       {
                           if (safe == nullptr || (result != 1 && result != 2))
                               return;
                           safe->moveSlot(i, result == 1 ? i - 1 : i + 1);
                       });
}

// Moves by swapping neighbours, so the slots in between shift by one and keep their order: A B C D
// from 0 to 2 becomes B A C D, then B C A D. Exchanging the two ends directly would give C B A D.
void StripContent::moveSlot(int from, int to)
{
    const int n = model.numSlots();
    // Equal positions must return here, since the loop steps before it compares and would walk
    // past its target.
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return;
    const int step = from < to ? 1 : -1;
    for (int f = from;; f += step)
    {
        const int g = f + step;
        if (!model.swapSlots(f, g) || g == to)
            break;
    }
    const int t = model.slotType(to);
    announce((t < 0 ? juce::String("Empty slot") : EffectCatalogue::nameAt(t)) + " moved to slot " +
             juce::String(to + 1));
    rebuild();
}

void StripContent::goToSlot(int slot)
{
    if (slot < 0 || slot >= slots.size())
        return;
    view.setViewPosition(0, juce::jmax(slots[slot]->getY() - 6, 0));
    const int t = model.slotType(slot);
    announce("Slot " + juce::String(slot + 1) + ", " +
             (t >= 0 ? EffectCatalogue::nameAt(t) : juce::String("- Empty -")));
}

void StripContent::foldAll(bool fold)
{
    // Empty slots are left as they are.
    for (auto* s : slots)
        if (model.slotType(s->slotNumber()) >= 0)
            s->setFolded(fold, false);
    announce(fold ? "All slots folded" : "All slots opened");
}

void StripContent::parentHierarchyChanged()
{
    // The editor is made before it is placed in its window, so it learns the stored layout only here;
    // later moves keep what it shows.
    if (layoutChosen || WindowServices::find<UserPreferences::Source>(*this) == nullptr)
        return;
    layoutChosen = true;
    if (const bool stored = UserPreferences::at(*this).fxChainHorizontal; stored != horizontal)
        applyLayout(stored);
}

void StripContent::applyLayout(bool sideBySide)
{
    horizontal = sideBySide;
    updateLayoutButton();
    // An old scroll position means nothing in the new arrangement.
    view.setViewPosition(0, 0);
    setSize(horizontal ? 1240 : 780, horizontal ? 640 : 900);
    // setSize() calls resized() only if the size differs, so the column is laid out here in any
    // case.
    layoutColumn();
}

void StripContent::toggleLayout()
{
    // Keeps parentHierarchyChanged() from replacing the user's choice later. Without a store the
    // layout still switches, but is not handed on.
    layoutChosen = true;
    applyLayout(!horizontal);
    if (auto* store = WindowServices::find<FxChainLayout::Store>(*this))
        store->fxChainLayoutChosen(horizontal);
    announce(horizontal ? "Layout horizontal: the slots are side by side"
                        : "Layout vertical: the slots are in one column");
}

void StripContent::updateLayoutButton()
{
    // Names the current layout, not the one a click would bring.
    const juce::String text = horizontal ? "Layout: horizontal" : "Layout: vertical";
    layoutButton.setButtonText(text);
    layoutButton.setTitle(text);
    signalPathLabel.setVisible(horizontal);
}
