#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class ChannelStrip;

/** Choosing strips from the channels list, for the docks that list the strips without owning their
    selection or the focus walk; the focus walk answers it. Thread: message */
class ListedStripSelection
{
public:
    virtual ~ListedStripSelection() = default;
    /** Selects exactly those strips; a focus becomes the anchor of range selections and the focused
        strip, glided to when it shows. */
    virtual void selectListedStrips(const std::vector<ChannelStrip*>& strips, ChannelStrip* focus) = 0;
    /** Which channels between a range's ends it takes, by type and number. */
    using RangeTakes = std::function<bool(int type, int number)>;
    /** Selects exactly the range from the mixer's selection anchor to the strip's channel, in the
        mixer's order, taking of the channels between those that `takes` names; the anchor stays and the
        strip becomes the focused one. The number of channels selected then; nothing, and nothing
        changed, without an anchor. */
    virtual std::optional<size_t> selectListedRange(ChannelStrip& to, const RangeTakes& takes) = 0;
};
