#include <gtest/gtest.h>

#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "effects/framework/EffectTypes.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/JucePrinters.h"
#include "support/MainWindowOnScreen.h"
#include "support/OpenMenus.h"
#include "support/MessagePump.h"
#include "support/EffectBlocks.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/Signals.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <algorithm>

namespace
{
/** The visible groups of one bar, left to right as they stand on screen. */
juce::StringArray groupsOnBar(MainComponent& main, int placement)
{
    std::vector<std::pair<int, juce::String>> found;
    for (auto& group : MainComponent::toolbarGroups())
    {
        const auto bounds = main.toolbarGroupBounds(group.id);
        if (main.toolbarGroupPlacement(group.id) == placement && !bounds.isEmpty())
            found.emplace_back(bounds.getX(), group.id);
    }
    std::sort(found.begin(), found.end());
    juce::StringArray ids;
    for (auto& entry : found)
        ids.add(entry.second);
    return ids;
}

juce::String joined(const juce::StringArray& ids)
{
    return ids.joinIntoString(",");
}

juce::Component& item(MainComponent& main, const char* group, int index)
{
    return *main.toolbarGroupComponents(group).at((size_t) index);
}
} // namespace

TEST(MainComponentToolbar, StoredSettingsGiveTheGroupsTheirBarsAndOrder)
{
    struct Case
    {
        const char* name;
        bool writeFile;
        std::vector<std::pair<const char*, const char*>> values;
        const char* top;
        const char* bottom;
    };
    const Case cases[] = {
        {"no settings file",
         false,
         {},
         "undo,channels,scenes,pads,meters,visualiser,ducking,cpu,theme",
         "status,tempo,transpose"},
        {"none of the keys",
         true,
         {{"liveMode", "1"}},
         "undo,channels,scenes,pads,meters,visualiser,ducking,theme,cpu",
         "transpose,status,tempo"},
        {"placement without order",
         true,
         {{"toolbarHidden", "none"}},
         "undo,channels,scenes,pads,meters,visualiser,ducking,cpu,theme",
         "status,tempo,transpose"},
        {"repeats and unknown ids",
         true,
         {{"toolbarHidden", "none"}, {"toolbarBottom", "none"}, {"toolbarOrder", "tempo,undo,tempo,bogus"}},
         // An order without the visualiser gets it appended when it lacks the meters as well.
         "tempo,undo,visualiser,channels,scenes,pads,meters,ducking,transpose,cpu,status,theme",
         ""},
        {"order from before the visualiser",
         true,
         {{"toolbarHidden", "pads"}, {"toolbarOrder", "meters,undo"}},
         "meters,visualiser,undo,channels,scenes,ducking,cpu,theme",
         "transpose,status,tempo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempHome home;
        if (c.writeFile)
        {
            juce::StringPairArray values;
            for (auto [key, value] : c.values)
                values.set(key, value);
            MixerSettingsFile::write(home, values);
        }
        auto main = std::make_unique<SessionMain>();
        EXPECT_EQ(joined(groupsOnBar(*main, 1)), c.top);
        EXPECT_EQ(joined(groupsOnBar(*main, 2)), c.bottom);
        EXPECT_EQ(main->toolbarOrderList().size(), 12);
    }
}

TEST(MainComponentToolbar, BarsFollowTheSizeTableAtEveryWindowWidth)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    for (int width : {1920, 1400, 1280, 1000})
    {
        SCOPED_TRACE(width);
        const int height = 720;
        main->setSize(width, height);

        // The menu row: six 46 px buttons from x = 14, vertically centred in its 24 px.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(main->getMenuButton(i).getBounds(), juce::Rectangle<int>(14 + 46 * i, 1, 46, 22)) << i;
        EXPECT_EQ(main->getHelpButton().getBounds(), juce::Rectangle<int>(width - 32, 29, 26, 22));
        EXPECT_EQ(main->getStripArea(), juce::Rectangle<int>(0, 56, width, height - 84));

        // Top bar from its 8 px margin, with the gaps inside and after each group.
        EXPECT_EQ(item(*main, "undo", 0).getBounds(), juce::Rectangle<int>(14, 29, 30, 22));
        EXPECT_EQ(item(*main, "undo", 1).getX(), 46);
        EXPECT_EQ(item(*main, "channels", 0).getBounds(), juce::Rectangle<int>(84, 29, 34, 22));
        EXPECT_EQ(item(*main, "channels", 1).getX(), 120);
        EXPECT_EQ(item(*main, "channels", 2).getBounds(), juce::Rectangle<int>(158, 29, 76, 22));
        EXPECT_EQ(item(*main, "scenes", 1).getBounds(), juce::Rectangle<int>(264, 29, 150, 22));
        EXPECT_EQ(item(*main, "scenes", 3).getX(), 444);
        EXPECT_EQ(item(*main, "scenes", 4).getX(), 492);
        EXPECT_EQ(item(*main, "pads", 1).getBounds(), juce::Rectangle<int>(594, 29, 76, 22));

        // Bottom bar: status, tempo, transpose; the bar-height items are centred in its 28 px.
        const int bottomTop = height - 28;
        EXPECT_EQ(item(*main, "status", 0).getBounds(), juce::Rectangle<int>(6, bottomTop + 2, 40, 24));
        EXPECT_EQ(item(*main, "status", 1).getBounds(), juce::Rectangle<int>(52, bottomTop + 2, 54, 24));
        EXPECT_EQ(item(*main, "status", 2).getBounds(), juce::Rectangle<int>(112, bottomTop + 2, 170, 24));
        EXPECT_EQ(item(*main, "tempo", 0).getBounds(), juce::Rectangle<int>(290, bottomTop + 3, 38, 22));
        EXPECT_EQ(item(*main, "tempo", 1).getBounds(), juce::Rectangle<int>(328, bottomTop + 3, 68, 22));
        // The sync indicator's 54 px and its gap stand between the BPM box and the zoom button.
        EXPECT_EQ(item(*main, "tempo", 2).getBounds(), juce::Rectangle<int>(398, bottomTop + 3, 54, 22));
        EXPECT_EQ(item(*main, "tempo", 3).getX(), 456);
        EXPECT_EQ(item(*main, "transpose", 2).getBounds(), juce::Rectangle<int>(610, bottomTop + 3, 24, 22));

        // The update notice: the rightmost 380 px of what is left, as wide as what remains left of it.
        const int left = width - 6 - 642;
        const int noticeWidth = juce::jlimit(0, 380, left - 380);
        const int slot = juce::jmin(left, 380);
        EXPECT_EQ(main->updates.notice.getWidth(), noticeWidth);
        EXPECT_EQ(main->updates.notice.getX(), width - 6 - slot + (slot - noticeWidth) / 2);
    }

    // With the default order stored, the CPU meter of the top bar is 2 px less high than the bar.
    main->handleToolbarMenuResult(MainComponent::toolbarMenuReset);
    main->setSize(1920, 720);
    EXPECT_EQ(item(*main, "cpu", 0).getBounds(), juce::Rectangle<int>(1066, 25, 76, 30));
}

