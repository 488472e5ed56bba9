/*
 * Three id lists, the order, the hidden groups and the bottom-bar groups, decide where a toolbar
 * group stands. loadToolbarLayout fills them from the settings and hooks the drag onto the group
 * controls, so those controls must exist by then. Menu choices and drops edit the lists, store
 * them and then tell the frame, which lays the bars out. layoutToolbarBar reads the same lists to
 * place one bar's groups, cutting each item's slot off the rectangle it is given. The drag keeps
 * its own state between press and release, and the drop mark is painted from it.
 */
#include "mainwindow/ToolbarGroupsController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

namespace
{
// Names all twelve groups, in another order than the table in toolbarGroups(): here theme and cpu
// come before transpose.
const char* const defaultToolbarOrder =
    "undo,channels,scenes,pads,meters,visualiser,ducking,theme,cpu,transpose,status,tempo";
const char* const defaultToolbarBottom = "transpose,status,tempo";

// Empty entries are dropped, so "undo,,pads" gives two ids. Unknown ids stay in the list;
// toolbarOrderList() filters them for the order.
juce::StringArray splitIds(const juce::String& text)
{
    juce::StringArray ids;
    ids.addTokens(text, ",", "");
    ids.removeEmptyStrings();
    return ids;
}

juce::String joinIds(const juce::StringArray& ids)
{
    // An empty list is stored as the word "none". Read back it is an id that matches no group, so
    // it hides or moves nothing; no group may take that id.
    return ids.isEmpty() ? juce::String("none") : ids.joinIntoString(",");
}

// Gives the table index, or -1 for an id that is not in the table.
int groupIndex(const juce::String& id)
{
    const auto& groups = ToolbarGroupsController::toolbarGroups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == id)
            return (int) i;
    return -1;
}

// Expects 1 or 2, as any value but 1 gives the bottom bar's name.
juce::String barName(int placement)
{
    return Lang::tr(placement == 1 ? "Top bar" : "Bottom bar");
}
} // namespace

ToolbarGroupsController::ToolbarGroupsController(SettingsFile& settingsFile,
                                                 juce::Component& windowContentToUse, Frame& f,
                                                 UngroupedControls& u)
    : settings(settingsFile), windowContent(windowContentToUse), frame(f), ungrouped(u)
{
    windowContent.addMouseListener(this, false);
}

ToolbarGroupsController::~ToolbarGroupsController()
{
    // The component keeps a plain pointer to its listener, so the window's content must still
    // exist here.
    windowContent.removeMouseListener(this);
}

void ToolbarGroupsController::mouseDown(const juce::MouseEvent& e)
{
    // e.y is a row of the window's content, as presses on its children are not heard here.
    if (e.mods.isRightButtonDown() && frame.toolbarTopBarRows().contains(e.y))
        showToolbarMenu();
}

const std::vector<ToolbarGroupsController::Group>& ToolbarGroupsController::toolbarGroups()
{
    // A group's index here is part of its menu ids, and groups missing from a stored order are
    // appended in this order, so reordering the table changes both. The labels are keys that are
    // translated where they are shown.
    static const std::vector<Group> groups = {
        {"undo", "Undo / Redo"},
        {"channels", "Add / Delete Channel"},
        {"scenes", "Scenes"},
        {"pads", "Sample Pads"},
        {"meters", "Meter Strip"},
        {"visualiser", "Visualiser"},
        {"ducking", "Ducking"},
        {"transpose", "Key (Transpose)"},
        {"cpu", "CPU Meter"},
        {"status", "MIDI / Sample Rate / Device"},
        {"tempo", "Tap / BPM / Sync / UI Zoom"},
        {"theme", "Theme"},
    };
    return groups;
}

int ToolbarGroupsController::takeSlot(juce::Rectangle<int>& bar, int width, bool fromLeft)
{
    // On a bar with 30 px left, an item 50 px wide takes all 30 and gets an x 10 px left of the
    // slot, so it sticks out by 10 px at each end.
    const int slot = juce::jmin(juce::jmax(bar.getWidth(), 0), width);
    const auto taken = fromLeft ? bar.removeFromLeft(slot) : bar.removeFromRight(slot);
    return taken.getX() + (slot - width) / 2;
}

