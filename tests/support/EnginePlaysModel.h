#pragma once

#include "engine/AudioEngine.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"

#include <gtest/gtest.h>

#include <algorithm>

/** Every record the engine plays is one of the model's running channels', and each of those plays. */
inline void expectEnginePlaysTheModelsChannels(const AudioEngine& engine, const MixerModel& model)
{
    const auto& played = engine.getChannels();
    const auto running = model.runningChannels();
    EXPECT_EQ(played.size(), running.size());
    for (const auto* channel : running)
        EXPECT_NE(std::find(played.begin(), played.end(), &channel->engineChannel()), played.end())
            << "channel " << channel->key().first << ":" << channel->key().second;
}
