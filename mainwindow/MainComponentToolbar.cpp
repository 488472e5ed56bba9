// The toolbar: the twelve groups, where the user keeps each of them, the layout and painting of the
// menu row and the two bars, the toolbar menu and the Ctrl-drag of a group.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"

namespace
{
const char* const defaultToolbarOrder =
    "undo,channels,scenes,pads,meters,visualiser,ducking,theme,cpu,transpose,status,tempo";
const char* const defaultToolbarBottom = "transpose,status,tempo";

juce::StringArray splitIds(const juce::String& text)
{
    juce::StringArray ids;
    ids.addTokens(text, ",", "");
    ids.removeEmptyStrings();
    return ids;
}

juce::String joinIds(const juce::StringArray& ids)
{
    return ids.isEmpty() ? juce::String("none") : ids.joinIntoString(",");
}

/** The slot rule: an item of width w takes min(remaining, w) px off the bar's left (or right) end and
    sits centred on that slot, so once the bar is full the items keep their size and stick out. */
int takeSlot(juce::Rectangle<int>& bar, int width, bool fromLeft)
{
    const int slot = juce::jmin(juce::jmax(bar.getWidth(), 0), width);
    const auto taken = fromLeft ? bar.removeFromLeft(slot) : bar.removeFromRight(slot);
    return taken.getX() + (slot - width) / 2;
}

void placeInSlot(juce::Component* component, juce::Rectangle<int>& bar, int width, int height, bool fromLeft)
{
    const int x = takeSlot(bar, width, fromLeft);
    if (component != nullptr)
        component->setBounds(x, bar.getY() + (bar.getHeight() - height) / 2, width, height);
}

int groupIndex(const juce::String& id)
{
    const auto& groups = MainComponent::toolbarGroups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == id)
            return (int) i;
    return -1;
}

juce::String barName(int placement)
{
    return Lang::tr(placement == 1 ? "Top bar" : "Bottom bar");
}
} // namespace

