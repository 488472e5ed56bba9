#pragma once

#include "effects/framework/InsertEffect.h"
#include "mixer/MixerModel.h"

#include <utility>
#include <vector>

/** What the model's listeners hear of effects leaving their slots: the slot and the type of the effect
    still running there as they hear it (0: none). */
struct InsertLeavingHeard : MixerModel::Listener
{
    explicit InsertLeavingHeard(MixerModel& watched) : model(watched) { model.addListener(this); }
    ~InsertLeavingHeard() override { model.removeListener(this); }
    void mixerInsertLeaving(int type, int number, int slot) override
    {
        const auto* effect = model.runningInsertEffect(type, number, slot);
        heard.push_back({slot, effect != nullptr ? effect->typeId() : 0});
    }
    MixerModel& model;
    std::vector<std::pair<int, int>> heard;
};
