#pragma once

#include "engine/AudioEngineChannel.h"
#include "support/BlankChannelView.h"

/** A channel shown by the test instead of a strip: it plays in an engine record of its own, and takes the
    settings the model shows it back into the model, as a strip's controls do. */
struct PlayingChannelView : BlankChannelView
{
    PlayingChannelView(MixerModel& model, int type, int number)
        : BlankChannelView(model, MixerModel::ChannelKey(type, number))
    {
        mixer.addView(*this);
    }
    ~PlayingChannelView() override { mixer.removeView(*this); }

    AudioEngine::Channel* viewedEngineChannel() override { return &engine; }
    void showSettings(const ChannelSettings& shown) override
    {
        mixer.editShownValues(*this).settings = shown;
        mixer.viewRecordEdited(*this);
    }

    AudioEngine::Channel engine;
};
