#pragma once

#include <memory>

#include "effects/dynamics-eq/Compressor.h"
#include "engine/AudioEngineChannel.h"

/** A live mono channel as the render tests build it: the compressor of its gate, EQ and
    compressor chain at typical settings, and a pan that differs by the channel's number, so that the
    two sides of every channel and of the sums differ. */
namespace LiveChannelChain
{
inline std::unique_ptr<InsertEffect> compressor()
{
    auto effect = makeCompressor();
    effect->setParam(Compressor::threshold, -24.0f);
    effect->setParam(Compressor::ratio, 3.0f);
    return effect;
}

/** Sets both pan matrices of a mono channel to a position from its number (five positions). */
inline void panUnevenly(AudioEngine::Channel& channel, int number)
{
    const float pan = (float) (number % 5) * 0.2f;
    for (int k = 0; k < 4; ++k)
    {
        const float gain = k == 0 ? 1.0f - pan : (k == 3 ? pan : 0.0f);
        channel.setPanMatrixA(k, gain);
        channel.setPanMatrixB(k, gain);
    }
}
} // namespace LiveChannelChain