TEST(MainComponentToolbar, ANarrowWindowPilesTheLastItemsUpOnTheBarsEnd)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(800, 600);
    // The top bar ends at the help button (x 768). The visualiser gets the last 14 px and stands centred
    // on them; every later item keeps its size, centred on the bar's end.
    EXPECT_EQ(item(*main, "visualiser", 0).getBounds(),
              juce::Rectangle<int>(754 + (14 - 84) / 2, 29, 84, 22));
    EXPECT_EQ(item(*main, "ducking", 0).getBounds(), juce::Rectangle<int>(768 - 32, 29, 64, 22));
    EXPECT_EQ(item(*main, "theme", 2).getBounds(), juce::Rectangle<int>(768 - 11, 29, 22, 22));
    EXPECT_TRUE(item(*main, "theme", 2).isVisible());
    EXPECT_EQ(main->updates.notice.getWidth(), 0);
}

TEST(MainComponentToolbar, MenuItemsPlaceHideMoveAndResetTheGroups)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1400, 800);

    // Row 0 (undo) to the bottom bar, row 4 (meters) hidden.
    EXPECT_TRUE(main->handleToolbarMenuResult(2002));
    EXPECT_TRUE(main->handleToolbarMenuResult(2000 + 4 * 4));
    EXPECT_EQ(joined(groupsOnBar(*main, 2)), "status,tempo,undo,transpose");
    EXPECT_FALSE(item(*main, "meters", 0).isVisible());
    EXPECT_EQ(MixerSettingsFile::saved(home, "toolbarBottom"), "transpose,status,tempo,undo");
    EXPECT_EQ(MixerSettingsFile::saved(home, "toolbarHidden"), "meters");

    // Move Left of channels (row 1) passes undo, which is no longer on its bar, and stops at the start.
    EXPECT_TRUE(main->handleToolbarMenuResult(2900 + 2 * 1));
    EXPECT_EQ(joined(groupsOnBar(*main, 1)), "channels,scenes,pads,visualiser,ducking,cpu,theme");
    // Move Right of theme (row 11), the last group of the top bar, changes nothing.
    const auto orderBefore = main->toolbarOrderList();
    EXPECT_TRUE(main->handleToolbarMenuResult(2901 + 2 * 11));
    EXPECT_EQ(main->toolbarOrderList(), orderBefore);
    // Move Right of scenes (row 2) puts it past pads.
    EXPECT_TRUE(main->handleToolbarMenuResult(2901 + 2 * 2));
    EXPECT_EQ(joined(groupsOnBar(*main, 1)), "channels,pads,scenes,visualiser,ducking,cpu,theme");
    EXPECT_EQ(MixerSettingsFile::saved(home, "toolbarOrder"), joined(main->toolbarOrderList()));

    EXPECT_TRUE(main->handleToolbarMenuResult(MainComponent::toolbarMenuDisableAll));
    EXPECT_TRUE(groupsOnBar(*main, 1).isEmpty());
    EXPECT_TRUE(groupsOnBar(*main, 2).isEmpty());
    EXPECT_FALSE(item(*main, "scenes", 1).isVisible());
    EXPECT_TRUE(main->handleToolbarMenuResult(MainComponent::toolbarMenuEnableAll));
    EXPECT_EQ(joined(groupsOnBar(*main, 2)), "undo,transpose,status,tempo");
    EXPECT_TRUE(item(*main, "meters", 0).isVisible());

    EXPECT_TRUE(main->handleToolbarMenuResult(MainComponent::toolbarMenuReset));
    EXPECT_EQ(MixerSettingsFile::saved(home, "toolbarHidden"), "none");
    EXPECT_EQ(MixerSettingsFile::saved(home, "toolbarBottom"), "transpose,status,tempo");
    EXPECT_EQ(joined(groupsOnBar(*main, 1)), "undo,channels,scenes,pads,meters,visualiser,ducking,theme,cpu");

    // Ids of other features are left to the caller.
    for (int id : {0, 1996, 2048, 2899, 2924, MainComponent::fileMenuOpen})
        EXPECT_FALSE(main->handleToolbarMenuResult(id)) << id;

    // A fresh start reads back what the menu stored.
    main.reset();
    main = std::make_unique<SessionMain>();
    EXPECT_EQ(joined(groupsOnBar(*main, 1)), "undo,channels,scenes,pads,meters,visualiser,ducking,theme,cpu");
}

