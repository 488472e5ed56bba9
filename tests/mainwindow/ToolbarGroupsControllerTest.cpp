#include <gtest/gtest.h>

#include "mainwindow/ToolbarGroupsController.h"
#include "support/OpenMenus.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

#include <array>
#include <map>

namespace
{
/** A window without a main component: 1000 x 400, one 40 px control per group with a 10 px gap after
    it, a settings file of its own (or none) and a count of the layouts asked for. */
struct BarsFrame : ToolbarGroupsController::Frame, UngroupedControls
{
    BarsFrame()
    {
        window.setSize(1000, 400);
        const auto& groups = ToolbarGroupsController::toolbarGroups();
        for (size_t i = 0; i < groups.size(); ++i)
        {
            window.addAndMakeVisible(controls[i]);
            byId[groups[i].id] = &controls[i];
        }
    }

    std::vector<ToolbarGroupsController::Slot> toolbarSlots(const juce::String& id) override
    {
        const auto found = byId.find(id);
        if (found == byId.end())
            return {};
        return {{found->second, 40, 22, 10}};
    }
    void toolbarGroupsShown() override { ++shown; }
    void toolbarGroupsMoved() override { ++moved; }
    juce::Range<int> toolbarTopBarRows() override { return {24, 56}; }
    void hideUngroupedControls() override {}

    juce::Component& control(const juce::String& id) { return *byId.at(id); }

    juce::Component window;
    std::array<juce::Component, 12> controls;
    std::map<juce::String, juce::Component*> byId;
    juce::TemporaryFile file{".settings"};
    TestSettingsFile windowSettings{file.getFile(), juce::PropertiesFile::Options()};
    juce::PropertiesFile& settings = windowSettings.file();
    int shown = 0, moved = 0;
};

juce::String joined(const juce::StringArray& ids)
{
    return ids.joinIntoString(",");
}

/** The groups whose controls stand on the bar's row, left to right. */
juce::String groupsAt(BarsFrame& frame, int y)
{
    std::vector<std::pair<int, juce::String>> found;
    for (auto& [id, component] : frame.byId)
        if (component->isVisible() && component->getY() == y)
            found.emplace_back(component->getX(), id);
    std::sort(found.begin(), found.end());
    juce::StringArray ids;
    for (auto& entry : found)
        ids.add(entry.second);
    return joined(ids);
}

const char* const tableOrder =
    "undo,channels,scenes,pads,meters,visualiser,ducking,transpose,cpu,status,tempo,theme";
const char* const defaultOrder =
    "undo,channels,scenes,pads,meters,visualiser,ducking,theme,cpu,transpose,status,tempo";
} // namespace

