// How far the open docks reach into the strip area, from the sizes the docks controller keeps.
#include "docks/DockExtents.h"

#include <gtest/gtest.h>

// Guards against a dock laid out narrower than it may be or wider than half the strip area, and a docked
// Meter Strip that leaves the mixer less than its share of the height.
TEST(DockExtents, EachOpenDockTakesItsKeptSizeWithinItsLimits)
{
    struct Case
    {
        const char* dock;
        int kept, area, extent;
    };
    const Case cases[] = {
        {"channels", 220, 1000, 220},  {"channels", 100, 1000, 150}, {"channels", 600, 1000, 500},
        {"channels", 400, 200, 150},   {"channels", 300, 600, 300},  {"right bar", 260, 1000, 260},
        {"right bar", 100, 1000, 140}, {"right bar", 520, 800, 400}, {"right bar", 300, 200, 140},
        {"right bar", 141, 100, 140},  {"meters", 300, 900, 300},    {"meters", 100, 900, 160},
        {"meters", 800, 900, 660},     {"meters", 400, 300, 160},    {"meters", 2000, 2400, 2000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.dock) + " " + juce::String(c.kept) + " in " + juce::String(c.area));
        DocksController::Sizes sizes;
        const juce::String dock(c.dock);
        if (dock == "channels")
        {
            sizes.channelDockWidth = c.kept;
            EXPECT_EQ(DockExtents::channelList(sizes, c.area), c.extent);
        }
        else if (dock == "right bar")
        {
            sizes.padDockWidth = c.kept;
            EXPECT_EQ(DockExtents::rightBar(sizes, c.area), c.extent);
        }
        else
        {
            sizes.meterDockHeight = c.kept;
            EXPECT_EQ(DockExtents::meterStrip(sizes, c.area), c.extent);
        }
    }
}
