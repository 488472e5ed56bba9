#pragma once

#include "effects/framework/EffectLevels.h"
#include "effects/framework/InsertEffect.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cstdint>

/** Runs four blocks of noise through the effect (mono through `runMono`, else stereo) and checks after each
    that the output peaks it reports, and in mono the finite flag, are those of a scan of its output. Each
    block's loudest sample is its last, where a pass that goes four or eight at a time has its tail: the left
    channel's in one block, the right's in the next; the last block's last sample becomes lastSample unless
    that is 0 (a NaN or a peak above the rest). */
inline void expectReportedPeaksOfAScan(InsertEffect& fx, bool mono, int blockSize, float lastSample,
                                       uint32_t seed)
{
    const int blocks = 4;
    auto left = Signals::noise(blocks * blockSize, 0.4f, seed),
         right = Signals::noise(blocks * blockSize, 0.3f, seed + 1);
    for (int b = 0; b < blocks; ++b)
        (b % 2 == 0 ? left : right)[(size_t) (b * blockSize + blockSize - 1)] = 0.95f;
    if (lastSample != 0.0f)
        left[(size_t) (blocks * blockSize - 1)] = lastSample;
    for (int b = 0; b < blocks; ++b)
    {
        SCOPED_TRACE(testing::Message() << "block " << b);
        float* l = left.data() + b * blockSize;
        float* r = right.data() + b * blockSize;
        if (mono)
        {
            bool finite = true;
            const float peak = fx.runMono(l, blockSize, blockPeak(l, blockSize), finite);
            bool scannedFinite = true;
            EXPECT_EQ(peak, blockPeakAndFinite(l, blockSize, scannedFinite));
            EXPECT_EQ(finite, scannedFinite);
            EXPECT_EQ(fx.takeOutPeakLeft(), blockPeak(l, blockSize));
        }
        else
        {
            fx.run(l, r, nullptr, nullptr, blockSize);
            EXPECT_EQ(fx.takeOutPeakLeft(), blockPeak(l, blockSize));
            EXPECT_EQ(fx.takeOutPeakRight(), blockPeak(r, blockSize));
        }
    }
}