const std::vector<MainComponent::ToolbarGroup>& MainComponent::toolbarGroups()
{
    static const std::vector<ToolbarGroup> groups = {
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

std::vector<MainComponent::ToolbarSlot> MainComponent::toolbarSlots(const juce::String& id)
{
    // The last item's gap is the group's own trailing gap. The sample-rate and sync indicators have no
    // component in this build yet; their slots stay so the items after them keep their places.
    if (id == "undo")
        return {{&undoButton, 30, 22, 2}, {&redoButton, 30, 22, 8}};
    if (id == "channels")
        return {{&delButton, 34, 22, 2}, {&addButton, 34, 22, 4}, {&channelsButton, 76, 22, 8}};
    if (id == "scenes")
        return {{&previousScene, 22, 22, 0},
                {&sceneSelector, 150, 22, 0},
                {&nextScene, 22, 22, 8},
                {&storeButton, 46, 22, 2},
                {&newButton, 46, 22, 8}};
    if (id == "pads")
        return {{&padsButton, 44, 22, 4}, {&mediaButton, 76, 22, 8}};
    if (id == "meters")
        return {{&metersButton, 68, 22, 8}};
    if (id == "visualiser")
        return {{&visualiserButton, 84, 22, 8}};
    if (id == "ducking")
        return {{&duckingButton, 64, 22, 8}};
    if (id == "transpose")
        return {{&keyDownButton, 24, 22, 0}, {&keyButton, 52, 22, 0}, {&keyUpButton, 24, 22, 8}};
    if (id == "cpu")
        return {{&cpuMeter, 76, -2, 4}};
    if (id == "status")
        return {{&midiLearnLabel, 40, -4, 6}, {&sampleRateIndicator, 54, -4, 6}, {&deviceStatus, 170, -4, 8}};
    if (id == "tempo")
        return {{&tapButton, 38, 22, 0},
                {&bpmLabel, 68, 22, 2},
                {&syncIndicator, 54, 22, 4},
                {&zoomButton, 70, 22, 8}};
    if (id == "theme")
        return {{&previousTheme, 22, 22, 0}, {&themeButton, 96, 22, 0}, {&nextTheme, 22, 22, 8}};
    return {};
}

std::vector<juce::Component*> MainComponent::toolbarGroupComponents(const juce::String& id)
{
    std::vector<juce::Component*> components;
    for (const auto& slot : toolbarSlots(id))
        if (slot.component != nullptr)
            components.push_back(slot.component);
    return components;
}

juce::Rectangle<int> MainComponent::toolbarGroupBounds(const juce::String& id)
{
    juce::Rectangle<int> bounds;
    for (auto* component : toolbarGroupComponents(id))
        if (component->isVisible())
            bounds = bounds.isEmpty() ? component->getBounds() : bounds.getUnion(component->getBounds());
    return bounds;
}

juce::TextButton& MainComponent::getMenuButton(int index) noexcept
{
    juce::TextButton* const buttons[] = {&fileButton,  &editButton,     &viewButton,
                                         &setupButton, &helpMenuButton, &aboutButton};
    return *buttons[juce::jlimit(0, 5, index)];
}

juce::StringArray MainComponent::toolbarOrderList() const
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

int MainComponent::toolbarGroupPlacement(const juce::String& id) const
{
    if (toolbarHidden.contains(id))
        return 0;
    return toolbarBottom.contains(id) ? 2 : 1;
}

void MainComponent::setToolbarGroupPlacement(const juce::String& id, int placement)
{
    toolbarHidden.removeString(id);
    toolbarBottom.removeString(id);
    if (placement == 0)
        toolbarHidden.add(id);
    else if (placement == 2)
        toolbarBottom.add(id);
    saveToolbarPlacement();
    applyToolbarVisibility();
}

void MainComponent::saveToolbarPlacement()
{
    if (auto* s = settingsFile())
    {
        s->setValue("toolbarHidden", joinIds(toolbarHidden));
        s->setValue("toolbarBottom", joinIds(toolbarBottom));
        s->saveIfNeeded();
    }
}

void MainComponent::loadToolbarSettings()
{
    auto* s = settingsFile();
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
    if (!toolbarOrder.isEmpty() && !toolbarOrder.contains("visualiser"))
    {
        const int meters = toolbarOrder.indexOf("meters");
        toolbarOrder.insert(meters >= 0 ? meters + 1 : -1, "visualiser");
    }
    for (auto& group : toolbarGroups())
        for (auto* component : toolbarGroupComponents(group.id))
            component->addMouseListener(&toolbarDragger, true);
    applyToolbarVisibility();
}

void MainComponent::applyToolbarVisibility()
{
    for (auto& group : toolbarGroups())
        for (auto* component : toolbarGroupComponents(group.id))
            component->setVisible(!toolbarHidden.contains(group.id));
    retro.hideRetroButtons();
    resized();
}

void MainComponent::moveToolbarGroup(const juce::String& id, int index)
{
    auto order = toolbarOrderList();
    if (!order.contains(id))
        return;
    order.removeString(id);
    order.insert(juce::jlimit(0, order.size(), index), id);
    toolbarOrder = order;
    if (auto* s = settingsFile())
    {
        s->setValue("toolbarOrder", toolbarOrder.joinIntoString(","));
        s->saveIfNeeded();
    }
    resized();
    repaint();
}

void MainComponent::resetToolbar()
{
    toolbarHidden.clear();
    toolbarBottom = splitIds(defaultToolbarBottom);
    toolbarOrder = splitIds(defaultToolbarOrder);
    if (auto* s = settingsFile())
        s->setValue("toolbarOrder", toolbarOrder.joinIntoString(","));
    saveToolbarPlacement();
    applyToolbarVisibility();
}

void MainComponent::layoutToolbarGroup(const juce::String& id, juce::Rectangle<int>& bar, int barHeight)
{
    for (const auto& slot : toolbarSlots(id))
    {
        placeInSlot(slot.component, bar, slot.width, slot.height > 0 ? slot.height : barHeight + slot.height,
                    true);
        takeSlot(bar, slot.gapAfter, true);
    }
}

void MainComponent::resized()
{
    layoutToolbar();
    layoutColumns();
    layoutStrips();
}

void MainComponent::layoutToolbar()
{
    const int W = getWidth(), H = getHeight();
    const int c = juce::jmax(W - 12, 0);

    const int m = juce::jmin(H, menuRowHeight);
    juce::Rectangle<int> menuRow(6 + juce::jmin(c, 8), 0, c - juce::jmin(c, 8), juce::jmax(m, 0));
    for (int i = 0; i < 6; ++i)
    {
        const int x = takeSlot(menuRow, 46, true);
        getMenuButton(i).setBounds(x, (juce::jmax(m, 0) - 22) / 2, 46, 22);
    }
    // The account button stands at the right end of the menu row.
    const int accountWidth = juce::jmin(accountButton.preferredWidth(), menuRow.getWidth());
    accountButton.setBounds(menuRow.getRight() - accountWidth, (juce::jmax(m, 0) - 22) / 2, accountWidth, 22);

    const int t = juce::jmin(H - m, topBarHeight);
    juce::Rectangle<int> top(6, m, c, t);
    // The jam-room invitation banner takes a strip below the two rows while it is shown.
    const int b = jamRoomController.placeBanner(m + t, H - m - t);
    placeInSlot(&helpButton, top, 26, 22, false);
    takeSlot(top, 8, true);

    const int k = juce::jmin(H - m - t - b, bottomBarHeight);
    juce::Rectangle<int> bottom(6, H - k, c, k);
    stripArea = {0, m + t + b, W, H - m - t - b - k};

    const auto order = toolbarOrderList();
    const bool twoPasses = toolbarOrder.isEmpty();
    auto layoutBar = [&](juce::Rectangle<int>& bar, int placement, int barHeight, bool statusFirst)
    {
        auto isLate = [](const juce::String& id) { return id == "status" || id == "tempo"; };
        for (int pass = 0; pass < (twoPasses ? 2 : 1); ++pass)
            for (auto& id : order)
            {
                if (toolbarGroupPlacement(id) != placement)
                    continue;
                if (twoPasses && isLate(id) != ((pass == 0) == statusFirst))
                    continue;
                layoutToolbarGroup(id, bar, barHeight);
            }
    };
    layoutBar(top, 1, topBarHeight, false);
    jamRoomController.placeHelpChip(bottom);
    layoutBar(bottom, 2, bottomBarHeight, true);

    const int r = juce::jmax(bottom.getWidth(), 0);
    const int slot = juce::jmin(r, 380);
    const auto noticeSlot = bottom.removeFromRight(slot);
    const int width = juce::jmin(r - slot, 380);
    updates.notice.setBounds(noticeSlot.getX() + (slot - width) / 2,
                             bottom.getY() + (bottom.getHeight() - 24) / 2, width, 24);
}

void MainComponent::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int barsTop = menuRowHeight + topBarHeight;
    g.fillAll(Theme::bodyBg);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, 0, W, juce::jmin(H, barsTop));
    g.setColour(juce::Colour(0x2E000000));
    g.fillRect(0, 0, W, menuRowHeight);
    g.setColour(Theme::separator.withAlpha((juce::uint8) 0x99));
    g.fillRect(0, menuRowHeight, W, 1);
    g.setColour(Theme::separator);
    g.fillRect(0, barsTop, W, 1);
    if (H > barsTop)
    {
        g.setColour(Theme::statusBg);
        g.fillRect(0, barsTop, W, juce::jmax(H - barsTop - bottomBarHeight, 0));
    }
    const int bottomHeight = juce::jmin(H, bottomBarHeight);
    g.setColour(Theme::topbarBg);
    g.fillRect(0, H - bottomHeight, W, bottomHeight);
    g.setColour(Theme::separator);
    g.fillRect(0, H - bottomHeight, W, 1);
}

