#include "strip/RoutingSnapshot.h"

#include "engine/AudioEngineChannel.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelRouting.h"
#include "strip/StripButtons.h"

ChannelStrip::RoutingSnapshot::RoutingSnapshot(ChannelStrip& ownerStrip) : owner(ownerStrip)
{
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
    graph.clear();
    selfIndex = -1;
    for (auto* strip : owner.mixerStrips())
    {
        if (strip->getType() == ChannelType::master)
            continue;
        // The engine record gives the keys of the inserts; the routing is taken from the strip, which
        // leads the engine by up to one tick.
        auto node = ProcessingOrder::describe(strip->record());
        node.inputId = strip->inputId();
        node.outputId = strip->outputId();
        for (size_t i = 0; i < node.extraOutputIds.size(); ++i)
            node.extraOutputIds[i] = strip->extraOutputs[i];
        const bool isGroup = node.type == ChannelType::group;
        node.srcBus = isGroup ? 0 : IoRouting::busOfSource(node.inputId);
        node.srcAux = isGroup ? 0 : IoRouting::auxOfSource(node.inputId);
        node.outBus = IoRouting::busOfDestination(node.outputId);
        node.extraInBuses.clear();
        node.extraInAux.clear();
        if (!isGroup)
            for (int id : strip->extraInputs)
            {
                if (const int bus = IoRouting::busOfSource(id); id != 0 && bus >= 1)
                    node.extraInBuses.push_back(bus);
                if (const int aux = IoRouting::auxOfSource(id); id != 0 && aux >= 1)
                    node.extraInAux.push_back(aux);
            }
        node.sendBuses.fill(0);
        for (size_t s = 0; s < strip->sendBoxes.size() && s < node.sendBuses.size(); ++s)
            node.sendBuses[s] = IoRouting::busOfSend(strip->sendBoxes[s]->getSelectedId());
        for (const auto* sc : {&strip->filterScSettings(0), &strip->filterScSettings(1)})
            if (sc->src > 0 && sc->amount != 0.0)
                node.keys.push_back(sc->src);
        if (strip == &owner)
            selfIndex = (int) graph.size();
        graph.push_back(std::move(node));
    }
    built = true;
}

bool ChannelStrip::RoutingSnapshot::feedsItself(const RoutingNode& candidate) const
{
    return ChannelRouting::feedsItself(graph, selfIndex, candidate);
}
