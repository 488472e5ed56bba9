/*
 * Runs a UiZoomController on a bare button, component and settings file, and follows one zoom into
 * the desktop's global scale, the button's text, the stored "uiZoom" and the window's bounds. Each
 * test builds its ZoomFrame before the controller that is handed the frame's members, so the
 * controller goes first. The scale belongs to the whole process, so a test that left it changed
 * would affect those after it. A zoom asked for is held to 80 to 150, one applied from the
 * settings to 50 to 200.
 */
#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "mainwindow/UiZoomController.h"
#include "support/X11Support.h"

#include <memory>

namespace
{
/** A window without a main component: a zoom button, a settings file (or one that cannot be opened, its
    folder cannot be made) and content that, when asked, stands in a small window on the display. The
    desktop's scale goes back to 100 % afterwards. */
struct ZoomFrame
{
    // The path is read from file while settings is being built, which works because file is
    // declared above settings; members are built in the order of their declaration.
    explicit ZoomFrame(bool withSettings = true)
        : settings(withSettings ? file.getFile() : juce::File("/dev/null/settings.xml"),
                   juce::PropertiesFile::Options())
    {
    }
    ~ZoomFrame()
    {
        // The content is a member of the frame and not the window's to delete, so it is detached
        // while both still exist.
        if (window != nullptr)
            window->clearContentComponent();
        juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
    }
    /** The zoom as the file on disk holds it. */
    juce::String stored() const
    {
        // A second PropertiesFile reads the path anew, so a value that is only in the memory of
        // settings does not count. A key never written reads as "".
        return juce::PropertiesFile(file.getFile(), juce::PropertiesFile::Options()).getValue("uiZoom");
    }

    void openWindow(juce::Rectangle<int> bounds)
    {
        X11Support::tolerateXErrors();
        // The last argument keeps the window off the desktop until its title bar, bounds and
        // content are set.
        window = std::make_unique<juce::DocumentWindow>("zoom", juce::Colours::black, 0, false);
        window->setUsingNativeTitleBar(false);
        window->setTitleBarHeight(0);
        window->setBounds(bounds);
        // False here means no resizing to fit the content, which has no size of its own and would
        // undo the bounds set above.
        window->setContentNonOwned(&content, false);
        window->addToDesktop(0);
    }

    juce::TextButton button;
    juce::Component content;
    std::unique_ptr<juce::DocumentWindow> window;
    juce::TemporaryFile file{".settings"};
    SettingsFile settings;
};

float desktopScale()
{
    return juce::Desktop::getInstance().getGlobalScaleFactor();
}
} // namespace

TEST(UiZoomController, AZoomIsLimitedShownScaledAndStored)
{
    ZoomFrame frame;
    UiZoomController zoom(frame.button, frame.content, frame.settings);
    struct Case
    {
        int asked, kept;
    };
    // One controller takes the cases in turn: 300 is cut to 150 and 10 raised to 80. The closing
    // 100 leaves the desktop at 1.0, so the 1.1 expected further down can only come from the
    // second controller.
    for (auto c : {Case{125, 125}, Case{300, 150}, Case{10, 80}, Case{100, 100}})
    {
        SCOPED_TRACE(c.asked);
        zoom.setUiZoom(c.asked, false);
        EXPECT_EQ(zoom.getUiZoom(), c.kept);
        EXPECT_FLOAT_EQ(desktopScale(), (float) c.kept / 100.0f);
        EXPECT_EQ(frame.button.getButtonText(), "UI " + juce::String(c.kept) + "%");
        EXPECT_EQ(frame.button.getDescription(), juce::String(c.kept) + " %");
        EXPECT_EQ(frame.stored(), juce::String(c.kept)) << "written at once";
    }

    // Without a settings file the zoom still applies.
    ZoomFrame unsaved(false);
    UiZoomController unsavedZoom(unsaved.button, unsaved.content, unsaved.settings);
    unsavedZoom.stepUiZoom(1);
    EXPECT_EQ(unsavedZoom.getUiZoom(), 110);
    EXPECT_FLOAT_EQ(desktopScale(), 1.1f);
    EXPECT_EQ(unsaved.settings.get(), nullptr);
}

TEST(UiZoomController, TheStoredZoomOfTheStartHasWiderLimitsAndIsShown)
{
    struct Case
    {
        int stored, kept;
    };
    // 175 is kept here although setUiZoom would cut it to 150. Each round has a new frame, as the
    // check for an empty stored value needs a file that was never written.
    for (auto c : {Case{100, 100}, Case{175, 175}, Case{20, 50}, Case{400, 200}})
    {
        SCOPED_TRACE(c.stored);
        ZoomFrame frame;
        UiZoomController zoom(frame.button, frame.content, frame.settings);
        zoom.applyStored(c.stored);
        EXPECT_EQ(zoom.getUiZoom(), c.kept);
        EXPECT_FLOAT_EQ(desktopScale(), (float) c.kept / 100.0f);
        EXPECT_EQ(frame.button.getButtonText(), "UI " + juce::String(c.kept) + "%");
        // Applying the stored value stores nothing.
        EXPECT_EQ(frame.stored(), "");
    }
}