void ToolbarGroupsController::placeInSlot(juce::Component* component, juce::Rectangle<int>& bar, int width,
                                          int height, bool fromLeft)
{
    // The slot is taken before the null check, so an absent item still moves its neighbours along.
    const int x = takeSlot(bar, width, fromLeft);
    if (component != nullptr)
        component->setBounds(x, bar.getY() + (bar.getHeight() - height) / 2, width, height);
}

std::vector<juce::Component*> ToolbarGroupsController::toolbarGroupComponents(const juce::String& id)
{
    std::vector<juce::Component*> components;
    // Null components are left out here, so callers can use the result without checking.
    for (const auto& slot : frame.toolbarSlots(id))
        if (slot.component != nullptr)
            components.push_back(slot.component);
    return components;
}

juce::Rectangle<int> ToolbarGroupsController::toolbarGroupBounds(const juce::String& id)
{
    juce::Rectangle<int> bounds;
    // A hidden component keeps its last bounds, so counting it would stretch the union. The bounds
    // are relative to each component's parent, while drops are measured in the window's content;
    // the two compare only where the controls stand directly in that content.
    for (auto* component : toolbarGroupComponents(id))
        if (component->isVisible())
            bounds = bounds.isEmpty() ? component->getBounds() : bounds.getUnion(component->getBounds());
    return bounds;
}

// A stored "tempo,foo,tempo,undo" gives tempo, undo, then channels, scenes and the rest of the
// table. Each group is therefore in the result exactly once, which the moves and the layout rely
// on.
juce::StringArray ToolbarGroupsController::toolbarOrderList() const
{
    juce::StringArray order;
    for (auto& id : toolbarOrder)
        if (groupIndex(id) >= 0 && !order.contains(id))
            order.add(id);
    for (auto& group : toolbarGroups())
        if (!order.contains(group.id))
            order.add(group.id);
    return order;
}

int ToolbarGroupsController::toolbarGroupPlacement(const juce::String& id) const
{
    // Hidden wins over bottom, as a group can be in both lists after Disable All. An id in neither
    // list counts as on the top bar.
    if (toolbarHidden.contains(id))
        return 0;
    return toolbarBottom.contains(id) ? 2 : 1;
}

void ToolbarGroupsController::setToolbarGroupPlacement(const juce::String& id, int placement)
{
    // The id leaves both lists before it joins one, so it is never held twice. The argument must
    // not refer to an element of these lists, as the removal would destroy it before it is added.
    toolbarHidden.removeString(id);
    toolbarBottom.removeString(id);
    if (placement == 0)
        toolbarHidden.add(id);
    else if (placement == 2)
        toolbarBottom.add(id);
    saveToolbarPlacement();
    applyToolbarVisibility();
}

void ToolbarGroupsController::saveToolbarPlacement()
{
    // Without a settings file object the placement still holds in memory until the controller
    // goes.
    if (auto* s = settings.get())
    {
        s->setValue("toolbarHidden", joinIds(toolbarHidden));
        s->setValue("toolbarBottom", joinIds(toolbarBottom));
        s->saveIfNeeded();
    }
}

void ToolbarGroupsController::loadToolbarLayout()
{
    auto* s = settings.get();
    // Without a file on disk the order stays empty, and layoutToolbarBar then uses the table order
    // with its rule for status and tempo. The same happens when a placement is stored but no order
    // is.
    const bool fileExists = s != nullptr && s->getFile().existsAsFile();
    toolbarHidden = splitIds(s != nullptr ? s->getValue("toolbarHidden") : juce::String());
    toolbarBottom = splitIds(s != nullptr ? s->getValue("toolbarBottom", defaultToolbarBottom)
                                          : juce::String(defaultToolbarBottom));
    toolbarOrder.clear();
    // Whether the user ever placed a group, not whether an order was stored, decides: without a stored
    // placement the order of this version applies.
    if (fileExists)
        toolbarOrder = s->containsKey("toolbarHidden") ? splitIds(s->getValue("toolbarOrder"))
                                                       : splitIds(defaultToolbarOrder);
    // A non-empty order that lacks the visualiser gets it right after the meters:
    // "undo,meters,cpu" becomes "undo,meters,visualiser,cpu". Without meters the index -1 puts it
    // at the end. This changes the list in memory only; the next move stores it.
    if (!toolbarOrder.isEmpty() && !toolbarOrder.contains("visualiser"))
    {
        const int meters = toolbarOrder.indexOf("meters");
        toolbarOrder.insert(meters >= 0 ? meters + 1 : -1, "visualiser");
    }
    // The true also passes on presses on components nested in a control, which is why the dragger
    // looks for the parent of the pressed component.
    for (auto& group : toolbarGroups())
        for (auto* component : toolbarGroupComponents(group.id))
            component->addMouseListener(&dragger, true);
    applyToolbarVisibility();
}

