/*
 * Registers itself with its strip for its lifetime and holds the model's routing graph for
 * repeated loop checks; buildRoutingGraph must run before those checks.
 */
#include "strip/RoutingSnapshot.h"

#include "mixer/ChannelRouting.h"

ChannelStrip::RoutingSnapshot::RoutingSnapshot(ChannelStrip& ownerStrip) : owner(ownerStrip)
{
    // A nested snapshot stays unattached, so its destructor leaves the outer one's pointer alone.
    if (owner.routingSnapshot == nullptr)
    {
        owner.routingSnapshot = this;
        attached = true;
    }
}

ChannelStrip::RoutingSnapshot::~RoutingSnapshot()
{
    if (attached)
        owner.routingSnapshot = nullptr;
}

int ChannelStrip::RoutingSnapshot::graphsBuilt(const ChannelStrip& strip) noexcept
{
    return strip.routingGraphsBuilt;
}

ChannelStrip::RoutingNode* ChannelStrip::RoutingSnapshot::selfNode() noexcept
{
    return built && selfIndex >= 0 ? &graph[(size_t) selfIndex] : nullptr;
}

void ChannelStrip::RoutingSnapshot::buildRoutingGraph()
{
    ++owner.routingGraphsBuilt;
    // The model's channels, with a strip or without, routed as the model holds them.
    graph = owner.mixer.model().routingGraph(owner.viewedChannel(), selfIndex);
    built = true;
}

bool ChannelStrip::RoutingSnapshot::feedsItself(const RoutingNode& candidate) const
{
    return ChannelRouting::feedsItself(graph, selfIndex, candidate);
}
