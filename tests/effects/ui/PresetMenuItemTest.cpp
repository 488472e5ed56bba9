/*
 * Checks a preset row in a menu through the mouse and through its pixels. Synthetic moves and
 * presses at the left edge, middle and right edge show which zone reacts and which callback
 * receives the preset's name. Snapshots then show that highlighting and the pointer's place decide
 * the colours of the cross and the pencil.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/framework/ui/PresetMenuItem.h"
#include "support/Artefacts.h"
#include "support/MouseEvents.h"

namespace
{
// Adds up the differences of the three channels and counts a pixel when the sum is below 40, so
// one channel may be off by 39 if the others match. Alpha is ignored.
int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            n += std::abs(p.getRed() - colour.getRed()) + std::abs(p.getGreen() - colour.getGreen()) +
                             std::abs(p.getBlue() - colour.getBlue()) <
                         40
                     ? 1
                     : 0;
        }
    return n;
}
} // namespace

TEST(PresetMenuItem, ASavedRowIsWiderByItsRenameZoneAndActsOnPressesInItsZones)
{
    juce::String deleted, renamed;
    PresetMenuItem saved(
        "Bright Vocal", false, true, [&](const juce::String& n) { deleted = n; },
        [&](const juce::String& n) { renamed = n; });
    // A rename callback is passed here on purpose: the row must drop it because its third argument
    // is false.
    PresetMenuItem fixed("Bright Vocal", true, false, {}, [&](const juce::String& n) { renamed = n; });
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    saved.getIdealSize(w1, h1);
    fixed.getIdealSize(w2, h2);
    EXPECT_EQ(h1, 30);
    EXPECT_EQ(w1 - w2, 26) << "a row that cannot be deleted has no rename action either";
    EXPECT_EQ(fixed.onRename, nullptr);

    saved.setSize(w1, h1);
    saved.mouseMove(mouseEventOn(saved, {(float) (5), 15.0f}));
    EXPECT_TRUE(saved.overDelete);
    // Moving straight from one edge to the other, with no exit between, must clear the delete flag
    // as it sets the rename flag.
    saved.mouseMove(mouseEventOn(saved, {(float) (w1 - 5), 15.0f}));
    EXPECT_TRUE(saved.overRename);
    EXPECT_FALSE(saved.overDelete);
    saved.mouseExit(mouseEventOn(saved, {(float) (w1 + 5), 15.0f}));
    EXPECT_FALSE(saved.overRename);

    saved.mouseDown(mouseEventOn(saved, {(float) (w1 / 2), 15.0f}));
    EXPECT_TRUE(deleted.isEmpty() && renamed.isEmpty()) << "the middle chooses the row, it acts on nothing";
    // The press alone triggers the action; no release is sent.
    saved.mouseDown(mouseEventOn(saved, {(float) (4), 15.0f}));
    EXPECT_EQ(deleted, "Bright Vocal");
    saved.mouseDown(mouseEventOn(saved, {(float) (w1 - 4), 15.0f}));
    EXPECT_EQ(renamed, "Bright Vocal");
}

TEST(PresetMenuItem, HighlightedRowShowsItsCrossAndPencilInTheHoverColours)
{
    PresetMenuItem row(
        "Bright Vocal", true, true, [](const juce::String&) {}, [](const juce::String&) {});
    int w = 0, h = 0;
    row.getIdealSize(w, h);
    // The row is 40 px wider than it asks for, so the pencil, measured from the right edge, must
    // move with that edge while the cross stays at the left. With a width of 240 the pencil's area
    // starts at 221.
    row.setSize(w + 40, h);
    const juce::Rectangle<int> cross(8, 10, 10, 10), pencil(row.getWidth() - 19, 8, 12, 14);

    auto plain = row.createComponentSnapshot(row.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(countNear(plain, cross, Theme::textDim), 0) << "no cross while the row is not highlighted";

    row.setHighlighted(true);
    // The pointer is over the cross, so the cross turns red while the pencil keeps its dim colour.
    row.mouseMove(mouseEventOn(row, {5.0f, 15.0f}));
    auto overDelete = row.createComponentSnapshot(row.getLocalBounds(), true, 1.0f);
    saveArtefact(overDelete, "preset-menu-row-over-delete");
    EXPECT_GT(countNear(overDelete, cross, Theme::muteRed), 4);
    EXPECT_GT(countNear(overDelete, pencil, Theme::textDim), 4);

    row.mouseMove(mouseEventOn(row, {(float) row.getWidth() - 5.0f, 15.0f}));
    auto overRename = row.createComponentSnapshot(row.getLocalBounds(), true, 1.0f);
    saveArtefact(overRename, "preset-menu-row-over-rename");
    EXPECT_GT(countNear(overRename, pencil, Theme::accentBlue), 4);
    EXPECT_EQ(countNear(overRename, cross, Theme::muteRed), 0);
    // The tick has its own area right of the cross, from x 28 to 39, and keeps its bright colour
    // while the pointer is over the pencil.
    EXPECT_GT(countNear(overRename, {28, 8, 12, 14}, Theme::textBright), 3) << "the tick";
}