void ToolbarGroupsController::applyToolbarVisibility()
{
    for (auto& group : toolbarGroups())
        for (auto* component : toolbarGroupComponents(group.id))
            component->setVisible(!toolbarHidden.contains(group.id));
    ungrouped.hideUngroupedControls();
    // The frame is told last, so that it lays out with the final visibility.
    frame.toolbarGroupsShown();
}

void ToolbarGroupsController::moveToolbarGroup(const juce::String& id, int index)
{
    auto order = toolbarOrderList();
    if (!order.contains(id))
        return;
    order.removeString(id);
    // The index counts positions after the group is taken out, and so is the place where it ends
    // up: moving b to 2 in a,b,c,d gives a,c,b,d. The limit is the shortened size, which appends.
    order.insert(juce::jlimit(0, order.size(), index), id);
    // The full effective order is kept, so after a first move the order is no longer empty and
    // layoutToolbarBar stops treating status and tempo apart.
    toolbarOrder = order;
    if (auto* s = settings.get())
    {
        s->setValue("toolbarOrder", toolbarOrder.joinIntoString(","));
        s->saveIfNeeded();
    }
    frame.toolbarGroupsMoved();
}

void ToolbarGroupsController::resetToolbar()
{
    toolbarHidden.clear();
    toolbarBottom = splitIds(defaultToolbarBottom);
    toolbarOrder = splitIds(defaultToolbarOrder);
    // Only set here; saveToolbarPlacement() below writes the file with all three values.
    if (auto* s = settings.get())
        s->setValue("toolbarOrder", toolbarOrder.joinIntoString(","));
    saveToolbarPlacement();
    applyToolbarVisibility();
}

void ToolbarGroupsController::layoutToolbarGroup(const juce::String& id, juce::Rectangle<int>& bar,
                                                 int barHeight)
{
    for (const auto& slot : frame.toolbarSlots(id))
    {
        // A height of -4 on a bar of 30 px gives 26 px, and a positive height is used as it is.
        placeInSlot(slot.component, bar, slot.width, slot.height > 0 ? slot.height : barHeight + slot.height,
                    true);
        // The gap follows the slot rule too, so on a nearly full bar it takes only what is left.
        takeSlot(bar, slot.gapAfter, true);
    }
}

void ToolbarGroupsController::layoutToolbarBar(juce::Rectangle<int>& bar, int placement, int barHeight,
                                               bool statusFirst)
{
    const auto order = toolbarOrderList();
    // With no order the groups are gone through twice, once for status and tempo and once for the
    // rest.
    const bool twoPasses = toolbarOrder.isEmpty();
    auto isLate = [](const juce::String& id) { return id == "status" || id == "tempo"; };
    for (int pass = 0; pass < (twoPasses ? 2 : 1); ++pass)
        for (auto& id : order)
        {
            if (toolbarGroupPlacement(id) != placement)
                continue;
            // With statusFirst, pass 0 takes only status and tempo and pass 1 the others; without
            // it the passes swap. A bottom bar holding transpose, status and tempo thus reads
            // status, tempo, transpose with statusFirst.
            if (twoPasses && isLate(id) != ((pass == 0) == statusFirst))
                continue;
            layoutToolbarGroup(id, bar, barHeight);
        }
}

void ToolbarGroupsController::paintToolbarDropIndicator(juce::Graphics& g)
{
    // A pointer left of the window gives a negative dropX, and no mark is drawn.
    if (!dragger.dragging || dragger.dropX < 0)
        return;
    const auto r = toolbarGroupBounds(dragger.group);
    int y = r.getY(), h = r.getHeight();
    // Over its own bar the mark takes the rows of the dragged group. Over the other bar the group
    // has no bounds yet, so fixed rows stand in: in a window 700 px high the bottom mark starts at
    // 675 and is 22 px high, before the 2 px added at each end.
    if (dragger.targetBar != 0 && dragger.targetBar != toolbarGroupPlacement(dragger.group))
    {
        y = dragger.targetBar == 1 ? 29 : windowContent.getHeight() - 25;
        h = 22;
    }
    const auto base = Theme::selection;
    // Takes 37.5 % off a channel's distance to white: 55 becomes 130, and 255 stays. The alpha is
    // kept.
    auto lighter = [](juce::uint8 v) { return (juce::uint8)(int) (255 - (255 - v) * 0.625); };
    g.setColour(juce::Colour(lighter(base.getRed()), lighter(base.getGreen()), lighter(base.getBlue()),
                             base.getAlpha()));
    g.fillRect(dragger.dropX - 1, y - 2, 2, h + 4);
}

