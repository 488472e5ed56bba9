/*
 * Paints panels into off-screen images and compares single pixels with values worked out from the
 * theme settings. Theme's values are static and shared, so each test takes a ThemeGuard first,
 * sets them through style or Theme::apply, and only then paints. The texture and edge tests use
 * the dark mixer area, whose square corners leave no rounded pixels to allow for.
 */
#include "app/Theme.h"

#include "app/ThemeUtil.h"
#include "support/ThemeGuard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// 10 / 255 is about 4 %, below the limit of 7 %.
constexpr juce::uint32 darkArea = 0xff0a0a0au; // square panel corners

// The image starts transparent, so alpha 0 marks a pixel the panel did not touch. An empty area
// stands for the whole image.
juce::Image paint(int w, int h, float radius = 8.0f, juce::Rectangle<int> area = {})
{
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    Theme::paintPanel(g, area.isEmpty() ? juce::Rectangle<int>(0, 0, w, h) : area, radius);
    return image;
}

// Zeros are passed too, because apply fills a missing key with its built-in value, which is 60 for
// depth and gradient.
void style(juce::uint32 section, int gradient, int depth, int texture, juce::uint32 area = 0xff3f3f44u)
{
    Theme::apply({{"sectionBg", (int) section},
                  {"stripAreaBg", (int) area},
                  {"panelGradient", gradient},
                  {"panelDepth", depth},
                  {"panelTexture", texture}});
}

// The framework's generator, written out: 48-bit LCG, bits 16..47 as a fraction of 2^32.
struct Lcg
{
    juce::uint64 state;
    float next()
    {
        state = (state * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        // The top 32 bits can round up to 2^32 as a float and give 1.0; the cap keeps the result
        // below 1.
        return std::min((float) (juce::uint32)(state >> 16) / 4294967296.0f, 0.9999999f);
    }
};
} // namespace

TEST(ThemePanel, MixerAreaIsDarkBelowSevenPercentBrightness)
{
    ThemeGuard guard;
    // 0x11 is 17 / 255 = 6.7 % and 0x12 is 18 / 255 = 7.1 %, so the limit lies between them.
    const std::pair<juce::uint32, bool> cases[] = {
        {0xff000000u, true}, {0xff111111u, true}, {0xff121212u, false}, {0xff3f3f44u, false}};
    for (auto [colour, dark] : cases)
    {
        Theme::apply({{"stripAreaBg", (int) colour}});
        EXPECT_EQ(Theme::mixerAreaIsDark(), dark) << std::hex << colour;
    }
}

