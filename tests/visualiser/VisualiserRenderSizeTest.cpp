/*
 * Checks which picture size is drawn for a shown size, which renderer names count as software, and
 * how long a frame's cost holds the next one back. Each test feeds plain values to
 * VisualiserRenderSize and compares the answers, with no state carried from one test to the next.
 */
#include "visualiser/VisualiserRenderSize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct Shown
{
    int width, height;
};
} // namespace

TEST(VisualiserRenderSize, AGraphicsProcessorDrawsAtTheShownSize)
{
    for (const Shown s : {Shown{760, 420}, Shown{1920, 1080}, Shown{3840, 2160}, Shown{8000, 8000}})
    {
        const auto size = VisualiserRenderSize::choose(s.width, s.height, false);
        EXPECT_EQ(size.width, s.width);
        EXPECT_EQ(size.height, s.height);
    }
}

TEST(VisualiserRenderSize, ASoftwareRendererDrawsWithinItsBudgetInTheShownProportions)
{
    for (const Shown s : {Shown{1920, 1080}, Shown{3840, 2160}, Shown{1080, 1920}, Shown{8000, 8000},
                          Shown{2560, 1080}, Shown{1366, 768}, Shown{417, 234}})
    {
        const auto size = VisualiserRenderSize::choose(s.width, s.height, true);
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        EXPECT_LE(size.width * size.height, VisualiserRenderSize::softwarePixelBudget);
        EXPECT_GE(size.width, 1);
        EXPECT_GE(size.height, 1);
        // The budget is used, not wasted: a picture within one pixel of each side of the most it allows.
        EXPECT_GT((size.width + 1) * (size.height + 1), VisualiserRenderSize::softwarePixelBudget);
        // Whole pixels cannot keep the proportions exactly, so 1 % is allowed; at a height of 234,
        // one row is about 0.4 %.
        const double shownAspect = (double) s.width / s.height,
                     drawnAspect = (double) size.width / size.height;
        EXPECT_NEAR(drawnAspect / shownAspect, 1.0, 0.01);
    }
    // 416 x 234 is 97344 pixels and 417 x 235 is 97995, so with the checks above the budget must
    // lie from the first to just below the second.
    const auto fullHd = VisualiserRenderSize::choose(1920, 1080, true);
    EXPECT_EQ(fullHd.width, 416);
    EXPECT_EQ(fullHd.height, 234);
}

TEST(VisualiserRenderSize, SmallOrEmptyPicturesAreNotChanged)
{
    // 8000 x 1 stays as it is because the pixel count decides, not the length of a side.
    for (const Shown s : {Shown{416, 234}, Shown{300, 200}, Shown{1, 1}, Shown{8000, 1}, Shown{0, 0},
                          Shown{0, 500}, Shown{-3, 40}})
    {
        const auto size = VisualiserRenderSize::choose(s.width, s.height, true);
        if (s.width < 1 || s.height < 1)
        {
            // Only the product is fixed here: at least one side must come out as 0, whichever it
            // is.
            EXPECT_EQ(size.width * size.height, 0);
            continue;
        }
        EXPECT_EQ(size.width, s.width);
        EXPECT_EQ(size.height, s.height);
    }
    // A sliver too long for the budget keeps at least one pixel of height.
    const auto sliver = VisualiserRenderSize::choose(200000, 2, true);
    // Shrinking 200000 x 2 evenly to the budget would leave a height of about 0.99, which rounds
    // down to 0.
    EXPECT_EQ(sliver.height, 1);
    EXPECT_LE(sliver.width, VisualiserRenderSize::softwarePixelBudget);
}

TEST(VisualiserRenderSize, TellsTheSoftwareRenderersByName)
{
    EXPECT_TRUE(VisualiserRenderSize::isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(VisualiserRenderSize::isSoftwareRenderer("softpipe"));
    EXPECT_TRUE(VisualiserRenderSize::isSoftwareRenderer("Software Rasterizer"));
    // A missing name counts as software, so the smaller picture is chosen.
    EXPECT_TRUE(VisualiserRenderSize::isSoftwareRenderer(nullptr));
    // This hardware name contains LLVM too, so a match on that word alone would be wrong.
    EXPECT_FALSE(
        VisualiserRenderSize::isSoftwareRenderer("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
    EXPECT_FALSE(VisualiserRenderSize::isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

TEST(VisualiserRenderSize, AFrameThatTookLongHoldsTheNextBackSoTheDrawingTakesItsShareOfACore)
{
    struct Case
    {
        double costMs, intervalMs;
    };
    // A frame of 30 ms of processor time followed at once by the next would keep a core busy; held
    // back to 50 ms from its start, the drawing takes 60 % of one.
    for (const Case c : {Case{30.0, 50.0}, Case{6.0, 10.0}, Case{120.0, 200.0}, Case{0.0, 0.0}})
    {
        const double interval = VisualiserRenderSize::frameIntervalMs(c.costMs);
        EXPECT_NEAR(interval, c.intervalMs, 1.0e-9) << c.costMs << " ms";
        // A cost of 0 gives an interval of 0, which must not be divided by.
        if (interval > 0.0)
            EXPECT_LE(c.costMs / interval, VisualiserRenderSize::maxCoreShare + 1.0e-9);
    }
    EXPECT_LE(VisualiserRenderSize::maxCoreShare, 0.75) << "too little left for painting the frames";
    // NaN equals nothing, so this also fails if an unknown cost leaks through as a NaN interval.
    for (const double unknown : {-5.0, std::nan(""), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(VisualiserRenderSize::frameIntervalMs(unknown), 0.0) << unknown;
}
