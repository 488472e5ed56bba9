/*
 * Checks the pad menus as data: a menu is built, its items are looked up by id or text, and a
 * chosen id is handed to the result handler, so nothing has to open on screen. SamplePads holds
 * the state that the header, the ticks and the enabled items come from, so the learn menu is built
 * anew after a change.
 */
#include <gtest/gtest.h>

#include "pads/SamplePads.h"
#include "pads/ui/PadMenus.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "support/PadChanges.h"
#include "support/MenuItems.h"

namespace
{
TEST(PadMenus, TheStopControlsHeaderNamesItsNoteAndController)
{
    SamplePads pads;
    EXPECT_EQ(PadMenus::stopLearnHeader(pads), "Stop all pads: no MIDI");
    // Note 60 reads C3 here, the numbering that puts middle C in octave 3.
    pads.setStopNote(60);
    pads.setStopCc(20);
    EXPECT_EQ(PadMenus::stopLearnHeader(pads), "Stop all pads: Note C3, CC 20");
    pads.setStopNote(-1);
    EXPECT_EQ(PadMenus::stopLearnHeader(pads), "Stop all pads: CC 20");
}

TEST(PadMenus, TheStopLearnMenuLearnsCancelsAndClears)
{
    SamplePads pads;
    CommandRegistry registry;
    auto menu = PadMenus::buildStopLearnMenu(pads, &registry);
    EXPECT_EQ(MenuItems::find(menu, 1)->text, "MIDI Learn (note or CC)");
    EXPECT_FALSE(MenuItems::find(menu, 2)->isEnabled);
    EXPECT_TRUE(MenuItems::find(menu, 100).has_value()) << "the general learn of app/padStop";
    EXPECT_FALSE(MenuItems::find(menu, 160).has_value()) << "an on/off target has no key hint";

    // A running pad learn is replaced: the next note becomes the stop note.
    pads.setLearnTarget(4);
    // Result 1 is a switch: it starts the stop learn unless that learn is already the running one,
    // and then it cancels it.
    PadMenus::handleStopLearnResult(pads, &registry, 1);
    EXPECT_EQ(pads.getLearnTarget(), SamplePads::learnStopKey);
    EXPECT_EQ(MenuItems::find(PadMenus::buildStopLearnMenu(pads, &registry), 1)->text, "Cancel MIDI Learn");
    PadMenus::handleStopLearnResult(pads, &registry, 1);
    EXPECT_EQ(pads.getLearnTarget(), SamplePads::noLearn);

    pads.setStopNote(61);
    int changes = 0;
    // Counting starts after setStopNote(61), so the 1 below belongs to the clear alone.
    const PadChanges changesCounted(pads, changes);
    EXPECT_TRUE(MenuItems::find(PadMenus::buildStopLearnMenu(pads, &registry), 2)->isEnabled);
    PadMenus::handleStopLearnResult(pads, &registry, 2);
    EXPECT_EQ(pads.getStopNote(), -1);
    EXPECT_EQ(changes, 1);
    PadMenus::handleStopLearnResult(pads, &registry, 77);
    EXPECT_EQ(changes, 1) << "an unknown result does nothing";
    FaderMidi::endLearn(registry);
}

TEST(PadMenus, TheColourItemsAreTheEightNamedColoursWithThePadsOwnTicked)
{
    SamplePads pads;
    pads.setPadColour(2, 3);
    const auto menu = PadMenus::buildPadMenu(pads, 2, false);
    const auto* colours = MenuItems::submenu(menu, "Color");
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(
        MenuItems::topLevelTexts(*colours),
        juce::StringArray({"Default", "Red", "Orange", "Yellow", "Green", "Teal", "Blue", "Purple", "Pink"}));
    EXPECT_FALSE(MenuItems::find(menu, PadMenus::colourDefault)->isTicked);
    // The stored colour number is the item's offset from colourFirst, so colour 3 ticks
    // colourFirst + 3 and Default has no tick.
    EXPECT_TRUE(MenuItems::find(menu, PadMenus::colourFirst + 3)->isTicked);
    EXPECT_FALSE(MenuItems::find(menu, PadMenus::openEditor).has_value())
        << "the grid's menu has no editor item";
}
} // namespace
