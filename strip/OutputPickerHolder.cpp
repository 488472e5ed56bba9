/*
 * Turns the holder's row list into menu entries and routes each choice back to the owner. launch
 * builds the menu through addRow, and the row components it creates keep an index, not a copy of
 * the row, so text, tick and enabled state are read from the holder whenever they paint. They also
 * enter themselves in liveRows, through which setItems repaints them and Keys finds them. A choice
 * comes either straight from Item::choose, with the menu still open, or as a menu result in
 * menuFinished, which then opens the menu again. Hooks and group titles have to be set before
 * launch, because the menu's structure is fixed there.
 */
#include "strip/OutputPickerHolder.h"

#include <algorithm>
#include <cmath>

#include "app/TessaroLookAndFeel.h"

namespace
{
// Header rows of the source lists; they name a section, never a choice.
bool isHeaderId(int id) noexcept
{
    // Ids 999997 to 999999 are reserved: a row with one of them gets no menu entry, so a real
    // choice must stay outside this range.
    return id >= 999997 && id <= 999999;
}

// Used both for building the menu and for group ticks, so a row that gets no entry cannot tick its
// group either.
bool skipped(const OutputPickerHolder::Row& row) noexcept
{
    return row.separator || isHeaderId(row.id);
}

// Rounds the text width up before adding the fixed 56, so a fraction of a pixel is not cut off: a
// text 100.3 wide gives 101 + 56 = 157.
int idealRowWidth(juce::Component& c, const juce::String& text)
{
    TessaroLookAndFeel::bigMenuItemHeight();
    const auto font = c.getLookAndFeel().getPopupMenuFont();
    return (int) std::ceil(font.getStringWidthFloat(text)) + 56;
}

// Presents a row to assistive technology as a checkable menu item. Its press action runs
// Item::choose, the same path as a mouse click, so the menu stays open there too.
class RowAccessibility : public juce::AccessibilityHandler
{
public:
    RowAccessibility(OutputPickerHolder::Item& item, std::function<bool()> ticked)
        : juce::AccessibilityHandler(item, juce::AccessibilityRole::menuItem,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press, [&item] { item.choose(); })),
          row(item), isTicked(std::move(ticked))
    {
    }

    // Asked anew at each call, so a renamed port is announced by its current name without a new
    // handler.
    juce::String getTitle() const override { return row.text(); }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState().withSelectable().withCheckable();
        return isTicked() ? state.withChecked() : state;
    }

private:
    OutputPickerHolder::Item& row;
    std::function<bool()> isTicked;
};
} // namespace

std::shared_ptr<OutputPickerHolder> OutputPickerHolder::create(std::vector<Row> rows,
                                                               std::vector<int> selectedIds, int minWidth,
                                                               std::function<void(int)> onChoose)
{
    // The constructor is private, so std::make_shared could not reach it. A shared_ptr has to own
    // the holder, since addRow, launch and relaunchSoon call shared_from_this.
    return std::shared_ptr<OutputPickerHolder>(
        new OutputPickerHolder(std::move(rows), std::move(selectedIds), minWidth, std::move(onChoose)));
}

OutputPickerHolder::OutputPickerHolder(std::vector<Row> r, std::vector<int> s, int w,
                                       std::function<void(int)> choose)
    : rows(std::move(r)), selectedIds(std::move(s)), minWidth(w), onChoose(std::move(choose))
{
}

OutputPickerHolder::Row OutputPickerHolder::rowAt(int index) const
{
    if (index < 0 || index >= (int) rows.size())
        return {{}, 0, false, false};
    return rows[(size_t) index];
}

juce::String OutputPickerHolder::itemText(int index) const
{
    const auto row = rowAt(index);
    if (canRename && nameOf && canRename(row.id))
        return nameOf(row.id);
    return row.text;
}

bool OutputPickerHolder::isSelected(int id) const
{
    // selectedIds changes only through setItems. A choice by itself does not move a tick; the
    // owner has to hand in the new selection.
    return std::find(selectedIds.begin(), selectedIds.end(), id) != selectedIds.end();
}