TEST(ToolbarGroupsController, APlaceIsStoredAndShownAndAMenuMoveStaysOnItsBar)
{
    BarsFrame frame;
    ASSERT_TRUE(frame.settings.save());
    ToolbarGroupsController groups(frame.windowSettings, frame.window, frame, frame);
    groups.loadToolbarLayout();
    // A settings file that never held a placement gives this version's order.
    EXPECT_EQ(joined(groups.toolbarOrderList()), defaultOrder);
    EXPECT_EQ(groups.toolbarGroupPlacement("status"), 2);
    EXPECT_EQ(frame.shown, 1);

    groups.setToolbarGroupPlacement("ducking", 0);
    EXPECT_FALSE(frame.control("ducking").isVisible());
    EXPECT_EQ(frame.settings.getValue("toolbarHidden"), "ducking");
    EXPECT_EQ(frame.settings.getValue("toolbarBottom"), "transpose,status,tempo");
    EXPECT_EQ(frame.shown, 2);

    const auto moveLeft = [&](const char* id)
    {
        const auto& table = ToolbarGroupsController::toolbarGroups();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].id == id)
                return ToolbarGroupsController::menuMoveBase + 2 * (int) i;
        return -1;
    };
    // Left past the groups of the other bar: the bottom bar's status moves before transpose.
    ASSERT_TRUE(groups.handleToolbarMenuResult(moveLeft("status")));
    EXPECT_EQ(joined(groups.toolbarOrderList()),
              "undo,channels,scenes,pads,meters,visualiser,ducking,theme,cpu,status,transpose,tempo");
    EXPECT_EQ(frame.settings.getValue("toolbarOrder"), joined(groups.toolbarOrderList()));
    EXPECT_EQ(frame.moved, 1);
    // The first group of its bar stays.
    ASSERT_TRUE(groups.handleToolbarMenuResult(moveLeft("undo")));
    EXPECT_EQ(frame.moved, 1);
    // Right is the id after left.
    ASSERT_TRUE(groups.handleToolbarMenuResult(moveLeft("theme") + 1));
    EXPECT_EQ(joined(groups.toolbarOrderList()),
              "undo,channels,scenes,pads,meters,visualiser,ducking,cpu,theme,status,transpose,tempo");

    ASSERT_TRUE(groups.handleToolbarMenuResult(ToolbarGroupsController::menuDisableAll));
    EXPECT_EQ(frame.settings.getValue("toolbarHidden"), tableOrder);
    for (auto& control : frame.controls)
        EXPECT_FALSE(control.isVisible());
    ASSERT_TRUE(groups.handleToolbarMenuResult(ToolbarGroupsController::menuEnableAll));
    EXPECT_EQ(frame.settings.getValue("toolbarHidden"), "none");
    EXPECT_TRUE(frame.control("ducking").isVisible());

    ASSERT_TRUE(groups.handleToolbarMenuResult(ToolbarGroupsController::menuReset));
    EXPECT_EQ(frame.settings.getValue("toolbarOrder"), defaultOrder);
    EXPECT_EQ(frame.settings.getValue("toolbarBottom"), "transpose,status,tempo");

    // Ids of no toolbar item are not taken: the fourth of a group's placement ids, and those outside.
    for (int id :
         {ToolbarGroupsController::menuPlacementBase + 3, ToolbarGroupsController::menuDisableAll - 1,
          ToolbarGroupsController::menuPlacementBase + 48, ToolbarGroupsController::menuMoveBase + 24})
        EXPECT_FALSE(groups.handleToolbarMenuResult(id)) << id;
}

TEST(ToolbarGroupsController, ABarPlacesItsGroupsFromTheLeftInOrder)
{
    BarsFrame frame;
    frame.windowSettings.present = false;
    ToolbarGroupsController groups(frame.windowSettings, frame.window, frame, frame);
    groups.loadToolbarLayout();
    groups.setToolbarGroupPlacement("status", 1);
    auto layOut = [&]
    {
        juce::Rectangle<int> top(0, 24, 1000, 32), bottom(0, 372, 1000, 28);
        groups.layoutToolbarBar(top, 1, 32, false);
        groups.layoutToolbarBar(bottom, 2, 28, true);
    };
    layOut();
    // Without a stored order the status and tempo groups close the top bar and open the bottom one.
    EXPECT_EQ(groupsAt(frame, 29), "undo,channels,scenes,pads,meters,visualiser,ducking,cpu,theme,status");
    EXPECT_EQ(groupsAt(frame, 375), "tempo,transpose");
    EXPECT_EQ(frame.control("undo").getBounds(), juce::Rectangle<int>(0, 29, 40, 22));
    EXPECT_EQ(frame.control("channels").getX(), 50);

    // A stored order is followed as it stands.
    groups.moveToolbarGroup("tempo", 0);
    layOut();
    EXPECT_EQ(groupsAt(frame, 375), "tempo,transpose");
    groups.moveToolbarGroup("transpose", 0);
    layOut();
    EXPECT_EQ(groupsAt(frame, 375), "transpose,tempo");
    EXPECT_EQ(groupsAt(frame, 29), "undo,channels,scenes,pads,meters,visualiser,ducking,cpu,status,theme");

    // On a full bar the items keep their size and stick out of what is left of it.
    juce::Rectangle<int> narrow(0, 24, 60, 32);
    groups.layoutToolbarGroup("undo", narrow, 32);
    groups.layoutToolbarGroup("channels", narrow, 32);
    EXPECT_EQ(frame.control("channels").getBounds(), juce::Rectangle<int>(35, 29, 40, 22));
    EXPECT_TRUE(narrow.isEmpty());
}

