// The New Channel command is the new channel controller's: the window's names forward to it.
#include "mainwindow/MainComponent.h"

#include "projects/wizards/NewTrackWizard.h"
#include "strip/ChannelStrip.h"

int MainComponent::nextChannelNumber(ChannelType type) const
{
    return newChannels.nextChannelNumber(type);
}

void MainComponent::showNewTrackWizard()
{
    newChannels.showNewTrackWizard();
}

void MainComponent::addRequestedChannels(const std::vector<NewTrackRequest>& requests)
{
    newChannels.addRequestedChannels(requests);
}