bool OutputPickerHolder::groupTicked(int group) const
{
    if (!groupOf)
        return false;
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Row& row)
                       { return !skipped(row) && groupOf(row.id) == group && isSelected(row.id); });
}

std::vector<juce::Component*> OutputPickerHolder::rowsOnScreen() const
{
    // Collects plain pointers into a list of its own, so a caller can loop over it while liveRows
    // changes. Components already deleted read as null and are left out.
    std::vector<juce::Component*> shown;
    for (const auto& row : liveRows)
        if (auto* c = row.getComponent())
            shown.push_back(c);
    return shown;
}

void OutputPickerHolder::forget(juce::Component* row)
{
    // Called from the row destructors, where the safe pointer still resolves to the component
    // being destroyed. Entries that have become null are cleared in the same pass.
    liveRows.erase(std::remove_if(liveRows.begin(), liveRows.end(),
                                  [row](const auto& p) { return p.getComponent() == row || p == nullptr; }),
                   liveRows.end());
}

void OutputPickerHolder::setItems(std::vector<Row> newRows, std::vector<int> newSelectedIds)
{
    rows = std::move(newRows);
    selectedIds = std::move(newSelectedIds);
    // The menu is not rebuilt: a row on screen keeps its index and shows whatever row now stands
    // there. Added rows therefore appear at the next launch.
    for (auto* c : rowsOnScreen())
    {
        // Only items have a title that depends on the rows. Group headers take theirs from
        // groupTitles, which stays as it is here, so a repaint for the tick is enough.
        if (auto* item = dynamic_cast<Item*>(c))
            item->setTitle(item->text());
        c->repaint();
    }
}

void OutputPickerHolder::addRow(juce::PopupMenu& menu, int index)
{
    auto self = shared_from_this();
    const auto& row = rows[(size_t) index];
    if (hasSubMenu && subMenuFor && row.enabled && hasSubMenu(row.id))
    {
        if (auto sub = subMenuFor(row.id); sub != nullptr && sub->getNumItems() > 0)
        {
            juce::PopupMenu::Item item(itemText(index));
            item.itemID = row.id;
            item.isTicked = isSelected(row.id);
            item.subMenu = std::move(sub);
            // The menu item holds its custom component by reference count and so takes ownership
            // of the new Item. The Item in turn keeps the holder alive through self.
            item.customComponent = new Item(self, index, true);
            menu.addItem(std::move(item));
            return;
        }
    }
    menu.addCustomItem(row.id, std::make_unique<Item>(self, index, false), nullptr, itemText(index));
}

