#pragma once

#include "mixer/MixerChannel.h"
#include "support/BlankChannelView.h"

/** A view that plays its channel as a strip does: it takes the running channel before anything else,
    registers its record with the engine, and as it goes takes it out and gives it back last. */
struct RunningChannelView : BlankChannelView
{
    RunningChannelView(MixerModel& model, MixerModel::ChannelKey channel, AudioEngine* engine)
        : BlankChannelView(model, channel), running(model.takeChannel(*this, channel))
    {
        mixer.addView(*this);
        running.playIn(engine);
    }
    ~RunningChannelView() override
    {
        mixer.removeView(*this);
        running.stop();
        mixer.releaseChannel(*this);
    }

    MixerChannel& running;
};
