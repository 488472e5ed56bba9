#include "docks/DockExtents.h"

namespace
{
/** The height of the strip area the mixer keeps beside an open docked Meter Strip. */
constexpr int mixerKeepsHeight = 240;

/** The kept size, at least the minimum, and at most the room unless that is below the minimum. */
int within(int kept, int minimum, int room) noexcept
{
    return kept < minimum ? minimum : juce::jmin(kept, juce::jmax(room, minimum));
}
} // namespace

int DockExtents::channelList(const DocksController::Sizes& sizes, int areaWidth) noexcept
{
    return within(sizes.channelDockWidth, DocksController::channelMinimum, areaWidth / 2);
}

int DockExtents::rightBar(const DocksController::Sizes& sizes, int areaWidth) noexcept
{
    return within(sizes.padDockWidth, DocksController::padMinimum, areaWidth / 2);
}

int DockExtents::meterStrip(const DocksController::Sizes& sizes, int areaHeight) noexcept
{
    return within(sizes.meterDockHeight, DocksController::meterMinimum, areaHeight - mixerKeepsHeight);
}
