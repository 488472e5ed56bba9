#pragma once

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <vector>

/** The strips of the channels a user's change of `strip`'s controls spreads to: the model's targets
    (`MixerModel::spreadTargets`) that its mixer shows, in the model's order. */
inline std::vector<ChannelStrip*> spreadStrips(MixerStrips& mixer, const ChannelStrip& strip)
{
    std::vector<ChannelStrip*> strips;
    for (const auto& [type, number] : mixer.model().spreadTargets((int) strip.getType(), strip.getNumber()))
        if (auto* shown = mixer.findStrip(type, number))
            strips.push_back(shown);
    return strips;
}
