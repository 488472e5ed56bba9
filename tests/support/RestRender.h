#pragma once

// The block loop of the engine's rest tests: the rig's blocks one by one, each with the changes due
// before it, noting which of the watched channels the block left out.

#include "support/EngineRig.h"

#include <functional>
#include <utility>
#include <vector>

namespace RestRender
{
/** A change and the block it comes before. */
using Changes = std::vector<std::pair<int, std::function<void()>>>;

/** Runs `blocks` blocks of `block` samples of the inputs, the device outputs appended to `out` when it
    is given. Before block b each change named b runs, in the list's order; after it, `read(b)`. Per
    watched channel and block: whether the block left the channel out. */
inline std::vector<std::vector<bool>> run(EngineRig& rig, const std::vector<AudioEngine::Channel*>& watched,
                                          const std::vector<EngineRig::Signal>& in, int block, int blocks,
                                          std::vector<EngineRig::Signal>* out, const Changes& changes = {},
                                          const std::function<void(int)>& read = {})
{
    std::vector<std::vector<bool>> leftOut(watched.size());
    std::vector<juce::int64> before(watched.size());
    for (int b = 0; b < blocks; ++b)
    {
        for (const auto& [at, change] : changes)
            if (at == b)
                change();
        for (size_t c = 0; c < watched.size(); ++c)
            before[c] = watched[c]->skippedBlocks.load();
        rig.runBlock(block, in, b * block, out);
        for (size_t c = 0; c < watched.size(); ++c)
            leftOut[c].push_back(watched[c]->skippedBlocks.load() != before[c]);
        if (read)
            read(b);
    }
    return leftOut;
}
} // namespace RestRender
