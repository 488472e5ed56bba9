// The strip-sections rail beside the strips: which strip it follows and where its folded state is kept.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

void MainComponent::installStripRailHooks()
{
    stripRail.getReferenceStrip = [this]() -> ChannelStrip*
    {
        for (auto& strip : strips)
            if (strip->isVisible() && strip->getWidth() > 0)
                return strip.get();
        return nullptr;
    };
    stripRail.onFoldedChanged = [this]
    {
        saveSetting("stripRailFolded", stripRail.isFolded());
        // The folded rail is narrower, so the strips get the room.
        resized();
    };
}
