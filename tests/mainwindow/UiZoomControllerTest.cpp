#include <gtest/gtest.h>

#include "mainwindow/UiZoomController.h"
#include "support/X11Support.h"

#include <memory>

namespace
{
/** A window without a main component: a zoom button, a settings file and, when asked, a small window
    on the display. The desktop's scale goes back to 100 % afterwards. */
struct ZoomFrame : UiZoomController::Frame
{
    ~ZoomFrame() override { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }

    juce::TextButton& uiZoomButton() override { return button; }
    juce::DocumentWindow* uiZoomWindow() override { return window.get(); }
    juce::PropertiesFile* uiZoomSettings() override { return withSettings ? &settings : nullptr; }

    void openWindow(juce::Rectangle<int> bounds)
    {
        X11Support::tolerateXErrors();
        window = std::make_unique<juce::DocumentWindow>("zoom", juce::Colours::black, 0, false);
        window->setUsingNativeTitleBar(false);
        window->setTitleBarHeight(0);
        window->setBounds(bounds);
        window->addToDesktop(0);
    }

    juce::TextButton button;
    std::unique_ptr<juce::DocumentWindow> window;
    juce::TemporaryFile file{".settings"};
    juce::PropertiesFile settings{file.getFile(), juce::PropertiesFile::Options()};
    bool withSettings = true;
};

float desktopScale()
{
    return juce::Desktop::getInstance().getGlobalScaleFactor();
}
} // namespace

TEST(UiZoomController, AZoomIsLimitedShownScaledAndStored)
{
    ZoomFrame frame;
    UiZoomController zoom(frame);
    struct Case
    {
        int asked, kept;
    };
    for (auto c : {Case{125, 125}, Case{300, 150}, Case{10, 80}, Case{100, 100}})
    {
        SCOPED_TRACE(c.asked);
        zoom.setUiZoom(c.asked, false);
        EXPECT_EQ(zoom.getUiZoom(), c.kept);
        EXPECT_FLOAT_EQ(desktopScale(), (float) c.kept / 100.0f);
        EXPECT_EQ(frame.button.getButtonText(), "UI " + juce::String(c.kept) + "%");
        EXPECT_EQ(frame.button.getDescription(), juce::String(c.kept) + " %");
        EXPECT_EQ(frame.settings.getValue("uiZoom"), juce::String(c.kept));
    }

    // Without a settings file the zoom still applies.
    frame.withSettings = false;
    zoom.stepUiZoom(1);
    EXPECT_EQ(zoom.getUiZoom(), 110);
    EXPECT_FLOAT_EQ(desktopScale(), 1.1f);
    EXPECT_EQ(frame.settings.getValue("uiZoom"), "100");
}

TEST(UiZoomController, TheStoredZoomOfTheStartHasWiderLimitsAndIsShown)
{
    struct Case
    {
        int stored, kept;
    };
    for (auto c : {Case{100, 100}, Case{175, 175}, Case{20, 50}, Case{400, 200}})
    {
        SCOPED_TRACE(c.stored);
        ZoomFrame frame;
        UiZoomController zoom(frame);
        zoom.applyStored(c.stored);
        EXPECT_EQ(zoom.getUiZoom(), c.kept);
        EXPECT_FLOAT_EQ(desktopScale(), (float) c.kept / 100.0f);
        EXPECT_EQ(frame.button.getButtonText(), "UI " + juce::String(c.kept) + "%");
        // Applying the stored value stores nothing.
        EXPECT_EQ(frame.settings.getValue("uiZoom"), "");
    }
}

TEST(UiZoomController, TheWindowKeepsItsSizeInPointsAndStaysOnItsDisplay)
{
    ZoomFrame frame;
    frame.openWindow({40, 30, 400, 300});
    UiZoomController zoom(frame);
    zoom.setUiZoom(125, false);
    EXPECT_EQ(frame.window->getBounds(), juce::Rectangle<int>(40, 30, 400, 300));

    // Too big for the display's area at this zoom: as big as the area, within it.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const auto area = display->userArea;
    frame.window->setBounds(area.getX() + 10, area.getY() + 10, area.getWidth() + 200, 300);
    zoom.setUiZoom(150, false);
    const auto area150 = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ(frame.window->getBounds(),
              juce::Rectangle<int>(area150.getX(), area150.getY() + 10, area150.getWidth(), 300));
}

TEST(UiZoomController, TheMenuListsTheStepsWithTheCurrentOneTicked)
{
    ZoomFrame frame;
    UiZoomController zoom(frame);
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