void ToolbarGroupsController::showToolbarMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Toolbar"));
    addToolbarMenuItems(menu);
    // The menu returns at once and its answer comes later, when the controller may be gone, hence
    // the weak reference. A result of 0 means that nothing was chosen.
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition().withStandardItemHeight(
                           TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak = juce::WeakReference<ToolbarGroupsController>(this)](int result)
                       {
                           if (auto* groups = weak.get(); groups != nullptr && result != 0)
                               groups->handleToolbarMenuResult(result);
                       });
}

void ToolbarGroupsController::addToolbarMenuItems(juce::PopupMenu& menu)
{
    const auto& groups = toolbarGroups();
    for (int i = 0; i < (int) groups.size(); ++i)
    {
        const int placement = toolbarGroupPlacement(groups[(size_t) i].id);
        juce::PopupMenu sub;
        // Each group has four placement ids, whose remainder by 4 is the placement itself, and two
        // move ids. For pads, index 3, these are 2012 hidden, 2013 top, 2014 bottom, 2906 left and
        // 2907 right. handleToolbarMenuResult undoes this arithmetic, so the two must change
        // together.
        sub.addItem(menuPlacementBase + 1 + 4 * i, Lang::tr("Top bar"), true, placement == 1);
        sub.addItem(menuPlacementBase + 2 + 4 * i, Lang::tr("Bottom bar"), true, placement == 2);
        sub.addItem(menuPlacementBase + 4 * i, Lang::tr("Hidden"), true, placement == 0);
        sub.addSeparator();
        sub.addItem(menuMoveBase + 2 * i, Lang::tr("Move Left"), placement != 0);
        sub.addItem(menuMoveBase + 1 + 2 * i, Lang::tr("Move Right"), placement != 0);
        menu.addSubMenu(Lang::tr(groups[(size_t) i].label), sub, true, nullptr, placement != 0);
    }
    menu.addSeparator();
    menu.addItem(menuEnableAll, Lang::tr("Enable All"));
    menu.addItem(menuDisableAll, Lang::tr("Disable All"));
    menu.addItem(menuReset, Lang::tr("Reset Toolbar"));
}

bool ToolbarGroupsController::handleToolbarMenuResult(int id)
{
    const auto& groups = toolbarGroups();
    const int count = (int) groups.size();
    if (id == menuReset)
    {
        resetToolbar();
        return true;
    }
    if (id == menuEnableAll || id == menuDisableAll)
    {
        // toolbarBottom is left alone, so Enable All brings each group back on the bar it had
        // before Disable All. Removing first keeps an id from being added twice.
        for (auto& group : groups)
        {
            toolbarHidden.removeString(group.id);
            if (id == menuDisableAll)
                toolbarHidden.add(group.id);
        }
        saveToolbarPlacement();
        applyToolbarVisibility();
        return true;
    }
    if (id >= menuMoveBase && id < menuMoveBase + 2 * count)
    {
        const auto& groupId = groups[(size_t) ((id - menuMoveBase) / 2)].id;
        const int step = (id - menuMoveBase) % 2 == 0 ? -1 : 1;
        const int placement = toolbarGroupPlacement(groupId);
        const auto order = toolbarOrderList();
        // Walks past groups on the other bar or hidden to the nearest one on the same bar and
        // takes its index. With undo and scenes on top and transpose between them at the bottom,
        // moving undo right gives transpose, scenes, undo. At the end of the bar nothing moves,
        // but the id still counts as handled.
        for (int j = order.indexOf(groupId) + step; j >= 0 && j < order.size(); j += step)
            if (toolbarGroupPlacement(order[j]) == placement)
            {
                moveToolbarGroup(groupId, j);
                break;
            }
        // The order is read again, as the copy above dates from before the move. With the default
        // layout, moving Scenes left announces position 2 of 9 on the top bar.
        if (A11y::screenReaderActive())
        {
            int position = 0, onBar = 0;
            for (auto& other : toolbarOrderList())
                if (toolbarGroupPlacement(other) == placement)
                {
                    ++onBar;
                    if (other == groupId)
                        position = onBar;
                }
            A11y::announce(windowContent,
                           Lang::tr(groups[(size_t) ((id - menuMoveBase) / 2)].label) + ", " +
                               juce::String(position) + Lang::tr(" of ") + juce::String(onBar) + ", " +
                               barName(placement),
                           false);
        }
        return true;
    }
    if (id >= menuPlacementBase && id < menuPlacementBase + 4 * count)
    {
        const int placement = (id - menuPlacementBase) % 4;
        // The fourth id of each group, such as 2015, belongs to no item.
        if (placement > 2)
            return false;
        setToolbarGroupPlacement(groups[(size_t) ((id - menuPlacementBase) / 4)].id, placement);
        return true;
    }
    return false;
}

