/*
 * Drives the interface zoom from the bare step function up to a shown window, by direct call,
 * menu, key command and button. The outcome is read back from the window's own zoom value, the
 * desktop's global scale factor, the zoom button and the saved "uiZoom" setting. That scale factor
 * is shared by the whole process, so the tests that change it make a ScaleGuard and a TempHome
 * before the window; locals go in reverse order, so the window is gone before either. Sizes are in
 * points, which a larger zoom turns into more pixels.
 */
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/MenuItems.h"
#include "support/MixerSettingsFile.h"
#include "support/ScaleGuard.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/StripLayoutGuard.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
// The scale as a fraction: a zoom of 125 reads 1.25 here.
float desktopScale()
{
    return juce::Desktop::getInstance().getGlobalScaleFactor();
}
} // namespace

// The step function is called on the class, so this test needs no window and leaves the desktop's
// scale alone.
TEST(MainComponentUiZoom, StepsMoveAlongTheSixSizesAndStopAtTheEnds)
{
    struct Case
    {
        int from, direction, expected;
    };
    // A size between two steps goes to the neighbour in the asked direction: 95 up gives 100, down
    // 90. One outside the range lands on the nearest end whichever way it steps: 60 gives 80, and
    // 200 gives 150.
    const Case cases[] = {
        {150, 1, 150},  {80, -1, 80},   {100, 1, 110},  {100, -1, 90}, {110, 1, 125}, {125, 1, 150},
        {125, -1, 110}, {90, -1, 80},   {95, 1, 100},   {95, -1, 90},  {60, 1, 80},   {60, -1, 80},
        {200, 1, 150},  {200, -1, 150}, {140, -1, 125}, {140, 1, 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainComponent::uiZoomStep(c.from, c.direction), c.expected) << c.from << " " << c.direction;
}

TEST(MainComponentUiZoom, SettingTheZoomScalesTheDesktopUpdatesTheButtonAndStoresIt)
{
    ScaleGuard scale;
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    EXPECT_EQ(main->getUiZoomButton().getButtonText(), "UI 100%");
    EXPECT_EQ(main->getUiZoomButton().getDescription(), "100 %");

    main->setUiZoom(125, false);
    EXPECT_EQ(main->getUiZoom(), 125);
    EXPECT_FLOAT_EQ(desktopScale(), 1.25f);
    EXPECT_EQ(main->getUiZoomButton().getButtonText(), "UI 125%");
    EXPECT_EQ(main->getUiZoomButton().getDescription(), "125 %");
    EXPECT_EQ(MixerSettingsFile::saved(home, "uiZoom"), "125");

    // Sizes out of range are pulled to the nearest end, 300 to 150 and 10 to 80. The file must
    // hold the size in force, "80", not the "10" that was asked for.
    main->setUiZoom(300, false);
    EXPECT_EQ(main->getUiZoom(), 150);
    EXPECT_FLOAT_EQ(desktopScale(), 1.5f);
    main->setUiZoom(10, false);
    EXPECT_EQ(main->getUiZoom(), 80);
    EXPECT_EQ(MixerSettingsFile::saved(home, "uiZoom"), "80");
}

TEST(MainComponentUiZoom, MenuViewMenuAndKeysReachTheZoom)
{
    ScaleGuard scale;
    TempHome home;
    auto main = std::make_unique<SessionMain>();

    // The item ids are the percentages themselves, so 100 finds the item of the size a new window
    // starts with, the one to be ticked.
    const auto menu = main->uiZoomMenu();
    EXPECT_EQ(MenuItems::topLevelTexts(menu).joinIntoString("|"), "80 %|90 %|100 %|110 %|125 %|150 %");
    EXPECT_EQ(MenuItems::ids(menu), juce::Array<int>({80, 90, 100, 110, 125, 150}));
    EXPECT_TRUE(MenuItems::find(menu, 100)->isTicked);
    EXPECT_FALSE(MenuItems::find(menu, 125)->isTicked);

    // The View menu carries a size as an offset from its base id, while in, out and reset have ids
    // of their own. The steps run 90, 100, 110 and back to 100.
    main->handleViewMenuResult(MainComponent::viewMenuUiZoomBase + 90);
    EXPECT_EQ(main->getUiZoom(), 90);
    main->handleViewMenuResult(MainComponent::viewMenuUiZoomIn);
    EXPECT_EQ(main->getUiZoom(), 100);
    main->handleViewMenuResult(MainComponent::viewMenuUiZoomIn);
    EXPECT_EQ(main->getUiZoom(), 110);
    main->handleViewMenuResult(MainComponent::viewMenuUiZoomOut);
    EXPECT_EQ(main->getUiZoom(), 100);
    // Leaves 100 first; otherwise a reset that did nothing would pass.
    main->handleViewMenuResult(MainComponent::viewMenuUiZoomBase + 150);
    main->handleViewMenuResult(MainComponent::viewMenuUiZoomReset);
    EXPECT_EQ(main->getUiZoom(), 100);

    EXPECT_TRUE(main->runKeyCommand("view.uiZoomIn"));
    EXPECT_EQ(main->getUiZoom(), 110);
    // Two steps down from 110 pass 100 and end at 90, so the reset that follows has a change to
    // make.
    EXPECT_TRUE(main->runKeyCommand("view.uiZoomOut"));
    EXPECT_TRUE(main->runKeyCommand("view.uiZoomOut"));
    EXPECT_EQ(main->getUiZoom(), 90);
    EXPECT_TRUE(main->runKeyCommand("view.uiZoomReset"));
    EXPECT_EQ(main->getUiZoom(), 100);
    EXPECT_FLOAT_EQ(desktopScale(), 1.0f);
}

TEST(MainComponentUiZoom, EveryChoiceIsAnnouncedEvenWhenTheSizeStaysTheSame)
{
    ScaleGuard scale;
    TempHome home;
    ScreenReaderRunning reader;
    auto main = std::make_unique<SessionMain>();
    main->setUiZoom(125, true);
    EXPECT_TRUE(reader.heard("UI Zoom 125 %"));
    // The same size again: written and announced again, the scale left as it is.
    main->setUiZoom(125, true);
    EXPECT_EQ(MixerSettingsFile::saved(home, "uiZoom"), "125");
    EXPECT_FLOAT_EQ(desktopScale(), 1.25f);
    // Counts exact matches afresh at each call. Asking whether the text was heard would not do
    // here, because the first announcement already satisfies that.
    auto times125 = [&reader]
    {
        int n = 0;
        for (const auto& s : reader.speech.spoken())
            n += s.text == "UI Zoom 125 %" ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(pumpMessagesUntil([&] { return times125() == 2; }, 5000));
    main->handleViewMenuResult(MainComponent::viewMenuUiZoomReset);
    EXPECT_TRUE(reader.heard("UI Zoom 100 %"));
}

TEST(MainComponentUiZoom, AZoomThatMakesTheWindowTooBigForItsDisplayShrinksItOntoIt)
{
    ScaleGuard scale;
    TempHome home;
    X11Support::tolerateXErrors();
    MainWindowOnScreen shown({1400, 800});
    // Off the corner, so the window has to move as well as shrink: even at 1280 points wide it
    // would reach past the right edge from x = 400.
    shown.window.setTopLeftPosition(400, 200);
    shown.main->setUiZoom(150, false);

    // Read after the zoom, because the work area is given in points and shrinks as the scale
    // grows.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // 1920 x 1080 pixels hold 1280 x 720 points at 150 %.
    EXPECT_LE(area.getWidth(), 1280);
    EXPECT_TRUE(area.contains(shown.window.getBounds())) << shown.window.getBounds().toString();
    // 1400 x 800 points do not fit: the window takes the whole display, no more.
    EXPECT_EQ(shown.window.getWidth(), area.getWidth());
    EXPECT_EQ(shown.window.getHeight(), area.getHeight());

    // A smaller zoom keeps the window's size in points.
    shown.main->setUiZoom(110, false);
    // The area is still the one measured at 150 %, so this compares with the shrunk width, not
    // with the larger room there is at 110 %.
    EXPECT_EQ(shown.window.getWidth(), area.getWidth());
}

TEST(MainComponentUiZoom, TheMixerAtTwoZoomSizesAsTheEngineerSeesIt)
{
    ScaleGuard scale;
    X11Support::tolerateXErrors();
    for (int zoom : {100, 125})
    {
        SCOPED_TRACE(zoom);
        // A new home for each pass, so the second window does not start from the zoom the first
        // one saved.
        TempHome home;
        MainWindowOnScreen shown({1200, 700});
        shown.main->setUiZoom(zoom, false);
        shown.window.setTopLeftPosition(0, 0);
        const float factor = (float) zoom / 100.0f;
        // The snapshot is given the zoom as its own scale, as the component's size stays in
        // points: 1200 points at 125 % make an image 1500 pixels wide.
        const auto image = shown.main->createComponentSnapshot(shown.main->getLocalBounds(), true, factor);
        saveArtefact(image, "ui-zoom-" + juce::String(zoom));
        // The image holds the window at the zoomed size: the same layout, scaled.
        EXPECT_EQ(image.getWidth(), juce::roundToInt(shown.main->getWidth() * factor));
        EXPECT_EQ(shown.main->getUiZoomButton().getButtonText(), "UI " + juce::String(zoom) + "%");
        // The window keeps its size in points: it grows on the screen instead of showing less.
        EXPECT_EQ(shown.main->getWidth(), 1200);
        EXPECT_EQ(shown.main->getHeight(), 700);
        EXPECT_EQ(shown.main->getStrips()[0]->getWidth(), 100);
    }
}

TEST(MainComponentUiZoom, TheMenuRowAndTheZoomButtonOpenTheirMenusAndNameThemToAScreenReader)
{
    ScaleGuard scale;
    TempHome home;
    X11Support::tolerateXErrors();
    ScreenReaderRunning reader;
    MainWindowOnScreen shown({1400, 800});
    auto* modal = juce::ModalComponentManager::getInstance();
    // A triggered click arrives through the message loop, so the menu has to be waited for. The
    // result is taken before the menu is dismissed, and the second wait lets it go entirely; a
    // menu still modal would make the next call report success at once.
    auto opens = [modal](juce::Button& button)
    {
        button.triggerClick();
        const bool open = pumpMessagesUntil([modal] { return modal->getNumModalComponents() > 0; }, 5000);
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil([modal] { return modal->getNumModalComponents() == 0; }, 5000);
        return open;
    };
    EXPECT_TRUE(opens(shown.main->getMenuButton(1)));
    EXPECT_TRUE(reader.heard("Edit menu"));
    EXPECT_TRUE(opens(shown.main->getMenuButton(2)));
    EXPECT_TRUE(reader.heard("View menu"));
    EXPECT_TRUE(opens(shown.main->getUiZoomButton()));
    // Dismissing a menu changes nothing.
    EXPECT_EQ(shown.main->getUiZoom(), 100);
}
