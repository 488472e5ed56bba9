#include <gtest/gtest.h>

#include "meters/ui/MeterStripHistoryPicture.h"

#include <algorithm>

using MeterStripUi::HistoryPicture;

namespace
{
/** A history of 320 x 300 in hard-edged, ever-changing colours: every rounding of a weight shows. */
juce::Image history(juce::Random& random)
{
    juce::Image image(juce::Image::RGB, 320, 300, true);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt(x, y, juce::Colour(0xff000000 | (juce::uint32) random.nextInt(0x1000000)));
    return image;
}

/** Moves the history down a row under a new top row, as the spectrogram scrolls. */
void scroll(juce::Image& image, juce::Random& random)
{
    image.moveImageSection(0, 1, 0, 0, image.getWidth(), image.getHeight() - 1);
    for (int x = 0; x < image.getWidth(); ++x)
        image.setPixelAt(x, 0, juce::Colour(0xff000000 | (juce::uint32) random.nextInt(0x1000000)));
}

/** The window's pixels with the component at `origin` drawing the history into `area`: through the
    kept rows, or (picture null) through the framework's medium-quality stretch. */
juce::Image window(const juce::Image& source, juce::Rectangle<float> area, juce::Point<int> origin,
                   HistoryPicture* picture, float scale = 1.0f)
{
    juce::Image image(juce::Image::ARGB, 1300, 700, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::darkgrey);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.setOrigin(origin);
    if (picture != nullptr)
        picture->draw(g, source, area, origin);
    else
    {
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImage(source, area, juce::RectanglePlacement::stretchToFit);
    }
    return image;
}

/** The largest difference of any channel of any pixel. */
int largestDifference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            largest =
                std::max({largest, std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                          std::abs(p.getBlue() - q.getBlue()), std::abs(p.getAlpha() - q.getAlpha())});
        }
    return largest;
}
} // namespace

TEST(MeterStripHistoryPicture, DrawsThePixelsOfTheFrameworksStretchAsTheHistoryScrolls)
{
    // Wider and narrower, taller and lower than the history, at window offsets of all kinds.
    const struct
    {
        juce::Rectangle<float> area;
        juce::Point<int> origin;
    } cases[] = {
        {{14.0f, 176.0f, 960.0f, 100.0f}, {291, 347}},
        {{14.0f, 40.0f, 187.0f, 411.0f}, {0, 0}},
        {{3.0f, 5.0f, 320.0f, 300.0f}, {17, 9}},
        {{14.0f, 90.0f, 1201.0f, 37.0f}, {55, 121}},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {2, 3}},
    };
    juce::Random random(115);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.area.toString() + " at " + c.origin.toString());
        auto source = history(random);
        HistoryPicture picture;
        for (int tick = 0; tick < 4; ++tick)
        {
            const auto kept = window(source, c.area, c.origin, &picture);
            EXPECT_TRUE(picture.drewFromRows());
            // Between colours that change from every pixel to the next, any weight rounded otherwise
            // shows.
            EXPECT_EQ(largestDifference(kept, window(source, c.area, c.origin, nullptr)), 0)
                << "tick " << tick;
            scroll(source, random);
            picture.scrolled(source);
        }
    }
}

TEST(MeterStripHistoryPicture, LeavesScaledWindowsAndAreasOffWholePixelsOrPastTheClipToTheFrameworksStretch)
{
    juce::Random random(113);
    const auto source = history(random);
    const struct
    {
        juce::Rectangle<float> area;
        float scale;
    } cases[] = {{{14.0f, 40.0f, 500.0f, 120.0f}, 1.5f},
                 {{14.5f, 40.0f, 500.0f, 120.25f}, 1.0f},
                 {{14.0f, 40.0f, 1400.0f, 120.0f}, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.area.toString());
        HistoryPicture picture;
        const auto kept = window(source, c.area, {30, 20}, &picture, c.scale);
        EXPECT_FALSE(picture.drewFromRows());
        EXPECT_EQ(largestDifference(kept, window(source, c.area, {30, 20}, nullptr, c.scale)), 0);
    }
}
