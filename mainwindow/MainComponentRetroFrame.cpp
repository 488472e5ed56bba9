// What the retrospective recorder's controller asks of the main window: the channels it may record.
#include "mainwindow/MainComponent.h"

#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"

std::vector<RetroController::SourceOption> MainComponent::retroChannelSources()
{
    std::vector<RetroController::SourceOption> options;
    for (const auto& strip : strips)
        if (strip != nullptr && strip->getType() != ChannelType::master)
            options.push_back(
                {IoRouting::recordingChannelId(strip->getType(), strip->getNumber()), strip->getName()});
    return options;
}
