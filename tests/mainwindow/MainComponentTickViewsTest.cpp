#include <gtest/gtest.h>

#include "docks/AccountButton.h"
#include "docks/RightBar.h"
#include "docks/StripRail.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/MainWindowRig.h"
#include "support/X11Support.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
/** The views around the strips that look at what they show on the main window's tick: each one's own
    timer stays stopped, and a change each must notice by looking shows after one round of the slower
    jobs' phases (15 ticks, half a second) and not before. */
struct TickView
{
    const char* view;
    std::function<bool(MainComponent&)> ownTimerRuns;
    std::function<void(MainComponent&)> change;
    std::function<bool(MainComponent&)> followed;
};

/** Where the reference strip's Sends stand in the rail's coordinates. */
juce::Rectangle<int> sendsOnRail(MainComponent& main)
{
    auto& rail = main.getStripRail();
    auto* strip = rail.getReferenceStrip();
    return strip == nullptr ? juce::Rectangle<int>()
                            : rail.getLocalArea(strip, strip->elementBounds(ChannelStrip::sendsElement));
}
} // namespace

TEST(MainComponentTickViews, EachSlowViewFollowsItsChangeOnTheWindowsTickWithNoTimerOfItsOwn)
{
    constexpr int sends = ChannelStrip::sendsElement;
    // Made before the window, so they go after it.
    std::vector<std::unique_ptr<InsertEffect>> suites;
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    // The rail looks only while it is visible in a window on the desktop.
    X11Support::tolerateXErrors();
    main.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    main.setVisible(true);

    const std::vector<TickView> views = {
        {"strip-sections rail", [](MainComponent& m) { return m.getStripRail().looksOnItsOwnTimer(); },
         [](MainComponent& m)
         {
             auto* strip = m.getStripRail().getReferenceStrip();
             ASSERT_NE(strip, nullptr);
             strip->setElementBounds(sends, strip->elementBounds(sends).translated(0, 40));
         },
         [](MainComponent& m) { return m.getStripRail().getBox(sends).getY() == sendsOnRail(m).getY(); }},
        {"right sidebar's pinned meters", [](MainComponent& m) { return m.getRightBar().isTimerRunning(); },
         [&suites](MainComponent& m)
         {
             suites.push_back(makeMeterSuite());
             EffectEdit::write(*suites.back(), MeterSuite::pinToSidebar, 1.0f);
             // As a strip of the window lists the suite in its slot.
             dynamic_cast<MeterSuiteEffect&>(*suites.back()).listIn(&m.getEngine().meterSuites());
         },
         [&suites](MainComponent& m)
         {
             const auto& panels = m.getRightBar().getMeterPanels();
             return panels.size() == 1 && panels.front()->getSuite() == suites.back().get();
         }},
        {"account button", [](MainComponent& m) { return m.getAccountButton().refreshesOnItsOwnTimer(); },
         [](MainComponent& m)
         {
             auto& host = m.getAccountButton().host;
             host.isSignedIn = [] { return true; };
             host.displayName = [] { return juce::String("Ada Lovelace"); };
         },
         [](MainComponent& m) { return m.getAccountButton().getDescription() == "Ada"; }},
    };
    // One round first, so every view has taken in what it shows now.
    for (int tick = 0; tick < 15; ++tick)
        main.mainTick();
    for (const auto& v : views)
    {
        SCOPED_TRACE(v.view);
        EXPECT_FALSE(v.ownTimerRuns(main)) << "the window's tick does its looks";
        v.change(main);
        EXPECT_FALSE(v.followed(main)) << "not before a look";
        for (int tick = 0; tick < 15; ++tick)
            main.mainTick();
        EXPECT_TRUE(v.followed(main)) << "after half a second of ticks";
    }
    main.removeFromDesktop();
}

// Guards against a window whose tick stops once it leaves the screen or waits for frames it never gets:
// on screen the display's frames drive the tick, off it the tick's own timer.
TEST(MainComponentTickViews, TheTickRidesTheFramesOnScreenAndItsOwnTimerOffIt)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    // The clock changes to the mode, then ticks on in it.
    const auto ticksGo = [&main](bool onFrames)
    {
        const auto inMode = [&main, onFrames] { return main.getTickClock().followsFrames() == onFrames; };
        if (!pumpMessagesUntil(inMode, 10000))
            return false;
        const int from = main.getTickCount();
        return pumpMessagesUntil([&] { return main.getTickCount() >= from + 3; }, 10000) && inMode();
    };
    EXPECT_TRUE(ticksGo(false)) << "before the window is on screen";

    X11Support::tolerateXErrors();
    main.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    main.setVisible(true);
    EXPECT_TRUE(ticksGo(true)) << "on screen";

    main.removeFromDesktop();
    EXPECT_TRUE(ticksGo(false)) << "taken off the screen again";
}