void MainComponent::paintOverChildren(juce::Graphics& g)
{
    paintToolbarDropIndicator(g);
    paintStripDragFeedback(g);
}

void MainComponent::paintToolbarDropIndicator(juce::Graphics& g)
{
    const auto& drag = toolbarDragger;
    if (!drag.dragging || drag.dropX < 0)
        return;
    const auto r = toolbarGroupBounds(drag.group);
    int y = r.getY(), h = r.getHeight();
    if (drag.targetBar != 0 && drag.targetBar != toolbarGroupPlacement(drag.group))
    {
        y = drag.targetBar == 1 ? 29 : getHeight() - 25;
        h = 22;
    }
    const auto base = Theme::selection;
    auto lighter = [](juce::uint8 v) { return (juce::uint8)(int) (255 - (255 - v) * 0.625); };
    g.setColour(juce::Colour(lighter(base.getRed()), lighter(base.getGreen()), lighter(base.getBlue()),
                             base.getAlpha()));
    g.fillRect(drag.dropX - 1, y - 2, 2, h + 4);
}

void MainComponent::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent == &deviceStatus && !e.mods.isRightButtonDown())
    {
        showBufferMenu();
        return;
    }
    if (e.eventComponent == this && e.mods.isRightButtonDown() && e.y >= menuRowHeight &&
        e.y < menuRowHeight + topBarHeight)
        showToolbarMenu();
}

void MainComponent::showToolbarMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Toolbar"));
    addToolbarMenuItems(menu);
    juce::Component::SafePointer<MainComponent> weak(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition().withStandardItemHeight(
                           TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak](int result)
                       {
                           if (auto* main = weak.getComponent(); main != nullptr && result != 0)
                               main->handleToolbarMenuResult(result);
                       });
}

