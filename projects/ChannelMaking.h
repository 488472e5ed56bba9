#pragma once

#include "engine/ChannelType.h"

#include <cstddef>
#include <optional>
#include <utility>

class ChannelStrip;

/** The making of channels on the live mixer as Add Channel makes them, for those that make channels of
    their own (the New Channel wizard, the import from another scene, stacks, VCAs and folders). The
    mixer model makes each channel and the screen gives it its strip as it does so; what is handed back
    is the channel's key (type, number), nothing when none was made. Whoever needs the strip finds it on
    the screen by that key. The channels controller answers it. Thread: message */
class ChannelMaking
{
public:
    /** A channel's type (0 audio .. 4 master) and number, as the mixer model keys it. */
    using ChannelKey = std::pair<int, int>;

    virtual ~ChannelMaking() = default;
    /** A new channel of that type: numbered above the others of its type, placed after the last
        selected strip and then the only one selected; laid out and scrolled to. Nothing when none could
        be made. */
    virtual std::optional<ChannelKey> addChannel(ChannelType type) = 0;
    /** `addChannel` without the layout and the scroll, for makers of many channels at once. */
    virtual std::optional<ChannelKey> placeNewChannel(ChannelType type) = 0;
    /** A new channel of that type and number at that place of the model's channel list (at its end when
        past it), shown and wired like every other, for makers that choose the place and the number
        themselves. Nothing when the mixer has that channel already. */
    virtual std::optional<ChannelKey> insertChannel(size_t index, ChannelType type, int number) = 0;
    /** A strip for a channel the model holds without one (a stack or VCA head it made), shown and wired
        like every other and showing the record the model held; the channel's strip stays when it has
        one. Nothing when the mixer has no such channel. */
    virtual std::optional<ChannelKey> showChannel(ChannelKey key) = 0;
    /** The strips laid out again after the list changed, stacks and folders rebuilt. */
    virtual void layOutChannels() = 0;
    /** Puts a strip that was made for the list elsewhere (a scene's, already in the list) into the
        strip area, shown and wired like every other. */
    virtual void adoptStrip(ChannelStrip& strip) = 0;
};