TEST(MainComponentToolbar, TheMenuTicksEachGroupsPlacementAndDisablesMovesOfHiddenGroups)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->handleToolbarMenuResult(2000 + 4 * 6); // ducking hidden
    juce::PopupMenu menu;
    main->addToolbarMenuItems(menu);

    int row = 0;
    std::vector<juce::String> tail;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        auto& entry = it.getItem();
        if (entry.subMenu == nullptr)
        {
            if (!entry.isSeparator)
                tail.push_back(juce::String(entry.itemID) + " " + entry.text);
            continue;
        }
        const auto& group = MainComponent::toolbarGroups()[(size_t) row];
        SCOPED_TRACE(group.id);
        EXPECT_EQ(entry.text, group.label);
        const int placement = main->toolbarGroupPlacement(group.id);
        EXPECT_EQ(entry.isTicked, placement != 0);
        std::vector<std::pair<int, bool>> items;
        for (juce::PopupMenu::MenuItemIterator sub(*entry.subMenu); sub.next();)
            if (!sub.getItem().isSeparator)
            {
                items.emplace_back(sub.getItem().itemID, sub.getItem().isTicked);
                if (sub.getItem().text.startsWith("Move"))
                    EXPECT_EQ(sub.getItem().isEnabled, placement != 0);
            }
        const std::vector<std::pair<int, bool>> expected = {{2001 + 4 * row, placement == 1},
                                                            {2002 + 4 * row, placement == 2},
                                                            {2000 + 4 * row, placement == 0},
                                                            {2900 + 2 * row, false},
                                                            {2901 + 2 * row, false}};
        EXPECT_EQ(items, expected);
        ++row;
    }
    EXPECT_EQ(row, 12);
    EXPECT_EQ(tail, (std::vector<juce::String>{"1998 Enable All", "1997 Disable All", "1999 Reset Toolbar"}));
}

