// What the retrospective recorder's controller asks of the main window: the channels it may record.
#include "mainwindow/MainComponent.h"

#include "mixer/RecordableChannels.h"

std::vector<RetroController::SourceOption> MainComponent::retroChannelSources()
{
    std::vector<RetroController::SourceOption> options;
    for (const auto& channel : RecordableChannels::forRetro(mixer.model()))
        options.push_back({channel.sourceId, channel.name});
    return options;
}
