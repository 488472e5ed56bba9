#include "docks/StripRailController.h"

#include "docks/StripRail.h"
#include "strip/ChannelStrip.h"

StripRailController::StripRailController(SideDocks::StripRail& stripRail, Frame& owner)
    : rail(stripRail), frame(owner)
{
    // A strip that is hidden or not laid out yet has no sections to stand beside.
    rail.getReferenceStrip = [this]() -> ChannelStrip*
    {
        for (auto& strip : frame.railStrips())
            if (strip->isVisible() && strip->getWidth() > 0)
                return strip.get();
        return nullptr;
    };
    rail.onFoldedChanged = [this]
    {
        if (auto* s = frame.railSettings())
        {
            s->setValue("stripRailFolded", rail.isFolded());
            s->saveIfNeeded();
        }
        // The folded rail is narrower, so the strips get the room.
        frame.railWidthChanged();
    };
}

StripRailController::~StripRailController()
{
    rail.getReferenceStrip = nullptr;
    rail.onFoldedChanged = nullptr;
}

void StripRailController::loadFolded()
{
    if (auto* s = frame.railSettings())
        rail.setFolded(s->getBoolValue("stripRailFolded", false));
}
