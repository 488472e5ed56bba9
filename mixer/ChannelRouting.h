#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/ChannelType.h"
#include "engine/ProcessingOrder.h"
#include "mixer/ChannelSettings.h"

/** The rules of a channel's routing that hold whatever shows it: what a choice does to a channel's
    outputs, which channels take a choice spread to them, the next choice of an ascending spread, and
    whether a choice would make a channel feed itself. Pure functions; thread: any. */
namespace ChannelRouting
{
using Node = ProcessingOrder::Node;

/** What a routing choice sets: the input, the output, or one of the sends. */
enum class Part
{
    input = 0,
    output = 1,
    send = 2
};

/** The node of a non-master channel as its settings route it; `effectKeys` are the key sources that
    the effects in its insert slots listen to. A filter's side chain counts while it has a source and an
    amount. */
Node nodeOf(ChannelType type, int number, const ChannelSettings& settings, std::vector<int> effectKeys);

/** The node with one choice made: the input, the output, or send `slot`. A send is judged by what it
    adds alone: a loop that another send closes already is that send's to show. */
Node withChoice(const Node& node, Part part, int slot, int id);

/** Whether the channel at `self` in the graph, routed as `candidate`, feeds itself: through a bus it
    reads and writes, or through the sound or keys of the channels it reaches. */
bool feedsItself(const std::vector<Node>& graph, int self, const Node& candidate);

/** Whether a channel of that type takes the choice when it is spread to it: an input only audio and
    aux channels, a group's or master's output only the outputs they may use. */
bool takes(ChannelType type, Part part, int id);

/** The choice that the target `step` places after the chooser gets when choices ascend (input 1, 2,
    3 ...); 0 when the list runs out, the same choice for one that does not step. */
int steppedId(Part part, int id, int step, int hardwareInputs, int hardwareOutputs);

/** The main output and the extra ones. */
struct Outputs
{
    int main = 0;
    std::array<int, ChannelSettings::numExtraOutputs> extra{};
    bool operator==(const Outputs&) const = default;
};

/** What a click on the destination `id` in the output list does to a channel of that type: a
    destination that adds up (hardware, jam send, router, a master, a group or user bus of a channel
    that carries to one) is added or taken out, any other replaces the list, or, chosen alone again,
    clears it. Nothing changes where a mono output and its pair would overlap. A master keeps one
    output at least, `masterOut` when the list would be empty. */
std::optional<Outputs> toggledOutput(ChannelType type, const Outputs& outputs, int id, int masterOut);

/** Whether a channel of that type takes a click on the destination spread to it. */
bool takesOutputClick(ChannelType type, int id);
} // namespace ChannelRouting
