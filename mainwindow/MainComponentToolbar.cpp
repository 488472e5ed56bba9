// The toolbar's place in this window: the items of each group, the layout and painting of the menu row and
// the two bars, and the groups' way into this window.
#include "mainwindow/MainComponent.h"

#include "app/Theme.h"

std::vector<MainComponent::ToolbarSlot> MainComponent::toolbarSlots(const juce::String& id)
{
    // The last item's gap is the group's own trailing gap. The sample-rate and sync indicators have no
    // component in this build yet; their slots stay so the items after them keep their places.
    if (id == "undo")
        return {{&undoButtons.undo, 30, 22, 2}, {&undoButtons.redo, 30, 22, 8}};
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

void MainComponent::toolbarGroupsShown()
{
    resized();
}

void MainComponent::toolbarGroupsMoved()
{
    resized();
    repaint();
}

juce::TextButton& MainComponent::getMenuButton(int index) noexcept
{
    juce::TextButton* const buttons[] = {&fileButton,  &editButton,     &viewButton,
                                         &setupButton, &helpMenuButton, &aboutButton};
    return *buttons[juce::jlimit(0, 5, index)];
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
        const int x = ToolbarGroupsController::takeSlot(menuRow, 46, true);
        getMenuButton(i).setBounds(x, (juce::jmax(m, 0) - 22) / 2, 46, 22);
    }
    // The account button stands at the right end of the menu row.
    const int accountWidth = juce::jmin(accountButton.preferredWidth(), menuRow.getWidth());
    accountButton.setBounds(menuRow.getRight() - accountWidth, (juce::jmax(m, 0) - 22) / 2, accountWidth, 22);

    const int t = juce::jmin(H - m, topBarHeight);
    juce::Rectangle<int> top(6, m, c, t);
    // The jam-room invitation banner takes a strip below the two rows while it is shown.
    const int b = jamRoomController.placeBanner(m + t, H - m - t);
    ToolbarGroupsController::placeInSlot(&helpButton, top, 26, 22, false);
    ToolbarGroupsController::takeSlot(top, 8, true);

    const int k = juce::jmin(H - m - t - b, bottomBarHeight);
    juce::Rectangle<int> bottom(6, H - k, c, k);
    stripArea = {0, m + t + b, W, H - m - t - b - k};

    toolbarGroupsController.layoutToolbarBar(top, 1, topBarHeight, false);
    jamRoomController.placeHelpChip(bottom);
    toolbarGroupsController.layoutToolbarBar(bottom, 2, bottomBarHeight, true);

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
    toolbarGroupsController.paintToolbarDropIndicator(g);
    paintStripDragFeedback(g);
}
