/*
 * Draws the channel icons into small transparent images and judges them by their pixels. A shared
 * helper renders one icon, plain or fitted, and others reduce the image to the bounds of its ink,
 * a list of alpha values or its most opaque colour. With these the tests check that known icons
 * draw in the given colour near their box, that unknown numbers draw nothing and that no two icons
 * look alike. Further tests cover the reuse of made pictures, the fallback to the theme's colour
 * and a contact sheet saved for viewing.
 */
#include "app/ChannelIcons.h"
#include "app/Theme.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/ThemeGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ChannelIcons::firstIcon;
using ChannelIcons::lastIcon;

// The icon's area is the whole image, so coordinates measured in the result are also coordinates
// in the area. This helper cannot show ink that spills over the edge; a test of that needs a
// larger image of its own.
juce::Image render(int icon, int width, int height, juce::uint32 colour, bool fitted)
{
    // Starts fully transparent, so alpha alone tells ink from background in the helpers below.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> area(0.0f, 0.0f, (float) width, (float) height);
    if (fitted)
        ChannelIcons::drawFitted(g, icon, area, colour);
    else
        ChannelIcons::drawInBox(g, icon, area, colour);
    return image;
}

/** The bounds of the pixels with some ink; empty when there are none. */
juce::Rectangle<int> inkBounds(const juce::Image& image, int threshold = 0)
{
    // The minimums start past the far edge and the maximums at -1, so the first inked pixel sets
    // all four. If maxX is still -1 at the end, no pixel passed the threshold.
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > threshold)
            {
                minX = juce::jmin(minX, x);
                maxX = juce::jmax(maxX, x);
                minY = juce::jmin(minY, y);
                maxY = juce::jmax(maxY, y);
            }
    // The maximums are the last inked pixels themselves, hence the + 1: ink in columns 4 to 9 is 6
    // wide.
    return maxX < 0 ? juce::Rectangle<int>()
                    : juce::Rectangle<int>(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

// Alpha from 0 to 1, row by row, without the colour. Two masks can be compared entry by entry only
// if their images had the same size.
std::vector<float> alphaMask(const juce::Image& image)
{
    std::vector<float> mask;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            mask.push_back(image.getPixelAt(x, y).getFloatAlpha());
    return mask;
}

/** The colour of the most opaque pixel: anti-aliased edges carry the colour only approximately. */
juce::Colour strongestInk(const juce::Image& image)
{
    // A default colour is fully transparent, so an image without ink returns that. Among equally
    // opaque pixels the first in reading order wins.
    juce::Colour best;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt(x, y);
    return best;
}
} // namespace

TEST(ChannelIcons, NamesCoverTheTableAndEverythingElseIsNone)
{
    struct Case
    {
        int icon;
        const char* name;
    };
    const Case cases[] = {{1, "Vocal"},
                          {5, "Kick"},
                          {88, "Kick"},
                          {177, "Delay Dotted 1/8"},
                          {210, "Keyboard and Mouse"},
                          {234, "EQ"},
                          {0, "None"},
                          {-1, "None"},
                          {235, "None"},
                          {100000, "None"}};
    for (const auto& c : cases)
        EXPECT_EQ(ChannelIcons::name(c.icon), juce::String(c.name)) << c.icon;
    // "None" is the answer for an unknown number, so no real icon may carry it as its name.
    for (int icon = firstIcon; icon <= lastIcon; ++icon)
        EXPECT_NE(ChannelIcons::name(icon), "None") << icon;
}

TEST(ChannelIcons, NumbersOutsideTheTableDrawNothing)
{
    for (int icon : {0, -1, 235})
    {
        EXPECT_TRUE(inkBounds(render(icon, 32, 32, 0xffffffff, false)).isEmpty()) << icon;
        EXPECT_TRUE(inkBounds(render(icon, 32, 32, 0xffffffff, true)).isEmpty()) << icon;
    }
}

