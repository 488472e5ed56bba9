#include "visualiser/VisualiserUpscaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::uint32_t pixel(int r, int g, int b) noexcept
{
    return 0xff000000u | ((std::uint32_t) r << 16) | ((std::uint32_t) g << 8) | (std::uint32_t) b;
}
int red(std::uint32_t p) noexcept
{
    return (int) ((p >> 16) & 0xff);
}
int green(std::uint32_t p) noexcept
{
    return (int) ((p >> 8) & 0xff);
}
int blue(std::uint32_t p) noexcept
{
    return (int) (p & 0xff);
}
int alpha(std::uint32_t p) noexcept
{
    return (int) (p >> 24);
}

struct Picture
{
    int width, height;
    std::vector<std::uint32_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels((size_t) w * (size_t) h, 0u) {}
    std::uint32_t& at(int x, int y) { return pixels[(size_t) y * (size_t) width + (size_t) x]; }
};

Picture scaled(VisualiserUpscaler& scaler, Picture& source, int width, int height, bool bottomUp = false)
{
    Picture out(width, height);
    const auto* first = bottomUp ? &source.at(0, source.height - 1) : source.pixels.data();
    scaler.scale(first, bottomUp ? -source.width : source.width, source.width, source.height,
                 out.pixels.data(), width, width, height);
    return out;
}
} // namespace

// A small picture shown full screen: a ramp stays a smooth ramp from one edge of the screen to the
// other, with no steps where the small pixels were.
TEST(VisualiserUpscaler, AScaledUpRampRisesSmoothlyFromEdgeToEdge)
{
    VisualiserUpscaler scaler;
    Picture ramp(32, 18);
    for (int y = 0; y < ramp.height; ++y)
        for (int x = 0; x < ramp.width; ++x)
            ramp.at(x, y) = pixel(x * 255 / (ramp.width - 1), y * 255 / (ramp.height - 1), 90);
    const auto big = scaled(scaler, ramp, 1920, 1080);

    EXPECT_EQ(red(big.pixels.front()), 0);
    EXPECT_EQ(red(big.pixels.back()), 255);
    EXPECT_EQ(green(big.pixels.back()), 255);
    for (const int y : {0, 1, 539, 1079})
    {
        int biggestStep = 0, lowered = 0;
        for (int x = 1; x < big.width; ++x)
        {
            const int step =
                red(big.pixels[(size_t) y * 1920 + x]) - red(big.pixels[(size_t) y * 1920 + x - 1]);
            biggestStep = std::max(biggestStep, step);
            lowered += step < 0 ? 1 : 0;
        }
        // Blown up into blocks, the ramp would climb 8 levels every 60 pixels and stand still in
        // between; smoothed, no step is more than one level.
        EXPECT_LE(biggestStep, 1) << "row " << y;
        EXPECT_EQ(lowered, 0) << "row " << y;
    }
    for (int x : {0, 700, 1919})
        for (int y = 1; y < big.height; ++y)
            ASSERT_GE(green(big.pixels[(size_t) y * 1920 + x]),
                      green(big.pixels[(size_t) (y - 1) * 1920 + x]))
                << x << "," << y;
    for (const auto p : big.pixels)
        ASSERT_EQ(alpha(p), 255);
}

// One lit pixel in each corner of the small picture and one in its middle: each lands where it was, in
// proportion, the colours unmixed with one another; a picture given bottom row first comes out the
// right way up.
TEST(VisualiserUpscaler, EachPartOfThePictureLandsWhereItWasAndBottomUpRowsAreTurnedOver)
{
    VisualiserUpscaler scaler;
    for (const bool bottomUp : {false, true})
    {
        Picture small(16, 9);
        small.at(0, 0) = pixel(255, 0, 0);
        small.at(15, 0) = pixel(0, 255, 0);
        small.at(0, 8) = pixel(0, 0, 255);
        small.at(15, 8) = pixel(255, 255, 255);
        small.at(8, 4) = pixel(255, 255, 0);
        const auto big = scaled(scaler, small, 160, 90, bottomUp);
        SCOPED_TRACE(bottomUp ? "bottom up" : "top down");
        auto b = big;
        const auto top = bottomUp ? 89 : 0, bottom = bottomUp ? 0 : 89;
        EXPECT_EQ(b.at(0, top), pixel(255, 0, 0));
        EXPECT_EQ(b.at(159, top), pixel(0, 255, 0));
        EXPECT_EQ(b.at(0, bottom), pixel(0, 0, 255));
        EXPECT_EQ(b.at(159, bottom), pixel(255, 255, 255));
        const int middleY = bottomUp ? 89 - 45 : 45;
        const auto middle = b.at(85, middleY);
        EXPECT_GT(red(middle), 200);
        EXPECT_EQ(green(middle), red(middle));
        EXPECT_EQ(blue(middle), 0);
        // Far from every lit pixel the picture stays dark.
        EXPECT_EQ(b.at(40, 25) & 0x00ffffffu, 0u);
    }
}

TEST(VisualiserUpscaler, TheSameSizeIsCopiedAndAShrunkPictureKeepsItsColours)
{
    VisualiserUpscaler scaler;
    Picture source(7, 5);
    for (size_t i = 0; i < source.pixels.size(); ++i)
        source.pixels[i] = pixel((int) (i * 37 % 256), (int) (i * 11 % 256), (int) (i * 5 % 256));
    EXPECT_EQ(scaled(scaler, source, 7, 5).pixels, source.pixels);
    const auto turned = scaled(scaler, source, 7, 5, true);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(turned.pixels[(size_t) y * 7 + x], source.at(x, 4 - y));

    Picture flat(300, 200);
    std::fill(flat.pixels.begin(), flat.pixels.end(), pixel(7, 8, 11));
    for (const auto& size :
         {std::pair{1920, 1080}, std::pair{1, 1}, std::pair{37, 1000}, std::pair{299, 201}})
    {
        const auto out = scaled(scaler, flat, size.first, size.second);
        for (const auto p : out.pixels)
            ASSERT_EQ(p, pixel(7, 8, 11)) << size.first << "x" << size.second;
    }
}
