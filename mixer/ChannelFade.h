#pragma once

#include "engine/AudioEngineChannel.h"

/** The mixer's engine side for a channel's whole-output fade, as a scene removes a channel or takes it
    back, or a load mutes the channels it replaces: the block ramps to the target and says when it got
    there. Thread: message. */
namespace ChannelEngine
{
/** Asks the block to ramp the channel's output to the target (0 silent, 1 full); returns the request's
    number, which the channel's acknowledgement reaches once the ramp is done. */
juce::uint32 applyFade(float target, AudioEngine::Channel& channel);
} // namespace ChannelEngine
