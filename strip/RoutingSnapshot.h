#pragma once

#include <vector>

#include "engine/ProcessingOrder.h"
#include "strip/ChannelStrip.h"

/** The routing of every strip of the mixer, built once for one rebuild of a strip's lists so that each
    loop test of that rebuild reuses it. Thread: message */
struct ChannelStrip::RoutingSnapshot
{
    explicit RoutingSnapshot(ChannelStrip& ownerStrip) : owner(ownerStrip) {}

    /** Reads every non-master strip of the owner's mixer: its pickers, extras, sends and keys. */
    void build();
    /** Whether the owner, with its record replaced by `candidate`, feeds itself: through sound or keys. */
    bool feedsItself(const ProcessingOrder::Node& candidate) const;

    ChannelStrip& owner;
    std::vector<ProcessingOrder::Node> records;
    int ownIndex = -1;
    bool built = false;
};
