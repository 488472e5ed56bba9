/*
 * Passes a stereo signal through an effect block by block, in the same buffers it then returns.
 */
#pragma once

#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <vector>

/** Runs an effect over stereo signals in blocks, with an optional key signal. */
struct StereoRun
{
    std::vector<float> left, right;
};

inline StereoRun runStereo(InsertEffect& fx, std::vector<float> left, std::vector<float> right,
                           int block = 512, const std::vector<float>* key = nullptr)
{
    for (size_t i = 0; i < left.size(); i += (size_t) block)
    {
        /* The last block is cut short: 1000 samples at 512 run as 512, then 488. */
        const int n = (int) std::min<size_t>((size_t) block, left.size() - i);
        /* One mono key feeds both key inputs; it and `right` must be at least as long as `left`. */
        fx.run(left.data() + i, right.data() + i, key != nullptr ? key->data() + i : nullptr,
               key != nullptr ? key->data() + i : nullptr, n);
    }
    return {std::move(left), std::move(right)};
}