void ToolbarGroupsController::Dragger::reset() noexcept
{
    dragging = false;
    targetBar = 0;
    dropX = -1;
    group.clear();
}

void ToolbarGroupsController::Dragger::mouseDown(const juce::MouseEvent& e)
{
    // Clearing first means that a press without Ctrl leaves no group, and mouseDrag then does
    // nothing.
    reset();
    if (!e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;
    for (auto& candidate : toolbarGroups())
        for (auto* component : owner.toolbarGroupComponents(candidate.id))
            if (component == e.eventComponent || component->isParentOf(e.eventComponent))
                group = candidate.id;
    // Event positions are relative to the pressed control, so the press and the later drag points
    // are both converted to the window's content.
    pressAt = e.getEventRelativeTo(&owner.windowContent).getPosition();
}

void ToolbarGroupsController::Dragger::mouseDrag(const juce::MouseEvent& e)
{
    // Letting go of Ctrl freezes the target where it was; releasing the button still drops the
    // group there.
    if (group.isEmpty() || !e.mods.isCtrlDown())
        return;
    auto& window = owner.windowContent;
    const auto p = e.getEventRelativeTo(&window).getPosition();
    // A shift of 5 by 4 px rounds to 6 and is still a click, while 5 by 5 rounds to 7 and starts
    // the drag. Once started, coming back to the press point does not end it.
    if (!dragging && juce::roundToInt(p.getDistanceFrom(pressAt)) < 7)
        return;
    dragging = true;
    dropX = p.x;
    // In a window 700 px high, rows up to 62 mean the top bar and rows from 666 the bottom bar. In
    // between, the group keeps its bar.
    targetBar = p.y <= 62 ? 1 : (p.y >= window.getHeight() - 34 ? 2 : owner.toolbarGroupPlacement(group));
    window.repaint();
}

void ToolbarGroupsController::Dragger::mouseUp(const juce::MouseEvent&)
{
    if (dragging && group.isNotEmpty())
    {
        // The bar changes first, as the placement and the bounds read below must be those of the
        // new bar.
        if (targetBar != 0 && targetBar != owner.toolbarGroupPlacement(group))
            owner.setToolbarGroupPlacement(group, targetBar);
        const int placement = owner.toolbarGroupPlacement(group);
        const auto order = owner.toolbarOrderList();
        int insertAt = order.size();
        for (int i = 0; i < order.size(); ++i)
        {
            if (order[i] == group || owner.toolbarGroupPlacement(order[i]) != placement)
                continue;
            const auto bounds = owner.toolbarGroupBounds(order[i]);
            // The group lands before the first one on its bar whose centre is right of the drop.
            // With x 100 and width 60 the centre is 130: a drop at 120 goes before it, one at 130
            // after it.
            if (!bounds.isEmpty() && bounds.getX() + bounds.getWidth() / 2 > dropX)
            {
                insertAt = i;
                break;
            }
        }
        // insertAt counts the dragged group too, while moveToolbarGroup takes it out first, so a
        // target behind it shifts by one: from 2 to 5 becomes index 4.
        owner.moveToolbarGroup(group, order.indexOf(group) < insertAt ? insertAt - 1 : insertAt);
        A11y::announce(owner.windowContent, Lang::tr("Toolbar group moved") + ", " + barName(placement),
                       false);
    }
    // Reset comes before the repaint, so that the mark is gone when the window paints.
    reset();
    owner.windowContent.repaint();
}
