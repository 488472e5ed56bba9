#pragma once

#include "mixer/MixerModel.h"

/** A view of one channel that shows nothing, so that a test holds a channel in the mixer model with no
    strip: the model keeps its values as it does a strip's. A test's view overrides what it watches and
    adds itself to the model once its own members are made. */
struct BlankChannelView : MixerModel::ChannelView
{
    BlankChannelView(MixerModel& model, MixerModel::ChannelKey channel) : mixer(model), key(channel) {}

    MixerModel::ChannelKey viewedChannel() const override { return key; }
    void showRecord(const juce::var&) override {}
    void showState(const MixerModel::ChannelState&) override {}
    void showSettings(const ChannelSettings&) override {}
    void showPhase(bool) override {}
    void showInputGain(double) override {}
    void showFilterSc(int, const ChannelSettings::FilterSc&) override {}
    void showInsertBypass(int, bool) override {}
    void showSendLevel(int, double) override {}
    void showInsertChoice(int, const MixerModel::InsertChoice&) override {}
    void showInsertOrder(const MixerModel::InsertOrder&) override {}

    MixerModel& mixer;
    MixerModel::ChannelKey key;
};
