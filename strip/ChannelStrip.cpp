#include "strip/ChannelStrip.h"

int ChannelStrip::stripWidth = 100;

ChannelStrip::ChannelStrip(ChannelType type, int number)
{
    channel.setType(type);
    channel.number.store(number);
    AudioEngine::addChannel(channel);
}

ChannelStrip::~ChannelStrip()
{
    AudioEngine::removeChannel(channel);
}

void ChannelStrip::setStripWidth(int newWidth) noexcept
{
    stripWidth = juce::jlimit(52, 180, newWidth);
}
