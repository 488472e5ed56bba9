#include "remotehelp/HelpUi.h"

#include "app/Theme.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

TEST(HelpUi, TheCodeShowsAsTwoGroupsOfThreeAndAnyOtherLengthAsDashes)
{
    EXPECT_EQ(VeyraHelp::codeForDisplay("123456"), "123 456");
    for (const char* code : {"", "12345", "1234567"})
        EXPECT_EQ(VeyraHelp::codeForDisplay(code), "--- ---") << code;
}

TEST(HelpUi, SetupButtonSetsTextTitleTooltipToggleAndTheMenuFontFromFourteen)
{
    juce::TextButton button;
    int clicks = 0;
    bool notified = false;
    button.onStateChange = [&] { notified = true; };
    VeyraHelp::setupButton(
        button, "Allow", true, [&] { ++clicks; }, 13.0f);
    EXPECT_EQ(button.getButtonText(), "Allow");
    EXPECT_EQ(button.getTitle(), "Allow");
    EXPECT_EQ(button.getTooltip(), "Allow");
    EXPECT_TRUE(button.getToggleState());
    EXPECT_FALSE(button.getProperties().contains("menuFont"));
    button.onClick();
    EXPECT_EQ(clicks, 1);

    VeyraHelp::showButton(button, "Close", false, nullptr);
    EXPECT_TRUE((bool) button.getProperties()["menuFont"]);
    EXPECT_TRUE(button.isVisible());
    EXPECT_FALSE(button.getToggleState());
    EXPECT_FALSE(button.onClick);
}

TEST(HelpUi, ACountdownDrawsItsBarByTheTimeLeftAndWarnsBelowTheThreshold)
{
    struct Case
    {
        int left, total, warn;
        int barPixels; // of 200
        bool warning;
    };
    const Case cases[] = {{0, 600, 60, 0, true},
                          {300, 600, 60, 100, false},
                          {900, 600, 60, 200, false},
                          {14, 60, 15, 47, true}};
    for (const auto& c : cases)
    {
        juce::Image image(juce::Image::ARGB, 200, 60, true);
        juce::Rectangle<int> area(0, 0, 200, 60);
        {
            juce::Graphics g(image);
            VeyraHelp::paintCountdown(g, area, "Valid for", c.left, c.total, c.warn);
        }
        saveArtefact(image, "remotehelp/countdown-" + juce::String(c.left));
        EXPECT_EQ(area.getY(), 35) << "10 space, 18 row, 4 space and the 3-pixel bar are taken";
        const auto colour = c.warning ? Theme::soloYellow : Theme::accentBlue;
        EXPECT_EQ(image.getPixelAt(3, 19), colour) << c.left;
        int filled = 0;
        for (int x = 0; x < 200; ++x)
            filled += image.getPixelAt(x, 33) == colour ? 1 : 0;
        EXPECT_EQ(filled, c.barPixels) << c.left;
        EXPECT_EQ(image.getPixelAt(199, 33), c.barPixels == 200 ? colour : Theme::topbarBg) << c.left;
    }
}

TEST(HelpUi, TheCanCannotPanelTakesItsBlockEvenFromASmallArea)
{
    juce::Image image(juce::Image::ARGB, 404, 140, true);
    juce::Rectangle<int> area(0, 0, 404, 140);
    {
        juce::Graphics g(image);
        VeyraHelp::paintCanCannot(g, area);
    }
    saveArtefact(image, "remotehelp/can-cannot");
    EXPECT_EQ(area.getY(), 122);
    EXPECT_EQ(image.getPixelAt(8 + 1, 16 + 6 + 2), Theme::meterGreen) << "the Can box's accent bar";
    EXPECT_EQ(image.getPixelAt(206 + 8 + 1, 16 + 6 + 2), Theme::muteRed) << "the Cannot box's accent bar";

    juce::Rectangle<int> tiny(0, 0, 50, 30);
    juce::Graphics g(image);
    VeyraHelp::paintCanCannot(g, tiny);
    EXPECT_EQ(tiny.getHeight(), 0);
}

TEST(HelpUi, SurfaceAtFindsTheFrontmostSurfaceOrKeepsThePreferredOne)
{
    VeyraHelp::SurfaceLayout layout;
    layout.originX = -100;
    layout.surfaces = {{0, 0, {-100, 0, 400, 300}},
                       {3, 1, {0, 50, 100, 100}},
                       {4, 1, {50, 50, 100, 100}},
                       {5, 0, {200, 0, 0, 50}}};
    const VeyraHelp::ViewTransform view{10.0f, 20.0f, 0.5f};
    auto at = [&](float layoutX, float layoutY, int preferred = -1)
    {
        // A view point for a layout point.
        return VeyraHelp::surfaceAt(
            layout, view, {(layoutX - (float) layout.originX) * 0.5f + 10.0f, layoutY * 0.5f + 20.0f},
            preferred);
    };
    auto h = at(20, 100);
    EXPECT_TRUE(h.hit);
    EXPECT_EQ(h.id, 3) << "in front of the main window";
    EXPECT_FLOAT_EQ(h.x, 0.2f);
    EXPECT_FLOAT_EQ(h.y, 0.5f);
    EXPECT_EQ(at(75, 100).id, 4) << "equal orders: the later in the list";
    EXPECT_EQ(at(-50, 10).id, 0);
    EXPECT_FALSE(at(500, 10).hit);

    h = at(250, 100, 3);
    EXPECT_EQ(h.id, 3) << "a drag keeps its surface";
    EXPECT_FLOAT_EQ(h.x, 2.5f);
    for (int preferred : {9, 5})
    {
        h = at(20, 100, preferred);
        EXPECT_FALSE(h.hit) << preferred;
        EXPECT_EQ(h.id, -1);
        EXPECT_EQ(h.x, 0.0f);
    }
}
