#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "engine/AudioEngineChannel.h"

/** The record values the processing order is made from, as the last look found them: the channel list,
    each channel's type, number, routes, extra inputs and outputs, send targets, inserts with their key
    sources and keyed filters. A resting desk changes none of them, so a tick that finds them as they were
    compares raw values only, where describing every channel decodes each route into lists.
    Thread: message.
*/
class OrderRecords
{
public:
    /** Reads every value as it stands and keeps it; true when all of them equal what the last look
        kept. The first look finds a change. Allocates nothing while the graph keeps its size. */
    bool unchanged(const std::vector<AudioEngine::Channel*>& channels);

private:
    std::vector<juce::int64> seen;
};
