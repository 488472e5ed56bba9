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
    record.panMatrixA[0] = record.panMatrixA[3] = record.panMatrixB[0] = record.panMatrixB[3] = 1.0f;
    record.panMatrixA[1] = record.panMatrixA[2] = record.panMatrixB[1] = record.panMatrixB[2] = 0.0f;
    ChannelEngine::markPublished(record);
}