// Every icon must draw in whatever colour it is given and stay inside its box, plain or fitted.
TEST(ChannelIcons, EveryIconDrawsInItsColourInsideItsBox)
{
    // Two clearly different colours, so a drawing with a fixed colour of its own cannot match
    // both.
    const juce::uint32 colours[] = {0xffe04030, 0xff30c0f0};
    for (int icon = firstIcon; icon <= lastIcon; ++icon)
    {
        SCOPED_TRACE(ChannelIcons::name(icon).toStdString() + " " + juce::String(icon).toStdString());
        for (auto colour : colours)
        {
            const auto plain = render(icon, 48, 48, colour, false);
            // Alpha of 40 or less is ignored, which keeps faint anti-aliased edges from widening
            // the measured ink.
            const auto ink = inkBounds(plain, 40);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(coloursNear(strongestInk(plain), juce::Colour(colour), 3));
            // The drawing spans most of the box on its longer side.
            EXPECT_GE(juce::jmax(ink.getWidth(), ink.getHeight()), 40) << ink.toString();
        }
        // Fitted drawing in a box with room around it: the ink stays inside the inner box.
        juce::Image image(juce::Image::ARGB, 96, 96, true);
        {
            // The inner block ends the graphics context before the pixels are read.
            juce::Graphics g(image);
            ChannelIcons::drawFitted(g, icon, {24.0f, 24.0f, 48.0f, 48.0f}, colours[0]);
        }
        const auto ink = inkBounds(image, 40);
        ASSERT_FALSE(ink.isEmpty());
        // The permitted square runs from 15 to 81 on both axes: the 48 px box that starts at 24,
        // with 9 px more on each side.
        EXPECT_TRUE(juce::Rectangle<int>(24 - 9, 24 - 9, 48 + 18, 48 + 18).contains(ink))
            << "a fitted icon grows at most to 1.5 times a square box: " << ink.toString();
        EXPECT_NEAR(ink.getCentreX(), 48, 3) << "the ink's centre lands on the box's centre";
        EXPECT_NEAR(ink.getCentreY(), 48, 3);
    }
}

// Two numbers for the same picture would leave a user unable to tell two channels apart.
TEST(ChannelIcons, NoTwoIconsRenderAlike)
{
    // Entry 0 holds icon 1, which is why the messages below add 1 to each index.
    std::vector<std::vector<float>> masks;
    for (int icon = firstIcon; icon <= lastIcon; ++icon)
        masks.push_back(alphaMask(render(icon, 32, 32, 0xffffffff, false)));

    // Larger than any real difference, which is at most 1024 for a 32 x 32 image, so the first
    // pair replaces it.
    float closest = 1.0e9f;
    juce::String closestPair;
    // Starting b after a compares each pair once and never an icon with itself.
    for (size_t a = 0; a < masks.size(); ++a)
        for (size_t b = a + 1; b < masks.size(); ++b)
        {
            // The difference is measured in whole pixels: ink against no ink adds 1, half-covered
            // against empty adds 0.5.
            float difference = 0.0f;
            for (size_t i = 0; i < masks[a].size(); ++i)
                difference += std::abs(masks[a][i] - masks[b][i]);
            if (difference < closest)
            {
                closest = difference;
                closestPair = juce::String((int) a + 1) + " and " + juce::String((int) b + 1);
            }
            // Forty fully different pixels of 1024 is about a small letter at this size.
            EXPECT_GT(difference, 40.0f) << "icons " << (a + 1) << " " << ChannelIcons::name((int) a + 1)
                                         << " and " << (b + 1) << " " << ChannelIcons::name((int) b + 1);
        }
    // Printed on success too, to show how near the closest pair is to the limit of 40.
    std::cout << "closest pair: " << closestPair << " differs by " << closest << " pixels\n";
}

