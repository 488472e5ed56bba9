#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/framework/ui/PlugIconButton.h"
#include "support/ThemeGuard.h"

namespace
{
/** Pixels of the colour (within a small tolerance) in the column range of the drawn button. */
int countNear(const juce::Image& image, juce::Colour colour, int fromX, int toX)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = fromX; x < toX; ++x)
        {
            const auto p = image.getPixelAt(x, y);
            n += std::abs(p.getRed() - colour.getRed()) < 12 &&
                         std::abs(p.getGreen() - colour.getGreen()) < 12 &&
                         std::abs(p.getBlue() - colour.getBlue()) < 12
                     ? 1
                     : 0;
        }
    return n;
}

juce::Image draw(PlugIconButton& button, bool down)
{
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    button.paintButton(g, false, down);
    return image;
}
} // namespace

TEST(PlugIconButton, NarrowButtonsDrawTheArrowButNoPlug)
{
    ThemeGuard guard;
    PlugIconButton wide, narrow;
    EXPECT_EQ(wide.getName(), "Insert");
    wide.setSize(34, 24);
    narrow.setSize(18, 24);
    // The glyph is drawn in the text colour at 85 %: blended over the button face.
    const auto glyph = Theme::buttonBg.interpolatedWith(Theme::textNormal, 0.85f);
    EXPECT_GT(countNear(draw(wide, false), glyph, 0, 20), 10) << "the plug, left of the arrow";
    EXPECT_EQ(countNear(draw(narrow, false), glyph, 0, 6), 0);
    EXPECT_GT(countNear(draw(narrow, false), glyph, 6, 18), 0) << "the arrow";
}

TEST(PlugIconButton, GlyphTurnsDarkWhileHeldOnABrightButton)
{
    ThemeGuard guard;
    PlugIconButton button;
    button.setSize(34, 24);
    const juce::Colour dark(0xff15161a);
    Theme::sectionBorder = juce::Colour(0xffff0000); // keep the outline apart from the dark glyph
    Theme::buttonBg = juce::Colour(0xffc0c4cc);
    EXPECT_GT(countNear(draw(button, true), dark, 2, 32), 10);
    Theme::buttonBg = juce::Colour(0xff4a4a50);
    EXPECT_EQ(countNear(draw(button, true), dark, 2, 32), 0);
    EXPECT_GT(countNear(draw(button, true), juce::Colours::white, 2, 32), 10);
}
