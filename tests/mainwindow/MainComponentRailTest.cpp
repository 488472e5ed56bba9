/*
 * Drives the rail beside the channel strips by real clicks and compares the strips' layout before
 * and after. Each box on the rail hides or shows one section in the strips at once, and the fold
 * button narrows the rail itself. The checks read three places that have to agree: the mixer
 * model's visibility flags, the bounds of the strips' elements, and the boxes' own look and
 * position. The restart test adds the settings file as a fourth, and the last test saves pictures
 * of the same states in two themes.
 */
#include <gtest/gtest.h>

#include "docks/StripRail.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/SessionMain.h"
#include "support/ThemeGuard.h"

#include <map>

namespace
{
using Rect = juce::Rectangle<int>;

// Builds a window like the rig's, at the same size, for the restart test. The size must match,
// since positions and shown strips depend on it.
std::unique_ptr<MainComponent> openMain()
{
    auto main = std::make_unique<SessionMain>();
    main->setSize(1280, 720);
    return main;
}

/** Every shown strip's area of the element, by strip. */
std::map<const ChannelStrip*, Rect> areasOf(MainComponent& main, int element)
{
    // Keyed by strip address, so two maps compare equal only while the same strips are alive and
    // shown. Areas are in each strip's own coordinates.
    std::map<const ChannelStrip*, Rect> areas;
    // Strips that are invisible or have no width are left out, otherwise their empty areas would
    // look like hidden sections.
    for (auto& strip : main.getStrips())
        if (strip->isVisible() && strip->getWidth() > 0)
            areas[strip.get()] = strip->elementBounds(element);
    return areas;
}

/** Where the reference strip's element stands in the rail's coordinates. */
Rect onRail(MainComponent& main, int element)
{
    // The rail lines its boxes up with one reference strip. elementBounds is relative to that
    // strip, so it is converted before it can be compared with a box; without a reference strip
    // the result is an empty rectangle.
    auto& rail = main.getStripRail();
    auto* strip = rail.getReferenceStrip();
    return strip == nullptr ? Rect() : rail.getLocalArea(strip, strip->elementBounds(element));
}

constexpr int insert = ChannelStrip::insertElement, sends = ChannelStrip::sendsElement;
} // namespace

TEST(MainComponentRail, ABoxHidesAndShowsItsSectionInEveryStripAndTheBoxesFollow)
{
    MainWindowRig rig;
    rig.main->setSize(1280, 720);
    auto& main = *rig.main;
    auto& rail = main.getStripRail();
    // Two strips are the least that can show a section vanishing in more than one place.
    ASSERT_GE(areasOf(main, insert).size(), 2u) << "the default mixer shows several strips";
    // Both maps are taken before the first click; they are the layout that the second click has to
    // bring back exactly.
    const auto insertsBefore = areasOf(main, insert);
    const auto sendsBefore = areasOf(main, sends);
    for (const auto& [strip, area] : insertsBefore)
        ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(rail.getBox(sends).getY(), onRail(main, sends).getY()) << "the Sends box stands at its section";

    clickInMiddle(rail.getBox(insert));
    // The model's flag changes with the click itself; the strips are then checked to have followed
    // it.
    EXPECT_FALSE(main.mixerModel().sectionVisible(insert));
    for (const auto& [strip, area] : areasOf(main, insert))
        EXPECT_TRUE(area.isEmpty()) << strip->getName();
    for (const auto& [strip, area] : areasOf(main, sends))
    {
        // The sends move up into the room the inserts left, in every strip alike.
        EXPECT_LT(area.getY(), sendsBefore.at(strip).getY()) << strip->getName();
        // Compared with the first strip in the map, so all sends must start at one common height.
        EXPECT_EQ(area.getY(), areasOf(main, sends).begin()->second.getY()) << strip->getName();
    }
    auto& insertBox = rail.getBox(insert);
    // The arrow points left for a hidden section and down for a shown one; the box is dimmed as
    // well while its section is hidden.
    EXPECT_EQ(insertBox.direction, SideDocks::ArrowButton::left);
    EXPECT_TRUE(insertBox.dimmed);
    EXPECT_EQ(insertBox.getHeight(), 14);
    // A hidden section has no height, but its box still takes 14 pixels, so the next box is pushed
    // down when needed. With the insert box at y 100 its bottom is 114: a sends section at 110
    // gets its box at 116, one at 130 gets it at 130.
    EXPECT_EQ(rail.getBox(sends).getY(), juce::jmax(insertBox.getBottom() + 2, onRail(main, sends).getY()));

    clickInMiddle(insertBox);
    EXPECT_TRUE(main.mixerModel().sectionVisible(insert));
    // The whole maps are compared, so position and size in each shown strip must return, not just
    // visibility.
    EXPECT_EQ(areasOf(main, insert), insertsBefore);
    EXPECT_EQ(areasOf(main, sends), sendsBefore);
    EXPECT_EQ(insertBox.direction, SideDocks::ArrowButton::down);
    EXPECT_EQ(rail.getBox(sends).getY(), onRail(main, sends).getY());
}