TEST(UiZoomController, TheWindowKeepsItsSizeInPointsAndStaysOnItsDisplay)
{
    ZoomFrame frame;
    frame.openWindow({40, 30, 400, 300});
    UiZoomController zoom(frame.button, frame.content, frame.settings);
    zoom.setUiZoom(125, false);
    // Bounds are in points, so the same numbers cover more pixels: at 125 %, 400 x 300 points take
    // 500 x 375 pixels on a display with no scale of its own.
    EXPECT_EQ(frame.window->getBounds(), juce::Rectangle<int>(40, 30, 400, 300));

    // Too big for the display's area at this zoom: as big as the area, within it.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto area = display->userArea;
    frame.window->setBounds(area.getX() + 10, area.getY() + 10, area.getWidth() + 200, 300);
    zoom.setUiZoom(150, false);
    // Fetched again because a new scale changes the area in points: 1920 pixels are 1536 points at
    // 125 % and 1280 at 150 %. At full width no room is left for the 10 points at the left, while
    // the height of 300 fits and keeps its offset.
    const auto area150 = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ(frame.window->getBounds(),
              juce::Rectangle<int>(area150.getX(), area150.getY() + 10, area150.getWidth(), 300));
}

TEST(UiZoomController, TheMenuListsTheStepsWithTheCurrentOneTicked)
{
    ZoomFrame frame;
    UiZoomController zoom(frame.button, frame.content, frame.settings);
    zoom.setUiZoom(110, false);
    std::vector<int> ids, ticked;
    const auto menu = zoom.uiZoomMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        ids.push_back(it.getItem().itemID);
        if (it.getItem().isTicked)
            ticked.push_back(it.getItem().itemID);
    }
    EXPECT_EQ(ids, (std::vector<int>{80, 90, 100, 110, 125, 150}));
    EXPECT_EQ(ticked, std::vector<int>{110});
}

// Guards against a zoom button that opens no menu, or that still reaches a controller that went.
TEST(UiZoomController, TheButtonOpensTheMenuWhileTheControllerLives)
{
    ZoomFrame frame;
    {
        // The inner block ends the controller's life before the button's, so the check after it
        // sees what the controller's destructor leaves in onClick.
        UiZoomController zoom(frame.button, frame.content, frame.settings);
        ASSERT_TRUE(frame.button.onClick);
    }
    EXPECT_FALSE(frame.button.onClick) << "the toolbar no longer reaches the controller";
}

// Guards against a View menu zoom item that is lost, does nothing, or takes an id of another item.
TEST(UiZoomController, TheViewMenusItemsShowTheZoomAndEachSetsItsOwn)
{
    ZoomFrame frame;
    UiZoomController zoom(frame.button, frame.content, frame.settings);
    zoom.setUiZoom(110, false);
    std::vector<int> ids, ticked;
    juce::StringArray texts;
    const auto menu = zoom.viewMenuItems();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            // A separator is noted as 0 to pin its place among the ids; it adds no text, hence ten
            // ids but nine texts.
            ids.push_back(0);
            continue;
        }
        ids.push_back(item.itemID);
        texts.add(item.text);
        if (item.isTicked)
            ticked.push_back(item.itemID);
    }
    EXPECT_EQ(ids, (std::vector<int>{8991, 8992, 8990, 0, 8080, 8090, 8100, 8110, 8125, 8150}));
    EXPECT_EQ(texts, juce::StringArray({"Zoom In", "Zoom Out", "100 %", "80 %", "90 %", "100 %", "110 %",
                                        "125 %", "150 %"}));
    EXPECT_EQ(ticked, std::vector<int>{8110});

    struct Case
    {
        int id, zoom;
    };
    // The cases build on each other: 125 steps in to 150, then out to 125. An id is 8000 plus its
    // percentage, so 8200 asks for 200 and gets 150, and 8050 asks for 50 and gets 80, the zoom
    // the refused ids below must leave alone.
    for (const auto& c : {Case{8125, 125}, Case{8991, 150}, Case{8992, 125}, Case{8990, 100}, Case{8200, 150},
                          Case{8050, 80}})
    {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(zoom.handleViewMenuItem(c.id));
        EXPECT_EQ(zoom.getUiZoom(), c.zoom);
        EXPECT_EQ(frame.stored(), juce::String(c.zoom));
    }
    // 8049 and 8201 lie just outside the percentage ids; 110 is an id of the button's own menu,
    // which means nothing here.
    for (const int other : {8049, 8201, 8989, 8993, 110, 0})
    {
        SCOPED_TRACE(other);
        EXPECT_FALSE(zoom.handleViewMenuItem(other));
        EXPECT_EQ(zoom.getUiZoom(), 80);
    }
}
