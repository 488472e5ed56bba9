#pragma once

#include "docks/DocksController.h"

/** How far the open docks reach into the main window's strip area: each at the size the docks controller
    keeps for it, within its limits, so the window only places them.
    Thread: message */
namespace DockExtents
{
/** The open docked channels list's width in a strip area of that width: its kept width, at least 150 and
    at most half the area while that leaves it 150. */
int channelList(const DocksController::Sizes& sizes, int areaWidth) noexcept;
/** The open right sidebar's width in a strip area of that width: its kept width, at least 140 and at most
    half the area while that leaves it 140. */
int rightBar(const DocksController::Sizes& sizes, int areaWidth) noexcept;
/** The open docked Meter Strip's height under a strip area of that height: its kept height, at least 160,
    leaving the mixer 240 px unless that takes the Meter Strip under 160. */
int meterStrip(const DocksController::Sizes& sizes, int areaHeight) noexcept;
} // namespace DockExtents