TEST(MainComponentToolbar, MovingAGroupTellsTheScreenReaderItsPlace)
{
    ScreenReaderRunning reader;
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->handleToolbarMenuResult(2900 + 2 * 2); // scenes one to the left
    const auto spoken = reader.spokenTexts(1);
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back(), "Scenes, 2 of 9, Top bar");
}

TEST(MainComponentToolbar, CtrlDraggingAGroupMovesItWithinAndBetweenTheBars)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1400, 800);
    // With an order stored the bars follow it in one pass, so the drop place reads left to right.
    main->handleToolbarMenuResult(MainComponent::toolbarMenuReset);
    auto& dragger = main->getToolbarDragger();
    auto& ducking = item(*main, "ducking", 0);
    const auto ctrl =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    auto at = [&](juce::Point<int> inMain) { return ducking.getLocalPoint(main.get(), inMain).toFloat(); };
    const auto pressAt = ducking.getBounds().getCentre();

    // A press that moves less than 7 px is no drag.
    dragger.mouseDown(mouseEventOn(ducking, at(pressAt), ctrl));
    dragger.mouseDrag(mouseEventOn(ducking, at(pressAt + juce::Point<int>(4, 4)), ctrl, 1, at(pressAt)));
    EXPECT_FALSE(dragger.dragging);
    const auto orderBefore = main->toolbarOrderList();
    dragger.mouseUp(mouseEventOn(ducking, at(pressAt + juce::Point<int>(4, 4)), ctrl, 1, at(pressAt)));
    EXPECT_EQ(main->toolbarOrderList(), orderBefore);

    // Without Ctrl nothing is remembered.
    dragger.mouseDown(mouseEventOn(ducking, at(pressAt)));
    EXPECT_TRUE(dragger.group.isEmpty());

    // To the bottom 34 px, before the first bottom group whose middle lies right of the pointer.
    const auto tempoMiddle = main->toolbarGroupBounds("tempo").getCentreX();
    const juce::Point<int> drop(tempoMiddle - 5, 800 - 10);
    dragger.mouseDown(mouseEventOn(ducking, at(pressAt), ctrl));
    dragger.mouseDrag(mouseEventOn(ducking, at(drop), ctrl, 1, at(pressAt)));
    EXPECT_TRUE(dragger.dragging);
    EXPECT_EQ(dragger.targetBar, 2);
    // The drop line shows where it will land, in a lightened selection colour.
    {
        const auto image = main->createComponentSnapshot(main->getLocalBounds());
        saveArtefact(image, "toolbar-drag-to-bottom-bar");
        const auto base = Theme::selection;
        auto lighter = [](juce::uint8 v) { return (juce::uint8)(int) (255 - (255 - v) * 0.625); };
        EXPECT_EQ(image.getPixelAt(drop.x, 800 - 20),
                  juce::Colour(lighter(base.getRed()), lighter(base.getGreen()), lighter(base.getBlue())));
    }
    dragger.mouseUp(mouseEventOn(ducking, at(drop), ctrl, 1, at(pressAt)));
    EXPECT_FALSE(dragger.dragging);
    EXPECT_EQ(joined(groupsOnBar(*main, 2)), "transpose,status,ducking,tempo");
    EXPECT_EQ(main->toolbarGroupPlacement("ducking"), 2);

    // Back to the top bar, released right of every other group: the end of the order.
    const auto back = ducking.getBounds().getCentre();
    dragger.mouseDown(mouseEventOn(ducking, at(back), ctrl));
    dragger.mouseDrag(mouseEventOn(ducking, at({1380, 40}), ctrl, 1, at(back)));
    dragger.mouseUp(mouseEventOn(ducking, at({1380, 40}), ctrl, 1, at(back)));
    EXPECT_EQ(main->toolbarOrderList()[11], "ducking");
    EXPECT_EQ(groupsOnBar(*main, 1)[groupsOnBar(*main, 1).size() - 1], "ducking");
    EXPECT_EQ(MixerSettingsFile::saved(home, "toolbarOrder"), joined(main->toolbarOrderList()));
}

