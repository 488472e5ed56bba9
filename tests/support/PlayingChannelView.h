#pragma once

#include "engine/AudioEngineChannel.h"
#include "mixer/MixerChannel.h"
#include "support/BlankChannelView.h"

/** A channel shown by the test instead of a strip: it plays the model's running channel of its channel,
    as a strip does, and takes the settings the model shows it back into the model, as a strip's
    controls do. */
struct PlayingChannelView : BlankChannelView
{
    PlayingChannelView(MixerModel& model, int type, int number)
        : BlankChannelView(model, MixerModel::ChannelKey(type, number)),
          running(model.takeChannel(*this, key)), engine(running.engineChannel())
    {
        mixer.addView(*this);
    }
    ~PlayingChannelView() override
    {
        mixer.removeView(*this);
        running.stop();
        mixer.releaseChannel(*this);
    }

    void showSettings(const ChannelSettings& shown) override
    {
        mixer.editShownValues(*this).settings = shown;
        mixer.viewRecordEdited(*this);
    }

    MixerChannel& running;
    /** The engine's record of the running channel. */
    AudioEngine::Channel& engine;
};
