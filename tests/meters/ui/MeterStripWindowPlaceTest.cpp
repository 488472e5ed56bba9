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

namespace
{
class MeterStripWindowPlace : public WindowManagedTest
{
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
        juce::StringPairArray values;
        values.set("meterStripBounds", c.stored);
        values.set("meterStripLarge", "1");
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        main->setSize(1000, 600);
        main->showMeterStrip();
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
