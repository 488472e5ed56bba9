#pragma once

#include "engine/AudioEngine.h"
#include "engine/AudioEngineChannel.h"

/** One block's meter readings of a channel, taken and cleared as the strip's timer takes them. */
struct ChannelMeterReading
{
    float in[2], post[2], out[2];
};

inline ChannelMeterReading takeChannelMeters(AudioEngine::Channel& c)
{
    return {{c.inPeakLeft.exchange(0.0f), c.inPeakRight.exchange(0.0f)},
            {c.postPeakLeft.exchange(0.0f), c.postPeakRight.exchange(0.0f)},
            {c.outPeakLeft.exchange(0.0f), c.outPeakRight.exchange(0.0f)}};
}
