#include <gtest/gtest.h>

#include "app/WindowPlace.h"
#include "docks/ChannelSidebarUi.h"
#include "mainwindow/MainComponent.h"
#include "meters/ui/MeterStripContent.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "visualiser/ui/VisualiserContent.h"

#include <functional>

namespace
{
/** A window of the main window's that keeps its bounds in the settings file. */
struct KeptWindow
{
    const char* name;
    const char* key;
    /** Opens it in a main window that has never shown it. */
    std::function<void(MainComponent&)> open;
    /** Opens it again after a restart (the channel list comes back on its own). */
    std::function<void(MainComponent&)> reopen;
    std::function<juce::Component*(MainComponent&)> window;
};

const std::vector<KeptWindow>& keptWindows()
{
    static const std::vector<KeptWindow> rows{
        {"Channels", "channelsWindowBounds", [](MainComponent& m) { m.toggleSidebar(); },
         [](MainComponent& m)
         { ASSERT_TRUE(pumpMessagesUntil([&] { return m.getChannelsWindow() != nullptr; }, 5000)); },
         [](MainComponent& m) -> juce::Component* { return m.getChannelsWindow(); }},
        {"Meter Strip", "meterStripBounds", [](MainComponent& m) { m.showMeterStrip(); },
         [](MainComponent& m) { m.showMeterStrip(); },
         [](MainComponent& m) -> juce::Component* { return m.getMeterStripWindow(); }},
        {"Visualiser", "visBounds", [](MainComponent& m) { m.showVisualiser(); },
         [](MainComponent& m) { m.showVisualiser(); },
         [](MainComponent& m) -> juce::Component* { return m.getVisualiserWindow(); }},
    };
    return rows;
}
} // namespace

TEST(MainComponentWindowBounds, EachKeptWindowSavesWhereItWasMovedAndOpensThereAfterARestart)
{
    for (const auto& row : keptWindows())
    {
        SCOPED_TRACE(row.name);
        MainWindowRig rig;
        row.open(*rig.main);
        auto* window = row.window(*rig.main);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        // Within every window's size limits, which a window coming back at stored bounds keeps to.
        const juce::Rectangle<int> moved(130, 110, 900, 560);
        window->setBounds(moved);
        ASSERT_TRUE(pumpMessagesUntil(
            [&] { return MixerSettingsFile::saved(rig.home, row.key) == WindowPlace::toText(moved); }, 5000))
            << MixerSettingsFile::saved(rig.home, row.key);

        rig.main.reset();
        EXPECT_EQ(MixerSettingsFile::saved(rig.home, row.key), WindowPlace::toText(moved));
        rig.main = std::make_unique<SessionMain>();
        row.reopen(*rig.main);
        auto* again = row.window(*rig.main);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getBounds(), moved);
    }
}
