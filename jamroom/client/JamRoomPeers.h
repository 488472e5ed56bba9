#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The people of the jam room a mixer plays in, as its jam-room client sees them: what the engine's host
    names the jam-room sources after, without reaching into the client or its window.
    Thread: message */
class JamRoomPeers
{
public:
    virtual ~JamRoomPeers() = default;
    /** The slots of the current room's people; empty outside a room. */
    virtual std::vector<int> peers() const = 0;
    /** The name of the person in that slot of the current room; empty when there is none. */
    virtual juce::String peerName(int slot) const = 0;
};
