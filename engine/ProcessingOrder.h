#pragma once

#include <array>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/AudioEngineChannel.h"
#include "engine/ChannelType.h"
#include "engine/IoRouting.h"

/** Builds the processing order of the non-master channels from what each one reads and writes.

    A channel runs after every channel whose output it reads: through a bus, a group, an aux input or a
    side-chain key. Loops made only of side-chain keys are cut (their keys arrive one block late); the
    channels of other loops run one after the other after everything else and are reported.
    Thread: message.
*/
class ProcessingOrder
{
public:
    /** What the order needs to know of one non-master channel. */
    struct Node
    {
        ChannelType type = ChannelType::audio;
        int number = 1;
        int inputId = IoRouting::noInputId;
        int outputId = IoRouting::masterOneId;
        std::array<int, AudioEngine::Channel::numExtraOutputs> extraOutputIds{};
        int srcBus = 0;
        int srcAux = 0;
        int outBus = 0;
        std::vector<int> extraInBuses;
        std::vector<int> extraInAux;
        std::array<int, AudioEngine::Channel::numSends> sendBuses{};
        std::vector<int> keys;
    };

    /** The order of one graph: indexes into the node list. */
    struct Result
    {
        std::vector<int> order;
        std::vector<AudioEngine::Level> levels;
        /** Side-chain loop number of each node (0 = none). */
        std::vector<int> loopNumbers;
        /** Text about the channels caught in audio loops; empty when there is none. */
        juce::String loopReport;
    };

    /** Reads a channel record with atomic loads. */
    static Node describe(const AudioEngine::Channel& channel);
    /** `describe` into a node that is reused: its lists keep their room, so a description no longer
        than the last one allocates nothing. */
    static void describe(const AudioEngine::Channel& channel, Node& node);
    /** Adds the key sources that the effect listens to, its inner slots' too. */
    static void addKeysOf(const InsertEffect& effect, std::vector<int>& keys);

    /** The signature of a graph: equal signatures give equal orders. */
    static std::vector<juce::int64> signature(const std::vector<AudioEngine::Channel*>& allChannels,
                                              const std::vector<Node>& nonMasters);
    /** `signature` into a list that is reused, allocating nothing while the graph keeps its size. */
    static void signature(const std::vector<AudioEngine::Channel*>& allChannels,
                          const std::vector<Node>& nonMasters, std::vector<juce::int64>& sig);

    static Result build(const std::vector<Node>& nodes);

    /** Who feeds whom: for each node the nodes whose sound it reads (through a bus, a group or an aux
        input; a bus key counts as sound) and, apart, those whose level keys it. True when any key names
        a channel. */
    static bool feeders(const std::vector<Node>& nodes, std::vector<std::vector<int>>& audioPreds,
                        std::vector<std::vector<int>>& keyPreds);
};