void MainComponent::addToolbarMenuItems(juce::PopupMenu& menu)
{
    const auto& groups = toolbarGroups();
    for (int i = 0; i < (int) groups.size(); ++i)
    {
        const int placement = toolbarGroupPlacement(groups[(size_t) i].id);
        juce::PopupMenu sub;
        sub.addItem(toolbarMenuPlacementBase + 1 + 4 * i, Lang::tr("Top bar"), true, placement == 1);
        sub.addItem(toolbarMenuPlacementBase + 2 + 4 * i, Lang::tr("Bottom bar"), true, placement == 2);
        sub.addItem(toolbarMenuPlacementBase + 4 * i, Lang::tr("Hidden"), true, placement == 0);
        sub.addSeparator();
        sub.addItem(toolbarMenuMoveBase + 2 * i, Lang::tr("Move Left"), placement != 0);
        sub.addItem(toolbarMenuMoveBase + 1 + 2 * i, Lang::tr("Move Right"), placement != 0);
        menu.addSubMenu(Lang::tr(groups[(size_t) i].label), sub, true, nullptr, placement != 0);
    }
    menu.addSeparator();
    menu.addItem(toolbarMenuEnableAll, Lang::tr("Enable All"));
    menu.addItem(toolbarMenuDisableAll, Lang::tr("Disable All"));
    menu.addItem(toolbarMenuReset, Lang::tr("Reset Toolbar"));
}

bool MainComponent::handleToolbarMenuResult(int id)
{
    const auto& groups = toolbarGroups();
    const int count = (int) groups.size();
    if (id == toolbarMenuReset)
    {
        resetToolbar();
        return true;
    }
    if (id == toolbarMenuEnableAll || id == toolbarMenuDisableAll)
    {
        for (auto& group : groups)
        {
            toolbarHidden.removeString(group.id);
            if (id == toolbarMenuDisableAll)
                toolbarHidden.add(group.id);
        }
        saveToolbarPlacement();
        applyToolbarVisibility();
        return true;
    }
    if (id >= toolbarMenuMoveBase && id < toolbarMenuMoveBase + 2 * count)
    {
        const auto& groupId = groups[(size_t) ((id - toolbarMenuMoveBase) / 2)].id;
        const int step = (id - toolbarMenuMoveBase) % 2 == 0 ? -1 : 1;
        const int placement = toolbarGroupPlacement(groupId);
        const auto order = toolbarOrderList();
        for (int j = order.indexOf(groupId) + step; j >= 0 && j < order.size(); j += step)
            if (toolbarGroupPlacement(order[j]) == placement)
            {
                moveToolbarGroup(groupId, j);
                break;
            }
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
            A11y::announce(Lang::tr(groups[(size_t) ((id - toolbarMenuMoveBase) / 2)].label) + ", " +
                               juce::String(position) + Lang::tr(" of ") + juce::String(onBar) + ", " +
                               barName(placement),
                           false);
        }
        return true;
    }
    if (id >= toolbarMenuPlacementBase && id < toolbarMenuPlacementBase + 4 * count)
    {
        const int placement = (id - toolbarMenuPlacementBase) % 4;
        if (placement > 2)
            return false;
        setToolbarGroupPlacement(groups[(size_t) ((id - toolbarMenuPlacementBase) / 4)].id, placement);
        return true;
    }
    return false;
}

void MainComponent::ToolbarDragger::reset() noexcept
{
    dragging = false;
    targetBar = 0;
    dropX = -1;
    group.clear();
}

void MainComponent::ToolbarDragger::mouseDown(const juce::MouseEvent& e)
{
    reset();
    if (!e.mods.isCtrlDown() || e.mods.isRightButtonDown())
        return;
    for (auto& candidate : toolbarGroups())
        for (auto* component : owner.toolbarGroupComponents(candidate.id))
            if (component == e.eventComponent || component->isParentOf(e.eventComponent))
                group = candidate.id;
    pressAt = e.getEventRelativeTo(&owner).getPosition();
}

void MainComponent::ToolbarDragger::mouseDrag(const juce::MouseEvent& e)
{
    if (group.isEmpty() || !e.mods.isCtrlDown())
        return;
    const auto p = e.getEventRelativeTo(&owner).getPosition();
    if (!dragging && juce::roundToInt(p.getDistanceFrom(pressAt)) < 7)
        return;
    dragging = true;
    dropX = p.x;
    targetBar = p.y <= 62 ? 1 : (p.y >= owner.getHeight() - 34 ? 2 : owner.toolbarGroupPlacement(group));
    owner.repaint();
}

void MainComponent::ToolbarDragger::mouseUp(const juce::MouseEvent&)
{
    if (dragging && group.isNotEmpty())
    {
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
            if (!bounds.isEmpty() && bounds.getX() + bounds.getWidth() / 2 > dropX)
            {
                insertAt = i;
                break;
            }
        }
        owner.moveToolbarGroup(group, order.indexOf(group) < insertAt ? insertAt - 1 : insertAt);
        A11y::announce(Lang::tr("Toolbar group moved") + ", " + barName(placement), false);
    }
    reset();
    owner.repaint();
}
