#include <gtest/gtest.h>

#include "platform/CpuFeatures.h"

TEST(CpuFeaturesTest, TheWideKernelsFollowTheSwitchOnlyWhereTheProcessorHasThem)
{
    const bool before = CpuFeatures::wideKernels();
    // Off, on, off again, and on once more: each answer is the switch's last word, never more than the
    // processor offers.
    for (const bool allow : {false, true, false, true})
    {
        CpuFeatures::allowWideKernels(allow);
        EXPECT_EQ(CpuFeatures::wideKernels(), allow && CpuFeatures::processorHasWideKernels()) << allow;
    }
    CpuFeatures::allowWideKernels(before);
    EXPECT_EQ(CpuFeatures::wideKernels(), before);
}