TEST(MainComponentToolbar, TheDuckingButtonFlipsTheSwitchAndShowsItsState)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    auto& button = main->getDuckingButton();
    auto& ducking = main->getEngine().effectSwitches().duckingEnabled;
    ASSERT_TRUE(ducking.load());
    button.triggerClick();
    pumpMessagesUntil([&ducking] { return !ducking.load(); }, 3000);
    EXPECT_FALSE(ducking.load());
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), Theme::muteRed);
    // White, or as near white as reads on the button's faces in this theme.
    const auto off = button.findColour(juce::TextButton::textColourOffId);
    EXPECT_GE(ThemeUtil::contrastRatio(off, Theme::buttonBg), ThemeUtil::smallTextContrast);
    EXPECT_LT(off.getSaturation(), 0.05f);
    button.triggerClick();
    pumpMessagesUntil([&ducking] { return ducking.load(); }, 3000);
    EXPECT_TRUE(ducking.load());
    // Orange, darkened or lightened as far as it needs to read on the button's faces.
    const auto on = button.findColour(juce::TextButton::textColourOffId);
    EXPECT_NEAR(on.getHue(), Theme::monoOrange.getHue(), 0.03f);
    EXPECT_GE(ThemeUtil::contrastRatio(on, Theme::buttonBg), ThemeUtil::smallTextContrast);
}

// Guards against a button of the bars or the menu row that the window no longer hands its controller, or
// hands the controller of another button.
TEST(MainComponentToolbar, EachButtonDoesWhatItsControllerDoesWithIt)
{
    X11Support::tolerateXErrors();
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    auto item = [&](const char* group, size_t index) -> juce::Button&
    { return *dynamic_cast<juce::Button*>(main->toolbarGroupComponents(group).at(index)); };
    auto menuShown = [] { return OpenMenus::close(); };
    auto nothing = [] {};
    main->mixerScreen().setSelected(*main->getStrips().front(), true);
    const struct
    {
        const char* name;
        juce::Button& button;
        std::function<bool()> done;
        std::function<void()> close;
    } cases[] = {
        {"Meters", item("meters", 0), [&] { return main->getMeterStripWindow() != nullptr; }, nothing},
        {"Visualiser", item("visualiser", 0), [&] { return main->getVisualiserWindow() != nullptr; },
         nothing},
        {"Media", item("pads", 1), [&] { return main->mediaControl().window() != nullptr; }, nothing},
        {"Setup", main->getMenuButton(3), menuShown, nothing},
        {"Help", main->getMenuButton(4), menuShown, nothing},
        {"Add", item("channels", 1),
         []
         {
             auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
             return dialog != nullptr && dialog->getName() == "New Channel";
         },
         []
         {
             if (auto* dialog = juce::Component::getCurrentlyModalComponent())
                 dialog->exitModalState(0);
             pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000);
         }},
        {"Del", item("channels", 0),
         [] { return Alerts::count() == 1 && Alerts::top()->getName() == "Delete Channel"; },
         [] { Alerts::closeAll(); }},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(c.done()) << c.name << " before the click";
        c.button.triggerClick();
        EXPECT_TRUE(pumpMessagesUntil(c.done, 5000)) << c.name;
        c.close();
    }
}

