#pragma once

#include "engine/PlayerStream.h"
#include "engine/RetroPlayer.h"

/** True once the player's loaded stream has decoded its last frame: what a test waits for before it
    plays, seeks or measures a song end to end. */
inline bool decodedToTheEnd(const RetroPlayer& player)
{
    auto* s = player.stream.get();
    float l = 0.0f, r = 0.0f;
    return s != nullptr && s->length.load() > 0 && s->sampleAt(s->length.load() - 1, l, r);
}
