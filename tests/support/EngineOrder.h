#pragma once

#include <algorithm>

#include "engine/AudioEngine.h"
#include "support/MessagePump.h"

/** Whether the channel is in the engine's processing order within the time, the messages pumped
    meanwhile: a channel sounds only once the order that holds it has been swapped in. */
inline bool joinsEngineOrder(AudioEngine& engine, const AudioEngine::Channel* channel,
                             int milliseconds = 5000)
{
    return pumpMessagesUntil(
        [&]
        {
            const auto& order = engine.getOrderList();
            return std::find(order.begin(), order.end(), channel) != order.end();
        },
        milliseconds);
}