TEST(MainComponentToolbar, ARightClickOnAnEmptyPartOfTheTopBarOpensTheToolbarMenu)
{
    X11Support::tolerateXErrors();
    TempHome home;
    MainWindowOnScreen shown({1920, 1080});
    auto* main = shown.main;

    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    PeerMouse mouse(*main);
    // Above the top bar, in the menu row right of the menu buttons.
    mouse.click(*main, {1000.0f, 10.0f}, right);
    EXPECT_FALSE(OpenMenus::close());
    mouse.click(*main, {1500.0f, 40.0f}, right);
    EXPECT_TRUE(pumpMessagesUntil([] { return juce::PopupMenu::dismissAllActiveMenus(); }, 3000));

    for (int width : {1920, 1280, 1024})
    {
        shown.window.setContentComponentSize(width, 720);
        pumpMessagesUntil([&] { return main->getWidth() == width; }, 3000);
        saveArtefact(main->createComponentSnapshot(main->getLocalBounds()),
                     "toolbar-" + juce::String(width) + "x720");
    }
}

namespace
{
/** A Ducking with "Toolbar" on in the first strip's first slot, as a stored channel brings it. */
InsertEffect& duckingInFirstStrip(MainComponent& main)
{
    auto& strip = *main.getStrips().front();
    auto settings = strip.captureSettings();
    settings.insertId[0] = EffectTypeId::ducking;
    settings.insertParams[0] = {-24.0, -12.0, 1.0, 10.0, 0.0, 1.0};
    strip.applySettings(settings);
    main.mixerModel().publishChannels();
    strip.periodicUpdate();
    return *strip.insertEffect(0);
}

/** The gain reduction a -10 dBFS key sets on the Ducking after 300 ms, in dB. */
float reductionDb(InsertEffect& ducking)
{
    const int n = 14400;
    const auto key = Signals::sine(3000.0, 48000.0, n, 0.316f);
    return EffectBlocks::run(ducking, std::vector<float>((size_t) n, 0.25f),
                             std::vector<float>((size_t) n, 0.25f), 128, &key, &key)
        .meter.back();
}
} // namespace

// Guards against the Ducking button, the learned "app/ducking" or a scene of one window switching the
// Ducking effects of another window's session.
TEST(MainComponentToolbar, EachWindowsDuckingSwitchDucksOnlyTheEffectsOfItsOwnSession)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>(), second = std::make_unique<SessionMain>();
    auto& firstDucking = duckingInFirstStrip(*first);
    auto& secondDucking = duckingInFirstStrip(*second);
    ASSERT_EQ(firstDucking.typeId(), EffectTypeId::ducking);
    ASSERT_EQ(secondDucking.typeId(), EffectTypeId::ducking);
    EXPECT_NEAR(reductionDb(firstDucking), -12.0f, 0.01f);
    EXPECT_NEAR(reductionDb(secondDucking), -12.0f, 0.01f);

    first->getDuckingButton().triggerClick();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return !first->getEngine().effectSwitches().duckingEnabled.load(); }, 3000));
    EXPECT_NEAR(reductionDb(firstDucking), 0.0f, 0.01f) << "the window whose button was clicked";
    EXPECT_NEAR(reductionDb(secondDucking), -12.0f, 0.01f) << "the other window";
    EXPECT_EQ(first->getDuckingButton().findColour(juce::TextButton::buttonColourId), Theme::muteRed);
    EXPECT_EQ(second->getDuckingButton().findColour(juce::TextButton::buttonColourId), Theme::buttonBg);
    EXPECT_FALSE((bool) first->getMixerState(true)["ducking"]);
    EXPECT_TRUE((bool) second->getMixerState(true)["ducking"]);

    // The learned control of the second window and a scene of it, the first window's switch still off.
    second->applyLearnedMidi("app/ducking", 127, true);
    EXPECT_NEAR(reductionDb(secondDucking), 0.0f, 0.01f);
    auto scene = second->getMixerState(true);
    scene.getDynamicObject()->setProperty("ducking", true);
    second->applyMixerState(scene);
    EXPECT_TRUE(second->getEngine().effectSwitches().duckingEnabled.load());
    EXPECT_FALSE(first->getEngine().effectSwitches().duckingEnabled.load()) << "a scene of the other window";
    EXPECT_EQ(second->getDuckingButton().findColour(juce::TextButton::buttonColourId), Theme::buttonBg);
}