void OutputPickerHolder::launch(juce::Rectangle<int> screenArea)
{
    // Remembered so that relaunchSoon can open the picker again at the same place.
    targetArea = screenArea;
    auto count = [this](int id) { return channelCount ? channelCount(id) : 0; };
    juce::PopupMenu top;
    if (!groupOf)
    {
        // Channel count of the last row that had one. A count of 0 neither draws a separator nor
        // resets this: counts 2, 2, 0, 1 give one separator, just before the last row.
        int last = 0;
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            if (skipped(rows[(size_t) i]))
                continue;
            const int c = count(rows[(size_t) i].id);
            if (last > 0 && c > 0 && c != last)
                top.addSeparator();
            addRow(top, i);
            if (c > 0)
                last = c;
        }
    }
    else
    {
        struct Group
        {
            juce::PopupMenu menu;
            int last = 0;
            bool ticked = false, added = false;
        };
        // One slot per title, so a group number is usable only from 0 to groupTitles.size() - 1;
        // the range check below sends other rows to the top level.
        std::vector<Group> groups((size_t) groupTitles.size());
        // Pairs of group and row index in list order, with -1 for a row outside the groups. Groups
        // 1, -1, 0, 1 give the top-level entries group 1, the single row, group 0; the fourth row
        // only joins group 1's sub-menu.
        std::vector<std::pair<int, int>> order;
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            const auto& row = rows[(size_t) i];
            if (skipped(row))
                continue;
            const int g = groupOf(row.id);
            if (g < 0 || g >= (int) groups.size())
            {
                order.push_back({-1, i});
                continue;
            }
            auto& group = groups[(size_t) g];
            if (const int c = count(row.id); c >= 1)
            {
                if (group.last > 0 && group.last != c)
                    group.menu.addSeparator();
                group.last = c;
            }
            addRow(group.menu, i);
            group.ticked = group.ticked || isSelected(row.id);
            order.push_back({g, i});
        }
        // A second pass is needed because a group's header takes the position of its first row,
        // while its sub-menu and tick are complete only after all rows have been seen.
        for (const auto& [g, i] : order)
        {
            if (g < 0)
            {
                addRow(top, i);
                continue;
            }
            auto& group = groups[(size_t) g];
            if (group.added)
                continue;
            group.added = true;
            juce::PopupMenu::Item item(groupTitles[g]);
            item.itemID = -1;
            item.isTicked = group.ticked;
            item.subMenu = std::make_unique<juce::PopupMenu>(group.menu);
            item.customComponent = new GroupHeader(shared_from_this(), g);
            top.addItem(std::move(item));
        }
    }

    const int height = TessaroLookAndFeel::bigMenuItemHeight();
    auto options = juce::PopupMenu::Options()
                       .withTargetScreenArea(screenArea)
                       .withMinimumWidth(minWidth)
                       .withMaximumNumColumns(1)
                       .withStandardItemHeight(height);
    // The callback's strong reference keeps the holder alive until the menu reports its result,
    // even if the owner has let go of it.
    top.showMenuAsync(options, [self = shared_from_this()](int result) { self->menuFinished(result); });
}

void OutputPickerHolder::relaunchSoon()
{
    // Deferred to the message loop, so the current menu callback returns before a new menu opens.
    // The owner is checked at that later moment; a holder never given one through closeWith always
    // reopens.
    juce::MessageManager::callAsync(
        [self = shared_from_this()]
        {
            if (!(self->owned && self->owner == nullptr))
                self->launch(self->targetArea);
        });
}

void OutputPickerHolder::menuFinished(int result)
{
    // The menu is over, so its rows must no longer be repainted or reached by keys. A row
    // destroyed after this finds nothing to remove, which does no harm.
    liveRows.clear();
    // Tested before the row lookup because these results belong to a row's own sub-menu. Reopening
    // is left to the hook, which calls done when it has finished; without a hook the picker stays
    // closed.
    if (result >= subMenuResultBase)
    {
        if (onSubMenuResult)
            onSubMenuResult(result, [self = shared_from_this()] { self->relaunchSoon(); });
        return;
    }
    // 0 is the dismissal; a negative id is a row of its own ("Clear extra applications").
    if (result == 0)
        return;
    // Looked up again because the rows may have been replaced while the menu was open. An id that
    // has gone or been disabled ends the visit without a choice.
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [result](const Row& r) { return !r.separator && r.id == result; });
    if (row == rows.end() || !row->enabled)
        return;
    if (onChoose)
        onChoose(result);
    relaunchSoon();
}