TEST(ChannelIcons, PicturesAreMadeOncePerIconAndColour)
{
    // The count covers the whole process and other tests make pictures too, so only its growth is
    // compared. The + 2 needs both colours to be new for icon 17, so don't render it in pure red
    // or pure green in another test.
    const int before = ChannelIcons::madePictureCount();
    const auto* red = ChannelIcons::picture(17, 0xffff0000);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(ChannelIcons::picture(17, 0xff00ff00) == red, false);
    EXPECT_EQ(ChannelIcons::madePictureCount(), before + 2) << "two colours, two pictures";
    // The same address must come back even after another picture was made in between.
    EXPECT_EQ(ChannelIcons::picture(17, 0xffff0000), red) << "the first colour again parses nothing";
    EXPECT_EQ(ChannelIcons::madePictureCount(), before + 2);
}

TEST(ChannelIcons, AWideAreaDrawsIntoItsCentralSquare)
{
    const auto image = render(234, 40, 20, 0xffffffff, false);
    const auto ink = inkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The square's side is the height, 20, and (40 - 20) / 2 = 10 px stay empty on the left and
    // right. Even the faintest ink counts here, as the threshold is 0.
    EXPECT_TRUE(juce::Rectangle<int>(10, 0, 20, 20).contains(ink)) << ink.toString();
    EXPECT_GE(ink.getWidth(), 18) << "the EQ curve spans the square";
}

TEST(ChannelIcons, NoColourMeansTheThemeIconColour)
{
    // Declared before the theme changes, so it lives until the last render is done.
    ThemeGuard guard;
    auto values = Theme::capture();
    // The cast keeps the 32 bits; as a signed number the value is negative because the alpha byte
    // is 0xff.
    values["iconGlyph"] = (int) 0xff20d060;
    Theme::apply(values);
    EXPECT_TRUE(coloursNear(strongestInk(render(9, 48, 48, 0, false)), juce::Colour(0xff20d060), 3));
    EXPECT_TRUE(coloursNear(strongestInk(render(9, 48, 48, 0x00ffffff, false)), juce::Colour(0xff20d060), 3))
        << "an alpha of zero is no colour, whatever the rest";
}

// The sheet of every icon for people to look at; not a check of its own.
TEST(ChannelIcons, ContactSheetIsWrittenAsATestArtefact)
{
    constexpr int columns = 18, cell = 64, iconSize = 36;
    // Rounds up so a part-filled last row gets its space: 234 icons give 251 / 18 = 13 rows, and
    // 235 would give 14.
    const int rows = (lastIcon + columns - 1) / columns;
    juce::Image sheet(juce::Image::ARGB, columns * cell, rows * cell * 2, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff202226));
        g.setFont(juce::Font(9.0f));
        for (int icon = firstIcon; icon <= lastIcon; ++icon)
        {
            const int i = icon - 1;
            // The upper half of the sheet shows the plain drawings and the lower half the fitted
            // ones in the same order. Icon 20 has i = 19, so it sits in column 1, row 1, at (64,
            // 64), and its fitted twin 13 rows lower at (64, 896).
            for (int half = 0; half < 2; ++half)
            {
                const bool fitted = half == 1;
                const juce::Rectangle<int> box((i % columns) * cell, (i / columns + half * rows) * cell, cell,
                                               cell);
                if (fitted)
                {
                    g.setColour(juce::Colour(0xffdcd6c8));
                    g.fillRect(box.reduced(1));
                }
                const auto iconArea = juce::Rectangle<float>((float) box.getCentreX() - iconSize / 2.0f,
                                                             (float) box.getY() + 6.0f, iconSize, iconSize);
                const juce::uint32 colour = fitted ? 0xff202226 : 0xffe8e2d2;
                if (fitted)
                    ChannelIcons::drawFitted(g, icon, iconArea, colour);
                else
                    ChannelIcons::drawInBox(g, icon, iconArea, colour);
                g.setColour(juce::Colour(colour).withAlpha(0.8f));
                // The label gets the 20 px left under the icon, in up to two lines, and may be
                // squeezed to 80 % of its width.
                g.drawFittedText(juce::String(icon) + " " + ChannelIcons::name(icon),
                                 box.withTrimmedTop(iconSize + 8).reduced(2, 0),
                                 juce::Justification::centredTop, 2, 0.8f);
            }
        }
    }
    const auto file = saveArtefact(sheet, "channel-icons");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_GT(file.getSize(), 10000);
}
