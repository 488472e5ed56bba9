/*
 * Drives the session chip and the helper's pointer on their own, with no desktop window and no
 * live session behind them. Each test sets public fields by hand, then reads back texts, widths or
 * single pixels of a snapshot. Button handlers are called directly and end up in the fake actions,
 * which list the calls in order. The snapshots taken through shot() are also saved as artefacts.
 */
#include "remotehelp/HelpChip.h"

#include "app/Theme.h"
#include "remotehelp/FakeHelpActions.h"
#include "remotehelp/HelpCapture.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Rounds one text up to whole pixels. The expected chip width is a sum of such values, so each
// text is rounded by itself: 80.2 and 40.2 give 81 + 41 = 122, while rounding their sum would give
// 121.
int width(const juce::Font& f, const juce::String& s)
{
    return (int) std::ceil(f.getStringWidthFloat(s));
}

juce::Image shot(juce::Component& c, const juce::String& name)
{
    // Scale 1 keeps image pixels equal to component coordinates, which the pixel checks in the
    // tests rely on.
    auto image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    saveArtefact(image, "remotehelp/" + name);
    return image;
}
} // namespace

TEST(HelpChip, ASupportSessionNamesTheHelperTheSharingAndTheTime)
{
    FakeHelpActions actions;
    VeyraHelp::Chip chip(actions);
    EXPECT_FALSE(chip.isVisible());
    chip.status = helpStatus(7, "Ana");
    EXPECT_EQ(chip.label(), "Ana is helping");
    EXPECT_EQ(chip.pathText(), "Only Tessaro is shared");
    chip.compact = true;
    EXPECT_EQ(chip.pathText(), "Only Tessaro");
    chip.compact = false;
    const juce::Font plain(12.0f);
    EXPECT_EQ(chip.preferredWidth(), width(juce::Font(12.0f, juce::Font::bold), "Ana is helping") +
                                         width(plain, "Only Tessaro is shared") + width(plain, "12:34") +
                                         214);
    chip.setSize(chip.preferredWidth(), 22);
    chip.setVisible(true);
    const auto image = shot(chip, "chip-helping");
    EXPECT_EQ(image.getPixelAt(chip.getWidth() / 2, 0), Theme::accentBlue) << "the outline";
    EXPECT_EQ(chip.endButton.getWidth(), 40);
    EXPECT_EQ(chip.pauseButton.getWidth(), 96);

    chip.pauseButton.onClick();
    // The same button sends pause or resume depending on status.paused, so the field is flipped
    // between the two clicks to reach both.
    chip.status.paused = true;
    chip.pauseButton.onClick();
    chip.endButton.onClick();
    EXPECT_EQ(actions.calls, juce::StringArray({"pause", "resume", "end"}));

    chip.status.peerName = {};
    EXPECT_EQ(chip.label(), "Support is helping");
}

TEST(HelpChip, ReconnectingTurnsRedCountsDownAndNarrowsTheChip)
{
    FakeHelpActions actions;
    VeyraHelp::Chip chip(actions);
    chip.status = helpStatus(8, "Ana");
    EXPECT_EQ(chip.label(), "Connection lost. Retrying 00:25");
    EXPECT_EQ(chip.preferredWidth(), width(juce::Font(12.0f, juce::Font::bold), chip.label()) + 94);
    chip.pauseButton.setVisible(false);
    chip.setSize(chip.preferredWidth(), 22);
    const auto image = shot(chip, "chip-reconnecting");
    EXPECT_EQ(image.getPixelAt(chip.getWidth() / 2, 0), Theme::muteRed);
    // The sum gives x = 31, and y = 11 is half of the chip's height of 22.
    EXPECT_EQ(image.getPixelAt(6 + 16 + 6 + 3, 11), Theme::muteRed) << "the status dot";
}

TEST(HelpChip, AMirrorShowsTheDeviceAndTheNetworkPathAndTheWidthNeverFallsBelow120)
{
    FakeHelpActions actions;
    VeyraHelp::Chip chip(actions);
    chip.status = helpStatus(7, "Studio PC", true);
    chip.status.shortInfo = "lan";
    EXPECT_EQ(chip.label(), "Controlled from Studio PC");
    EXPECT_EQ(chip.pathText(), "On this network");
    chip.status.shortInfo = "relay";
    EXPECT_EQ(chip.pathText(), "Through relay");
    chip.status.shortInfo = {};
    EXPECT_EQ(chip.pathText(), "Only Tessaro");
    chip.status.peerName = {};
    EXPECT_EQ(chip.label(), "Controlled from another device");

    chip.status = helpStatus(8);
    chip.status.reconnectSecondsLeft = 0;
    chip.status.peerName = "x";
    EXPECT_GE(chip.preferredWidth(), 120);
}

TEST(HelpChip, ThePointerIsRedWhileHeldAndNeverPaintsIntoAPicture)
{
    VeyraHelp::Pointer pointer;
    EXPECT_FALSE(pointer.isVisible());
    bool self = true, children = true;
    pointer.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    pointer.setSize(170, 40);
    pointer.name = "Ana";
    auto image = shot(pointer, "pointer");
    EXPECT_EQ(image.getPixelAt(3, 10), Theme::accentBlue);
    EXPECT_EQ(image.getPixelAt(16, 28), Theme::accentBlue) << "the name tag";
    pointer.pressed = true;
    image = shot(pointer, "pointer-pressed");
    EXPECT_EQ(image.getPixelAt(3, 10), Theme::muteRed);

    // This flag belongs to the whole program, not to the pointer. It goes back to false right
    // after the snapshot, before the check, because a flag left on would also empty the pointer in
    // later snapshots of the same run.
    VeyraHelp::capturing = true;
    image = pointer.createComponentSnapshot(pointer.getLocalBounds(), true, 1.0f);
    VeyraHelp::capturing = false;
    EXPECT_EQ(image.getPixelAt(3, 10).getAlpha(), 0);
}
