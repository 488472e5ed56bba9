#include "docks/StripRailController.h"

#include "app/SettingsFile.h"
#include "docks/StripRail.h"
#include "strip/ChannelStrip.h"

StripRailController::StripRailController(SideDocks::StripRail& stripRail,
                                         const std::vector<std::unique_ptr<ChannelStrip>>& windowStrips,
                                         juce::Component& mainWindow, SettingsFile& settingsFile)
    : rail(stripRail), strips(windowStrips), window(mainWindow), settings(settingsFile)
{
    // A strip that is hidden or not laid out yet has no sections to stand beside.
    rail.getReferenceStrip = [this]() -> ChannelStrip*
    {
        for (auto& strip : strips)
            if (strip->isVisible() && strip->getWidth() > 0)
                return strip.get();
        return nullptr;
    };
    rail.onFoldedChanged = [this]
    {
        settings.save("stripRailFolded", rail.isFolded());
        // The folded rail is narrower, so the strips get the room.
        window.resized();
    };
}

StripRailController::~StripRailController()
{
    rail.getReferenceStrip = nullptr;
    rail.onFoldedChanged = nullptr;
}

void StripRailController::loadFolded()
{
    if (auto* s = settings.get())
        rail.setFolded(s->getBoolValue("stripRailFolded", false));
}
