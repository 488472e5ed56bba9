#pragma once

#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/RunningChannelView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** One channel of a case of stacks, VCAs and folders: how it plays, its links, and whether a view shows
    it. */
struct LinkedChannel
{
    MixerModel::ChannelKey key;
    int output = IoRouting::masterId(1);
    int extraOutput = 0;
    ChannelLinks links{};
    bool shown = false;
    /** 0: mono input 1. */
    int input = 0;
};

/** A mixer of the case's channels in their order, the shown ones played by views as strips play them, the
    others held alone. A Master plays to the first output pair. */
struct LinkedMixer
{
    using Key = MixerModel::ChannelKey;

    explicit LinkedMixer(const std::vector<LinkedChannel>& channels)
    {
        model.useEngine(&rig.engine);
        for (const auto& c : channels)
        {
            ChannelSettings settings;
            settings.inputId = c.input > 0 ? c.input : IoRouting::inputMonoId(1);
            settings.outputId =
                c.key.first == (int) ChannelType::master ? IoRouting::outputPairId(1) : c.output;
            settings.outputExtra[0] = c.extraOutput;
            const auto record = channelRecord(c.key.first, c.key.second, "Ch", settings);
            if (c.shown)
            {
                views.push_back(std::make_unique<RunningChannelView>(model, c.key, &rig.engine));
                model.setViewRecord(*views.back(), record);
                model.editShownValues(*views.back()).links = c.links;
                model.viewRecordEdited(*views.back());
            }
            else
            {
                EXPECT_TRUE(model.setChannelRecord(record));
                EXPECT_TRUE(model.setChannelLinks(c.key.first, c.key.second, c.links));
            }
        }
    }
    ~LinkedMixer() { model.useEngine(nullptr); }

    ChannelLinks links(Key key) { return model.channelLinks(key.first, key.second).value_or(ChannelLinks()); }
    ChannelSettings settings(Key key)
    {
        return model.channelSettings(key.first, key.second).value_or(ChannelSettings());
    }
    AudioEngine::Channel& engineOf(Key key)
    {
        auto* running = model.findChannel(key.first, key.second);
        EXPECT_NE(running, nullptr);
        return running->engineChannel();
    }

    EngineRig rig;
    MixerModel model;
    std::vector<std::unique_ptr<RunningChannelView>> views;
};
