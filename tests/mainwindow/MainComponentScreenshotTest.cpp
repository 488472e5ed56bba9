// The main window as it opens, at two screen sizes, kept in the artefact folder for people to look at.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

TEST(MainComponentScreenshot, OpensWithToolbarStripsAndStatusBarAtTwoSizes)
{
    X11Support::tolerateXErrors();
    for (auto size : {juce::Point<int>(1920, 1080), juce::Point<int>(1280, 720)})
    {
        SCOPED_TRACE(size.toString().toStdString());
        TempHome home;
        MainWindowOnScreen shown(size);
        auto* main = shown.main;

        const auto image = main->createComponentSnapshot(main->getLocalBounds());
        saveArtefact(image, "main-window-" + juce::String(size.x) + "x" + juce::String(size.y));
        ASSERT_EQ(image.getWidth(), size.x);

        // The darkened menu row, the top bar, the strip area and the bottom bar each show their colour.
        EXPECT_EQ(image.getPixelAt(size.x - 3, 2), Theme::topbarBg.overlaidWith(juce::Colour(0x2E000000)));
        EXPECT_EQ(image.getPixelAt(size.x - 3, 40), Theme::topbarBg);
        EXPECT_EQ(image.getPixelAt(size.x - 3, size.y - 2), Theme::topbarBg);
        // The eight strips fill their columns from the left; the area past the last one is empty.
        int stripsEnd = 0;
        for (auto& strip : main->getStrips())
            stripsEnd += strip->getWidth();
        EXPECT_GT(stripsEnd, 8 * 52);
        EXPECT_LT(stripsEnd, size.x);
    }
}
