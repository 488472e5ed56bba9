#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

#include "mixer/MixerModel.h"

/** The key commands that act on a list of channels ("mute", "faderUp", "bypass2", "sendMute1" and the
    like), as the mixer model's operations on the channels by their type and number: the same whether a
    strip shows a channel or not, the strips only shown the result. */
namespace ChannelKeyCommands
{
struct Outcome
{
    /** False for an empty list, another command, or a slot the first channel does not fill. */
    bool handled = false;
    /** What a screen reader says of it; empty for nothing. */
    juce::String spoken;
};

/** Runs `command` on the channels, the first of them deciding a switch's new state; the words of what
    is spoken are given in the language `translate` gives them. */
Outcome run(MixerModel& model, const std::vector<MixerModel::ChannelKey>& channels,
            const juce::String& command, const std::function<juce::String(const char*)>& translate);
} // namespace ChannelKeyCommands
