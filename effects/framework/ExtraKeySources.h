#pragma once

#include "effects/framework/InsertEffect.h"

#include <algorithm>

/** How many of an effect's seven extra key sources it offers: the user ticks sources into these
    first entries and the engine sums these alone. Entries beyond them (left by a preset of another
    effect or an older version) are kept and stored with the effect but neither shown nor heard.
    Thread: any (the effect's answer is a constant of its type) */
inline int offeredExtraKeySources(const InsertEffect& effect) noexcept
{
    return std::clamp(effect.maxExtraKeySources(), 0, (int) InsertEffect::numExtraKeySources);
}
