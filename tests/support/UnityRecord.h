#pragma once

#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"
#include "mixer/ChannelSettings.h"

/** Settings that send a channel to output pair 1 at 0 dB. */
inline ChannelSettings toMainAtUnity()
{
    ChannelSettings settings;
    settings.outputId = IoRouting::masterId(1);
    settings.fader = 0.0;
    return settings;
}

/** The engine's record of the channel as a publish would leave it: the settings' routing and levels, no
    switch on and each side panned straight through. */
inline void playAtUnity(AudioEngine::Channel& record, const ChannelSettings& settings = toMainAtUnity())
{
    ChannelEngine::applyIo(settings, record);
    ChannelEngine::applyLevels(settings, record);
    ChannelEngine::applySwitches(false, false, false, false, record);
    for (int k = 0; k < 4; ++k)
    {
        const float gain = k == 0 || k == 3 ? 1.0f : 0.0f;
        record.setPanMatrixA(k, gain);
        record.setPanMatrixB(k, gain);
    }
    ChannelEngine::markPublished(record);
}
