#pragma once

#include "engine/ChannelType.h"

#include <cstddef>

class ChannelStrip;

/** The making of channels on the live mixer as Add Channel makes them, for those that make channels of
    their own (the New Channel wizard, the import from another scene, stacks, VCAs and folders). The
    channels controller answers it. Thread: message */
class ChannelMaking
{
public:
    virtual ~ChannelMaking() = default;
    /** A new channel of that type: numbered above the others of its type, placed after the last
        selected strip and then the only one selected; laid out and scrolled to. Null when none could be
        made. */
    virtual ChannelStrip* addChannel(ChannelType type) = 0;
    /** `addChannel` without the layout and the scroll, for makers of many channels at once. */
    virtual ChannelStrip* placeNewChannel(ChannelType type) = 0;
    /** A strip of that type and number at that place of the list (at its end when past it), shown and
        wired like every other, for makers that choose the place and the number themselves. */
    virtual ChannelStrip* insertStrip(size_t index, ChannelType type, int number) = 0;
    /** The strips laid out again after the list changed, stacks and folders rebuilt. */
    virtual void layOutChannels() = 0;
    /** Puts a strip that was made for the list elsewhere (a scene's, already in the list) into the
        strip area, shown and wired like every other. */
    virtual void adoptStrip(ChannelStrip& strip) = 0;
};
