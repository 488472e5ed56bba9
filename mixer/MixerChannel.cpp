#include "mixer/MixerChannel.h"

#include "effects/framework/InsertEffect.h"
#include "mixer/ChannelEngineRecord.h"

MixerChannel::MixerChannel(Key channel) : id(channel)
{
    ChannelEngine::applyIdentity(static_cast<ChannelType>(channel.first), channel.second, record);
}

MixerChannel::~MixerChannel()
{
    stop();
}

void MixerChannel::playIn(AudioEngine* engine)
{
    if (engine == playing)
        return;
    if (playing != nullptr)
        playing->removeChannelFromEngine(record);
    playing = engine;
    if (playing != nullptr)
        playing->addChannelToEngine(record);
}

void MixerChannel::stop()
{
    playIn(nullptr);
    ChannelEngine::releaseInserts(record);
}
