#pragma once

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
};