TEST(ThemePanel, FlatPanelIsOneRoundedRectangleOrSquareOnADarkMixer)
{
    ThemeGuard guard;
    style(0xff336699u, 0, 0, 0);
    auto rounded = paint(60, 40);
    EXPECT_EQ(rounded.getPixelAt(30, 20), juce::Colour(0xff336699u));
    EXPECT_EQ(rounded.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(rounded.getPixelAt(59, 39).getAlpha(), 0);

    style(0xff336699u, 0, 0, 0, darkArea);
    auto square = paint(60, 40);
    EXPECT_EQ(square.getPixelAt(0, 0), juce::Colour(0xff336699u));
    EXPECT_GT(square.getPixelAt(59, 39).getAlpha(), 250);
}

TEST(ThemePanel, FullGradientRunsFromLighterTopToDarkerBottom)
{
    ThemeGuard guard;
    style(0xff646464u, 100, 0, 0, darkArea);
    auto image = paint(20, 400);
    EXPECT_NEAR(image.getPixelAt(10, 0).getRed(), 135, 1);
    EXPECT_NEAR(image.getPixelAt(10, 399).getRed(), 73, 1);
    EXPECT_NEAR(image.getPixelAt(10, 200).getRed(), (135 + 73) / 2, 1);
}

TEST(ThemePanel, DepthLightsTopAndLeftEdgesAndShadesBottomAndRight)
{
    ThemeGuard guard;
    const std::pair<int, std::pair<int, int>> cases[] = {
        // depth -> (white alpha byte, black alpha byte)
        {100, {28, 102}},
        {50, {14, 51}},
        {250, {28, 102}}, // limited to 100
    };
    for (auto [depth, alphas] : cases)
    {
        SCOPED_TRACE(depth);
        Theme::apply({{"sectionBg", (int) 0xff646464u},
                      {"stripAreaBg", (int) darkArea},
                      {"panelGradient", 0},
                      {"panelTexture", 0}});
        // Set directly, because apply would cut 250 to 100 before the painting could apply its own
        // limit.
        Theme::panelDepth = depth;
        auto image = paint(40, 30);
        // Adding 127 rounds to nearest: depth 100 gives 100 + 4467 / 255 = 117 here and 100 -
        // 10327 / 255 = 60 below.
        const int lit = 100 + (155 * alphas.first + 127) / 255;
        const int shaded = 100 - (100 * alphas.second + 127) / 255;
        EXPECT_NEAR(image.getPixelAt(20, 0).getGreen(), lit, 1);
        EXPECT_NEAR(image.getPixelAt(0, 15).getGreen(), lit, 1);
        EXPECT_NEAR(image.getPixelAt(20, 29).getGreen(), shaded, 1);
        EXPECT_NEAR(image.getPixelAt(39, 15).getGreen(), shaded, 1);
        EXPECT_EQ(image.getPixelAt(20, 15).getGreen(), 100);
    }
}

TEST(ThemePanel, WovenTextureTilesFromThePanelOrigin)
{
    ThemeGuard guard;
    style(0xff000000u, 0, 0, 2, darkArea);
    // The offset of 3 and 5 is no multiple of the 8-pixel tile, so a pattern counted from the
    // image's corner would fail.
    auto image = paint(40, 40, 0.0f, {3, 5, 30, 30});
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
        {
            const int rr = r % 8, cc = c % 8;
            // Each tile has four 4x4 blocks, striped by column or by row in turn. For r = 1, c = 6
            // the blocks differ, so v = 1 and the level is lround(0.0433 * 255) = 11.
            const int v = ((rr / 4) % 2 == (cc / 4) % 2) ? cc : rr;
            const int expected = (int) std::lround(((float) (v % 4) / 3.0f * 0.07f + 0.02f) * 255.0f);
            EXPECT_NEAR(image.getPixelAt(3 + c, 5 + r).getRed(), expected, 1) << r << "," << c;
        }
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0); // nothing outside the panel
}

TEST(ThemePanel, BrushedTextureIsTheSeededGrain)
{
    ThemeGuard guard;
    style(0xff000000u, 0, 0, 1, darkArea);
    auto image = paint(256, 64);

    Lcg lcg{1953};
    for (int y = 0; y < 64; ++y)
    {
        const float bias = (lcg.next() - 0.5f) * 2.0f * 0.8f;
        for (int x = 0; x < 256; ++x)
        {
            // Drawn before the skip below, since every pixel uses up one number; skipping first
            // would shift the grain of all later rows.
            const float v = (lcg.next() - 0.5f) * 0.4f + bias;
            if (y < 30) // the sheen covers the top 45 %
                continue;
            const int expected = v > 0.0f ? (int) std::lround(std::abs(v) * 0.1f * 255.0f) : 0;
            ASSERT_NEAR(image.getPixelAt(x, y).getRed(), expected, 1) << x << "," << y;
        }
    }
    EXPECT_GT(image.getPixelAt(10, 0).getRed(), 20) << "white sheen at the top";
}

TEST(ThemePanel, TextureNumbersAboveTwoPaintNoTexture)
{
    ThemeGuard guard;
    style(0xff202020u, 0, 0, 0, darkArea);
    auto plain = paint(32, 32);
    // Set directly, because apply would limit 3 to 2, which is a real texture.
    Theme::panelTexture = 3;
    auto three = paint(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(three.getPixelAt(x, y), plain.getPixelAt(x, y));
}

TEST(ThemeUtil, PaintHeaderFramesAPanelInTheMixerAreaColour)
{
    ThemeGuard guard;
    style(0xff336699u, 0, 0, 0, 0xff808080u);
    juce::Image image(juce::Image::ARGB, 50, 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        ThemeUtil::paintHeader(g, {0, 0, 50, 30}, 4);
    }
    // With a frame of 4, x = 2 lies in the frame and x = 25 inside the panel.
    EXPECT_EQ(image.getPixelAt(2, 15), juce::Colour(0xff808080u));
    EXPECT_EQ(image.getPixelAt(25, 15), juce::Colour(0xff336699u));
    EXPECT_EQ(image.getPixelAt(4, 4).getRed(), 0x80) << "rounded corner of radius 7 shows the area colour";
}