TEST(ToolbarGroupsController, ACtrlDragMovesAGroupOntoTheBarAndBeforeTheGroupItIsDroppedLeftOf)
{
    BarsFrame frame;
    ASSERT_TRUE(frame.settings.save());
    ToolbarGroupsController groups(frame.windowSettings, frame.window, frame, frame);
    groups.loadToolbarLayout();
    juce::Rectangle<int> top(0, 24, 1000, 32), bottom(0, 372, 1000, 28);
    groups.layoutToolbarBar(top, 1, 32, false);
    groups.layoutToolbarBar(bottom, 2, 28, true);

    auto& dragger = groups.getToolbarDragger();
    auto& ducking = frame.control("ducking");
    const auto ctrl =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const auto at = [&](juce::Point<int> inWindow)
    { return ducking.getLocalPoint(&frame.window, inWindow).toFloat(); };
    const auto pressAt = ducking.getBounds().getCentre();
    // Over the bottom bar, just left of the middle of its second group.
    ASSERT_EQ(groupsAt(frame, 375), "transpose,status,tempo");
    const juce::Point<int> dropAt(frame.control("status").getBounds().getCentreX() - 1, 385);

    // Without Ctrl nothing is dragged.
    dragger.mouseDown(mouseEventOn(ducking, at(pressAt)));
    dragger.mouseDrag(
        mouseEventOn(ducking, at(dropAt), juce::ModifierKeys::leftButtonModifier, 1, at(pressAt)));
    EXPECT_FALSE(dragger.dragging);

    dragger.mouseDown(mouseEventOn(ducking, at(pressAt), ctrl));
    EXPECT_EQ(dragger.group, "ducking");
    dragger.mouseDrag(mouseEventOn(ducking, at(dropAt), ctrl, 1, at(pressAt)));
    EXPECT_TRUE(dragger.dragging);
    EXPECT_EQ(dragger.targetBar, 2);
    EXPECT_EQ(dragger.dropX, dropAt.x);
    dragger.mouseUp(mouseEventOn(ducking, at(dropAt), ctrl, 1, at(pressAt)));

    EXPECT_FALSE(dragger.dragging);
    EXPECT_EQ(groups.toolbarGroupPlacement("ducking"), 2);
    EXPECT_EQ(frame.settings.getValue("toolbarBottom"), "transpose,status,tempo,ducking");
    const auto order = groups.toolbarOrderList();
    EXPECT_EQ(order.indexOf("ducking") + 1, order.indexOf("status")) << joined(order);
}

// Guards against a right click on an empty part of the top bar that opens no toolbar menu, a menu opened
// by other presses, and a window left calling into a controller that went.
TEST(ToolbarGroupsController, ARightClickOnTheWindowWithinTheTopBarOpensTheToolbarMenu)
{
    X11Support::tolerateXErrors();
    BarsFrame frame;
    frame.window.addToDesktop(0);
    frame.window.setVisible(true);
    auto& undo = frame.control("undo");
    undo.setBounds(100, 30, 40, 22);
    auto groups = std::make_unique<ToolbarGroupsController>(frame.windowSettings, frame.window, frame, frame);
    PeerMouse mouse(frame.window);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const struct
    {
        const char* name;
        juce::Component& on;
        juce::Point<float> at;
        juce::ModifierKeys mods;
        bool menu;
    } cases[] = {
        {"right click on the top bar", frame.window, {500.0f, 40.0f}, right, true},
        {"its first row", frame.window, {500.0f, 24.0f}, right, true},
        {"its last row", frame.window, {500.0f, 55.0f}, right, true},
        {"the menu row above it", frame.window, {500.0f, 23.0f}, right, false},
        {"below the top bar", frame.window, {500.0f, 56.0f}, right, false},
        {"a left click on the top bar", frame.window, {500.0f, 40.0f}, left, false},
        {"a right click on a group's control", undo, {10.0f, 10.0f}, right, false},
    };
    for (const auto& c : cases)
    {
        mouse.click(c.on, c.at, c.mods);
        EXPECT_EQ(OpenMenus::close(), c.menu) << c.name;
    }

    groups.reset();
    mouse.click(frame.window, {500.0f, 40.0f}, right);
    EXPECT_FALSE(OpenMenus::close()) << "the window no longer reaches the controller";
}