bool OutputPickerHolder::Keys::keyPressed(const juce::KeyPress& key, juce::Component* window)
{
    // The framework's menu only walks rows that close it; these rows stay open, so the picker walks
    // its own rows: up and down move the highlight, return and space choose in place.
    const bool up = key.isKeyCode(juce::KeyPress::upKey), down = key.isKeyCode(juce::KeyPress::downKey);
    const bool choose = key.isKeyCode(juce::KeyPress::returnKey) || key.isKeyCode(juce::KeyPress::spaceKey);
    if (!up && !down && !choose)
        return false;
    // Each open sub-menu is a window of its own, and liveRows covers them all. Keeping only rows
    // in the window that got the key stops the arrows from jumping between menus; rows of an
    // unopened sub-menu have no parent yet.
    std::vector<juce::Component*> shown;
    for (auto* c : holder.rowsOnScreen())
        if (c->getTopLevelComponent() == window && c->getParentComponent() != nullptr)
            shown.push_back(c);
    if (shown.empty())
        return false;
    // Sorted by the parent's position, since a row fills its menu item and its own y says nothing
    // about its place in the list.
    std::sort(shown.begin(), shown.end(),
              [](juce::Component* a, juce::Component* b)
              { return a->getParentComponent()->getY() < b->getParentComponent()->getY(); });
    auto highlighted = [](juce::Component* c)
    {
        auto* custom = dynamic_cast<juce::PopupMenu::CustomComponent*>(c);
        return custom != nullptr && custom->isItemHighlighted();
    };
    const auto at = std::find_if(shown.begin(), shown.end(), highlighted);
    // Goes through the accessibility actions of the menu's own item, the row's parent, which can
    // highlight the entry or open its sub-menu. Gives false when there is no handler or no such
    // action.
    auto invoke = [](juce::Component* row, juce::AccessibilityActionType action)
    {
        if (auto* handler = row->getParentComponent()->getAccessibilityHandler())
            return handler->getActions().invoke(action);
        return false;
    };
    if (choose)
    {
        if (at == shown.end())
            return false;
        auto* item = dynamic_cast<Item*>(*at);
        const auto row = item != nullptr ? holder.rowAt(item->rowIndex()) : Row{};
        // A group header (not an Item) or an enabled row with a sub-menu is pressed to open it,
        // not chosen.
        if (item == nullptr || (holder.hasSubMenu && holder.hasSubMenu(row.id) && row.enabled))
            return invoke(*at, juce::AccessibilityActionType::press);
        item->choose();
        return true;
    }
    const int n = (int) shown.size();
    int next = 0;
    // With no highlight, down starts at the first row and up at the last. Otherwise the step
    // wraps: with n = 4, up from 0 gives (0 + 3) % 4 = 3 and down from 3 gives 4 % 4 = 0. Adding n
    // - 1 avoids a negative remainder.
    if (at == shown.end())
        next = down ? 0 : n - 1;
    else
        next = ((int) (at - shown.begin()) + (down ? 1 : n - 1)) % n;
    invoke(shown[(size_t) next], juce::AccessibilityActionType::focus);
    return true;
}

// Item
// ---------------------------------------------------------------------------------------------------

OutputPickerHolder::Item::Item(std::shared_ptr<OutputPickerHolder> h, int i, bool sub)
    : juce::PopupMenu::CustomComponent(false), holder(std::move(h)), index(i), carriesSubMenu(sub)
{
    // Stored as a safe pointer, not an owning one, so row and holder do not keep each other alive
    // in a circle.
    holder->liveRows.push_back(this);
    setTitle(text());
}

OutputPickerHolder::Item::~Item()
{
    // The window stores a bare pointer to keys, which lives inside the holder. It has to be taken
    // out here, while this row's reference still keeps the holder alive.
    if (auto* window = keyWindow.getComponent())
        window->removeKeyListener(&holder->keys);
    holder->forget(this);
}

