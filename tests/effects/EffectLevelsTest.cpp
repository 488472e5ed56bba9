/*
 * Checks the functions that measure the peak of a block, alone or as a stereo pair, and report
 * whether its samples are finite. The main tests repeat their cases for the kernel forms that
 * KernelForms offers, since a wide loop and its tail can fail at different positions. Test blocks
 * are a quiet sine with one sample replaced, so the expected peak is known exactly. Missing and
 * empty input is checked last and counts as silence.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectLevels.h"
#include "support/KernelForms.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A quiet noise-like block with one loud sample: the peak must be found wherever it sits, in the
// four-wide body or in the tail, and whatever its sign.
std::vector<float> blockWithPeakAt(int length, int at, float peak)
{
    // The background never exceeds 0.1 in magnitude, so a replaced sample of 0.25 or more is the
    // peak. The position must lie inside the block, as it is used unchecked as an index.
    std::vector<float> block((size_t) length);
    for (int i = 0; i < length; ++i)
        block[(size_t) i] = 0.1f * std::sin(0.7f * (float) i + 0.3f);
    block[(size_t) at] = peak;
    return block;
}
} // namespace

TEST(EffectLevels, BlockPeakFindsTheLoudestSampleAtEveryPositionAndLength)
{
    for (const auto form : KernelForms::available())
    {
        SCOPED_TRACE(form.name);
        // The object needs a name so that it lives to the end of this iteration, across the calls
        // it is meant to govern.
        const KernelForms::Use use(form.wide);
        // Lengths around the four-wide body, the sixteen-wide one and their tails.
        for (int length : {1, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16, 17, 31, 32, 33, 40, 127, 128})
            for (int at = 0; at < length; ++at)
                for (float peak : {0.9f, -0.9f})
                {
                    const auto block = blockWithPeakAt(length, at, peak);
                    EXPECT_EQ(blockPeak(block.data(), length), 0.9f) << length << " at " << at;
                    // Starts as the wrong answer, so the check fails if the function leaves it
                    // untouched.
                    bool finite = false;
                    EXPECT_EQ(blockPeakAndFinite(block.data(), length, finite), 0.9f)
                        << length << " at " << at;
                    EXPECT_TRUE(finite) << length << " at " << at;
                    // The second channel has its own, lower peak at the mirrored position. The
                    // pair must give 0.9 in either order, also when both peaks fall on the middle
                    // sample of an odd length.
                    const auto other = blockWithPeakAt(length, length - 1 - at, 0.5f);
                    EXPECT_EQ(stereoBlockPeak(other.data(), block.data(), length), 0.9f)
                        << length << " at " << at;
                    EXPECT_EQ(stereoBlockPeak(block.data(), other.data(), length), 0.9f)
                        << length << " at " << at;
                }
    }
}

TEST(EffectLevels, NanIsPassedOverInfinityCountsAndEmptyIsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // A peak of 0.5 means the inserted value did not win: NaN is ignored and the smallest
        // denormal is merely too small. The largest float does win and still counts as finite.
        float value, peak;
        bool finite;
    };
    const float largest = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (const auto form : KernelForms::available())
        for (int length : {13, 37})
            for (int at : {0, 3, 4, 8, 12, 16, 31, 32, 36})
                for (const Case c : {Case{nan, 0.5f, false}, Case{-inf, inf, false}, Case{inf, inf, false},
                                     Case{-largest, largest, true}, Case{tiny, 0.5f, true}})
                {
                    // One list of positions serves both lengths. 12 and 36 are the last samples of
                    // 13 and 37, one past a multiple of four, so they fall in the tail.
                    if (at >= length)
                        continue;
                    const KernelForms::Use use(form.wide);
                    SCOPED_TRACE(form.name);
                    // The block's own peak sits at 6, a position missing from the list above, so
                    // the inserted value never overwrites it.
                    auto block = blockWithPeakAt(length, 6, 0.5f);
                    block[(size_t) at] = c.value;
                    EXPECT_EQ(blockPeak(block.data(), length), c.peak) << at << " " << c.value;
                    bool finite = !c.finite;
                    EXPECT_EQ(blockPeakAndFinite(block.data(), length, finite), c.peak)
                        << at << " " << c.value;
                    EXPECT_EQ(finite, c.finite) << at << " " << c.value;
                    // Either side of a pair: the quieter side never hides what the other holds.
                    const auto quiet = blockWithPeakAt(length, 1, 0.25f);
                    EXPECT_EQ(stereoBlockPeak(block.data(), quiet.data(), length), c.peak)
                        << at << " " << c.value;
                    EXPECT_EQ(stereoBlockPeak(quiet.data(), block.data(), length), c.peak)
                        << at << " " << c.value;
                }
    const auto block = blockWithPeakAt(8, 2, -0.25f);
    EXPECT_EQ(blockPeak(nullptr, 8), 0.0f);
    bool finite = false;
    EXPECT_EQ(blockPeakAndFinite(nullptr, 8, finite), 0.0f);
    // A missing block holds no broken sample, so it counts as finite.
    EXPECT_TRUE(finite);
    EXPECT_EQ(blockPeak(block.data(), 0), 0.0f);
    // A missing side adds nothing, and the other side still gives its magnitude: -0.25 becomes
    // 0.25.
    EXPECT_EQ(stereoBlockPeak(block.data(), nullptr, 8), 0.25f);
    EXPECT_EQ(stereoBlockPeak(block.data(), block.data(), 8), 0.25f);
    // Silence has no finite level in decibels, so the result rests on a floor of -100.
    EXPECT_EQ(stereoPeakDb(block.data(), block.data(), 0), -100.0f);
    // 20 * log10(0.25) is about -12.04 dB.
    EXPECT_NEAR(stereoPeakDb(block.data(), block.data(), 8), -12.04f, 0.01f);
}