TEST(MainComponentRail, EveryBoxHidesAndShowsItsOwnSectionInEveryStrip)
{
    MainWindowRig rig;
    rig.main->setSize(1280, 720);
    auto& main = *rig.main;
    auto& rail = main.getStripRail();
    // Each pass hides one section and shows it again, so the next element starts from the full
    // layout.
    for (int element = 0; element < ChannelStrip::numElements; ++element)
    {
        SCOPED_TRACE(ChannelStrip::elementName(element).toStdString());
        // Read anew in each pass, before the click, because the bounds differ from element to
        // element.
        const auto before = areasOf(main, element);
        // Fatal on purpose: a click on an invisible box would make the checks below fail for a
        // misleading reason.
        ASSERT_TRUE(rail.getBox(element).isVisible());
        clickInMiddle(rail.getBox(element));
        EXPECT_FALSE(main.mixerModel().sectionVisible(element));
        for (const auto& [strip, area] : areasOf(main, element))
            EXPECT_TRUE(area.isEmpty()) << strip->getName();
        EXPECT_TRUE(rail.getBox(element).dimmed);
        clickInMiddle(rail.getBox(element));
        EXPECT_TRUE(main.mixerModel().sectionVisible(element));
        EXPECT_EQ(areasOf(main, element), before);
        EXPECT_FALSE(rail.getBox(element).dimmed);
    }
}

TEST(MainComponentRail, HiddenSectionsAndTheFoldedRailAreKeptAcrossARestart)
{
    MainWindowRig rig;
    rig.main->setSize(1280, 720);
    clickInMiddle(rig.main->getStripRail().getBox(sends));
    clickInMiddle(rig.main->getStripRail().getFoldButton());
    // Read straight after the clicks and before the window closes, so the choice has to be stored
    // by the click and not at shutdown.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "stripShowSends"), "0");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "stripRailFolded"), "1");
    // The strips gain the room that the fold frees: their viewport starts right after the folded
    // width and the gap.
    EXPECT_EQ(rig.main->getStripViewport().getX(), rig.main->getStripArea().getX() +
                                                       SideDocks::StripRail::foldedWidth +
                                                       SideDocks::StripRail::gap);

    // The old window must be gone before the new one starts. Assigning openMain() directly would
    // build the second window while the first still lived on the same home.
    rig.main.reset();
    rig.main = openMain();
    auto& rail = rig.main->getStripRail();
    EXPECT_TRUE(rail.isFolded());
    EXPECT_EQ(rail.getWidth(), SideDocks::StripRail::foldedWidth);
    // Folding hides the box, yet the section stays hidden in the strips: the two settings are
    // independent.
    EXPECT_FALSE(rail.getBox(sends).isVisible());
    for (const auto& [strip, area] : areasOf(*rig.main, sends))
        EXPECT_TRUE(area.isEmpty()) << strip->getName();

    clickInMiddle(rail.getFoldButton());
    EXPECT_FALSE(rail.isFolded());
    EXPECT_EQ(rail.getWidth(), SideDocks::StripRail::width);
    // Unfolding brings the box back dimmed, which shows that the section's state was restored
    // while its box could not be seen.
    EXPECT_TRUE(rail.getBox(sends).isVisible());
    EXPECT_TRUE(rail.getBox(sends).dimmed);
    clickInMiddle(rail.getBox(sends));
    for (const auto& [strip, area] : areasOf(*rig.main, sends))
        EXPECT_FALSE(area.isEmpty()) << strip->getName();
    // Both values flip back from what was saved before the restart, so showing and unfolding are
    // stored just as hiding and folding are.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "stripShowSends"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "stripRailFolded"), "0");
}

TEST(MainComponentRail, ScreenshotsShowTheRailBesideTheStripsInTwoThemes)
{
    // Declared before the rig and so destroyed after it: the window is gone by the time the guard
    // ends.
    ThemeGuard themes;
    MainWindowRig rig;
    rig.main->setSize(1280, 720);
    auto& main = *rig.main;
    auto& rail = main.getStripRail();
    // The empty name stands for the theme in force at the start, so that pass must come first; no
    // theme is applied for it.
    for (const juce::String theme : {"", "Tessaro Classic"})
    {
        if (theme.isNotEmpty())
            ASSERT_TRUE(applyBuiltInTheme(theme));
        const auto suffix = theme.isEmpty() ? juce::String("default") : theme.replaceCharacter(' ', '-');
        // Pictures the left 320 pixels of the strip area, rail included. State and theme form the
        // file name, so "folded" in the second theme is saved as
        // "strip-rail/folded-Tessaro-Classic".
        auto shoot = [&](const juce::String& state)
        {
            const auto area = main.getStripArea().withWidth(320);
            const auto image = main.createComponentSnapshot(area);
            EXPECT_TRUE(saveArtefact(image, "strip-rail/" + state + "-" + suffix).existsAsFile());
            return image;
        };
        const auto open = shoot("all-shown");
        // The box of a shown section is lighter than the rail behind it and carries a darker arrow.
        const auto fader = rail.getBox(ChannelStrip::faderElement).getBounds();
        // Sampled three pixels below the box's top edge, at its horizontal centre; the colour
        // there must differ from the bar colour.
        EXPECT_NE(open.getPixelAt(fader.getCentreX(), fader.getY() + 3), Theme::topbarBg);

        clickInMiddle(rail.getBox(insert));
        clickInMiddle(rail.getBox(sends));
        shoot("inserts-and-sends-hidden");
        // Both sections are shown again before folding, so the folded picture differs from the
        // first one by the fold alone.
        clickInMiddle(rail.getBox(insert));
        clickInMiddle(rail.getBox(sends));

        clickInMiddle(rail.getFoldButton());
        shoot("folded");
        // Unfolded again, so the next theme starts from the same state as the first.
        clickInMiddle(rail.getFoldButton());
    }
}