void OutputPickerHolder::Item::choose()
{
    // A copy, so the id stays valid when the callback replaces the row list through setItems.
    const auto row = holder->rowAt(index);
    if (!row.enabled)
        return;
    // The owner may refresh the rows from its callback; keep this row alive meanwhile.
    auto keep = holder;
    if (keep->onChoose)
        keep->onChoose(row.id);
    // Walks up to the menu window, so sibling rows whose ticks changed with this choice are
    // redrawn as well.
    for (juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        c->repaint();
}

void OutputPickerHolder::Item::parentHierarchyChanged()
{
    auto* window = getTopLevelComponent();
    // A component without a parent is its own top level, so this skips rows not yet in a window,
    // as well as moves within the same one.
    if (window == this || window == keyWindow.getComponent())
        return;
    if (auto* old = keyWindow.getComponent())
        old->removeKeyListener(&holder->keys);
    keyWindow = window;
    // One listener per window: adding it again would run it twice for one key.
    window->removeKeyListener(&holder->keys);
    window->addKeyListener(&holder->keys);
}

void OutputPickerHolder::Item::mouseDown(const juce::MouseEvent& e)
{
    // Remembered for mouseUp, so that releasing the right button does not choose the row.
    rightClick = e.mods.isRightButtonDown();
    if (!rightClick)
        return;
    const int id = holder->rowAt(index).id;
    auto& h = *holder;
    if (!(h.canRename && h.canRename(id) && h.onItemMenu))
        return;
    // Captures the holder and the id instead of this, because the menu may close and delete the
    // row before the call runs.
    juce::MessageManager::callAsync(
        [self = holder, id]
        {
            if (!self->onItemMenu)
                return;
            self->onItemMenu(id,
                             [self]
                             {
                                 // Open menus go first, then the owner refreshes its rows; the
                                 // reopening is deferred, so the new menu is built from the
                                 // refreshed list.
                                 juce::PopupMenu::dismissAllActiveMenus();
                                 if (self->onRefresh)
                                     self->onRefresh();
                                 self->relaunchSoon();
                             });
        });
}

void OutputPickerHolder::Item::mouseUp(const juce::MouseEvent& e)
{
    if (rightClick)
    {
        rightClick = false;
        return;
    }
    const auto row = holder->rowAt(index);
    if (holder->hasSubMenu && holder->hasSubMenu(row.id) && row.enabled)
        return; // the sub-menu opens by hovering
    // Dragging off the row before releasing cancels the choice.
    if (getLocalBounds().contains(e.getPosition()))
        choose();
}

void OutputPickerHolder::Item::paint(juce::Graphics& g)
{
    const auto row = holder->rowAt(index);
    const bool sub = holder->hasSubMenu && holder->hasSubMenu(row.id) && row.enabled;
    // A disabled row is never drawn highlighted, even under the mouse.
    getLookAndFeel().drawPopupMenuItem(g, getLocalBounds(), false, row.enabled,
                                       isItemHighlighted() && row.enabled, holder->isSelected(row.id), sub,
                                       text(), {}, nullptr, nullptr);
}

void OutputPickerHolder::Item::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = idealRowWidth(*this, text());
    idealHeight = itemHeight;
}

std::unique_ptr<juce::AccessibilityHandler> OutputPickerHolder::Item::createAccessibilityHandler()
{
    // A row with a sub-menu is announced by the menu's own item, which knows how to open it.
    if (carriesSubMenu)
        return createIgnoredAccessibilityHandler(*this);
    // The tick is looked up by index at each query, so the announced state follows setItems just
    // as the painted one does.
    return std::make_unique<RowAccessibility>(*this,
                                              [this] { return holder->isSelected(holder->rowAt(index).id); });
}

// GroupHeader
// ---------------------------------------------------------------------------------------------------

OutputPickerHolder::GroupHeader::GroupHeader(std::shared_ptr<OutputPickerHolder> h, int g)
    : juce::PopupMenu::CustomComponent(false), holder(std::move(h)), group(g)
{
    // Headers share the list with the items, so setItems repaints their ticks and the arrow keys
    // can stop on them.
    holder->liveRows.push_back(this);
    setTitle(title());
}

OutputPickerHolder::GroupHeader::~GroupHeader()
{
    holder->forget(this);
}

juce::String OutputPickerHolder::GroupHeader::title() const
{
    return group >= 0 && group < holder->groupTitles.size() ? holder->groupTitles[group] : juce::String();
}

void OutputPickerHolder::GroupHeader::paint(juce::Graphics& g)
{
    // The tick is worked out at each paint, so it follows a changed selection while the menu is
    // open.
    getLookAndFeel().drawPopupMenuItem(g, getLocalBounds(), false, true, isItemHighlighted(),
                                       holder->groupTicked(group), true, title(), {}, nullptr, nullptr);
}

void OutputPickerHolder::GroupHeader::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = idealRowWidth(*this, title());
    idealHeight = itemHeight;
}

std::unique_ptr<juce::AccessibilityHandler> OutputPickerHolder::GroupHeader::createAccessibilityHandler()
{
    // The menu's own item already announces the group by its title; a second handler here would
    // present it twice.
    return createIgnoredAccessibilityHandler(*this);
}
