#pragma once

#include <vector>

#include "engine/ProcessingOrder.h"
#include "strip/ChannelStrip.h"

/** The routing graph of the mixer's channels, built at most once for one full rebuild of a strip's
    lists so that each loop check of that rebuild reuses it. While it lives the owner points to it,
    unless an enclosing rebuild's snapshot already serves the owner. Thread: message */
struct ChannelStrip::RoutingSnapshot
{
    explicit RoutingSnapshot(ChannelStrip& ownerStrip);
    ~RoutingSnapshot();

    /** Takes the model's graph of every non-master channel, shown or held alone
        (`MixerModel::routingGraph`). */
    void buildRoutingGraph();
    /** Whether the owner, with its node replaced by `candidate`, feeds itself: through sound or keys. */
    bool feedsItself(const RoutingNode& candidate) const;
    /** The owner's node, once the graph is built and holds it; null otherwise. */
    RoutingNode* selfNode() noexcept;

    /** How many graphs the strip's own rebuilds have built: one full rebuild of its lists adds one. */
    static int graphsBuilt(const ChannelStrip& strip) noexcept;

    ChannelStrip& owner;
    std::vector<RoutingNode> graph;
    int selfIndex = -1;
    bool built = false;

private:
    bool attached = false;

    JUCE_DECLARE_NON_COPYABLE(RoutingSnapshot)
};
