// The Meter Strip window under a real window manager, on a desktop screen and on a laptop's.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "meters/ui/MeterStripContent.h"
#include "support/MixerSettingsFile.h"
#include "support/ScreenSize.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <memory>

namespace
{
class MeterStripWindowPlace : public WindowManagedTest
{
protected:
    /** A main window of a session whose Meter Strip was stored large at these bounds, with the window
        shown. */
    static std::unique_ptr<SessionMain> openLargeAt(const TempHome& home, const juce::String& stored)
    {
        juce::StringPairArray values;
        values.set("meterStripBounds", stored);
        values.set("meterStripLarge", "1");
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        main->setSize(1000, 600);
        main->showMeterStrip();
        return main;
    }
};
} // namespace

// Guards against the window that opened at its stored 1895 lines, its toolbar below the screen where it
// could not be reached, and against one that opened where the window manager first put it.
TEST_F(MeterStripWindowPlace, OpensInsideTheWorkAreaWithItsFrameWhateverSizeWasStored)
{
    struct Case
    {
        juce::Point<int> screen;
        const char* stored;
    };
    for (const auto& c : {Case{{1920, 1080}, "100 142 900 1895"}, Case{{1366, 768}, "100 142 900 1895"},
                          Case{{1366, 768}, ""}, Case{{1366, 768}, "1200 700 900 600"}})
    {
        SCOPED_TRACE(c.screen.toString() + " " + c.stored);
        ScopedScreenSize screen(c.screen.x, c.screen.y);
        ASSERT_TRUE(screen.applied());
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        TempHome home;
        auto main = openLargeAt(home, c.stored);
        auto* window = main->getMeterStripWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
        auto framed = [&] { return WindowSettling::withItsFrame(*window); };
        EXPECT_TRUE(WindowSettling::pumpUntil(
            *window,
            [&] { return area.contains(framed()) && WindowSettling::isWhereTheFrameworkThinks(*window); }))
            << framed().toString() << " in " << area.toString();
        main.reset();
    }
}

// Guards against a window the window manager let shrink 25 px below the large view's minimum height of
// 460: the framework tells the manager the limits less the frame, and they were the content's.
TEST_F(MeterStripWindowPlace, TheWindowManagerIsToldTheLargeViewsMinimumHeight)
{
    TempHome home;
    auto main = openLargeAt(home, "100 142 900 640");
    auto* window = main->getMeterStripWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
    auto* native = window->getPeer()->getNativeHandle();
    const auto toldMinimumHeight = [native]
    {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        return X11Support::sizeHints(native, minWidth, minHeight, maxWidth, maxHeight) ? minHeight : -1;
    };
    EXPECT_TRUE(WindowSettling::pumpUntil(*window, [&] { return toldMinimumHeight() == 460; }))
        << "the window manager is told a minimum height of " << toldMinimumHeight();

    main.reset();
}
