/*
 * Checks the transport keys and the undo and redo buttons without a toolbar around them. Blinking
 * is followed by pumping messages, and opacity is measured from snapshots through coverage(),
 * which compares a symbol pixel with the key's face. The undo and redo icons are compared as
 * shapes, then painted in a row with the transport keys for each theme and saved as pictures.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/TransportButton.h"
#include "docks/UndoRedoButton.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ThemeGuard.h"

namespace
{
juce::Image shot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

/** The alpha of the colour in the middle of the key, over its face, as a share of the full colour. */
float coverage(juce::Component& c, juce::Colour symbol, juce::Point<int> at)
{
    // Solves the blend for alpha on the red channel alone. With a face of red 40, a symbol of 220
    // and a pixel of 139, the result is (139 - 40) / 180 = 0.55. If face and symbol hardly differ
    // in red it returns 0 instead of dividing by nearly nothing, so a symbol colour has to differ
    // from the face in red.
    const auto image = shot(c);
    // The face is read 2 px from the left edge at half height, so a symbol must not reach that
    // far.
    const auto face = image.getPixelAt(2, c.getHeight() / 2);
    const auto p = image.getPixelAt(at.x, at.y);
    const float full = (float) symbol.getRed() - (float) face.getRed();
    return std::abs(full) < 1.0f ? 0.0f : ((float) p.getRed() - (float) face.getRed()) / full;
}
} // namespace

TEST(TransportButton, TheLitRecordKeyBlinksAndLightingItAgainKeepsThePhase)
{
    RetroUi::TransportButton record(RetroUi::TransportButton::record, "Record");
    record.setActive(true);
    EXPECT_TRUE(record.isBlinking());
    // Waits for the off phase, because a reset would put the key back to on and so be noticed by
    // the check after the second setActive.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !record.isBlinkOn(); }, 5000));
    record.setActive(true);
    EXPECT_FALSE(record.isBlinkOn()) << "lighting the lit key again does not reset its phase";
    record.setActive(false);
    EXPECT_FALSE(record.isBlinking());
    EXPECT_TRUE(record.isBlinkOn());

    RetroUi::TransportButton play(RetroUi::TransportButton::play, "Play");
    play.setActive(true);
    EXPECT_FALSE(play.isBlinking()) << "only Record blinks";
    EXPECT_EQ(record.getTitle(), "Record");
}

TEST(TransportButton, OpacityFollowsLitAndEnabledStates)
{
    ThemeGuard guard;
    RetroUi::TransportButton record(RetroUi::TransportButton::record, "Record");
    record.setSize(40, 40);
    const juce::Point<int> centre{20, 20};
    EXPECT_NEAR(coverage(record, Theme::muteRed, centre), 0.55f, 0.03f) << "dimmed dot";
    record.setActive(true);
    EXPECT_NEAR(coverage(record, Theme::muteRed, centre), 1.0f, 0.03f);
    // The key is still lit here, so 0.35 shows that being disabled outweighs both the lit 1.0 and
    // the unlit 0.55.
    record.setEnabled(false);
    EXPECT_NEAR(coverage(record, Theme::muteRed, centre), 0.35f, 0.03f) << "disabled and lit, blink on";

    RetroUi::TransportButton rewind(RetroUi::TransportButton::rewind, "Rewind");
    rewind.setSize(40, 40);
    rewind.setEnabled(false);
    // The right triangle of the pair, near its broad end.
    EXPECT_NEAR(coverage(rewind, Theme::textNormal, {26, 20}), 0.35f, 0.05f);
}

TEST(TransportButton, ARightClickRunsItsOwnActionWithoutPressing)
{
    RetroUi::TransportButton record(RetroUi::TransportButton::record, "Record");
    int menus = 0, presses = 0;
    record.onRightClick = [&menus] { ++menus; };
    record.onClick = [&presses] { ++presses; };
    record.setSize(30, 22);
    const juce::Point<float> mid{15.0f, 11.0f};
    record.mouseDown(mouseEventOn(record, mid, juce::ModifierKeys::rightButtonModifier));
    // juce::Button declares mouseUp protected, so it is called through juce::Component, where it
    // is public; the virtual call still reaches the button. A press begun by the right button
    // would turn into a click here.
    static_cast<juce::Component&>(record).mouseUp(mouseEventOn(record, mid, {}));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(record.isDown());
}

TEST(UndoRedoButton, TheRedoArrowIsTheMirrorOfTheUndoArrowInTheSameSquare)
{
    const juce::Rectangle<float> bounds(0.0f, 0.0f, 40.0f, 24.0f);
    const auto undo = UndoRedoButton::iconFor(bounds, false).getBounds();
    const auto redo = UndoRedoButton::iconFor(bounds, true).getBounds();
    // The icon square: 24 * 0.74 = 17.76 px, centred.
    const float f = 17.76f, ox = (40.0f - f) / 2.0f, oy = (24.0f - f) / 2.0f;
    // The square's left edge is (40 - 17.76) / 2 = 11.12, so the arrow has to lie between about
    // 12.9 and 28.0.
    EXPECT_GE(undo.getX(), ox + f * 0.1f);
    EXPECT_LE(undo.getRight(), ox + f * 0.95f);
    EXPECT_GE(undo.getY(), oy + f * 0.1f);
    // Mirrored about the middle at x 20, an undo arrow from 13 to 26 would give a redo arrow from
    // 14 to 27.
    EXPECT_NEAR(redo.getX(), 40.0f - undo.getRight(), 0.01f);
    EXPECT_NEAR(redo.getRight(), 40.0f - undo.getX(), 0.01f);
    EXPECT_NEAR(redo.getY(), undo.getY(), 0.01f);

    ThemedLookAndFeel looks;
    for (const auto& theme : classicAndLightThemes())
    {
        looks.apply(theme.values);
        UndoRedoButton u(false), r(true);
        EXPECT_EQ(u.getName(), "Undo");
        EXPECT_EQ(r.getName(), "Redo");
        juce::Component row;
        row.setSize(260, 30);
        u.setBounds(4, 4, 30, 22);
        r.setBounds(36, 4, 30, 22);
        // Redo is disabled while undo is not, so each picture shows both states.
        r.setEnabled(false);
        std::vector<std::unique_ptr<RetroUi::TransportButton>> keys;
        const char* names[] = {"Record", "Play", "Stop", "Rewind", "Forward"};
        for (int k = 0; k < 5; ++k)
        {
            // The loop index is also the kind of key, so the names must stand in the order of the
            // kinds.
            keys.push_back(std::make_unique<RetroUi::TransportButton>(k, names[k]));
            keys.back()->setBounds(80 + k * 34, 4, 30, 22);
            row.addAndMakeVisible(*keys.back());
        }
        keys[0]->setActive(true);
        keys[1]->setActive(true);
        row.addAndMakeVisible(u);
        row.addAndMakeVisible(r);
        juce::Image image(juce::Image::ARGB, 260, 30, true);
        {
            // The graphics context ends with this block, so drawing is finished before the image
            // is saved.
            juce::Graphics g(image);
            g.fillAll(Theme::topbarBg);
            row.paintEntireComponent(g, true);
        }
        // Only the writing of the file is checked; how the row looks is left to whoever opens the
        // picture.
        EXPECT_TRUE(saveArtefact(image, "docks/ToolbarKeys-" + theme.name).existsAsFile());
    }
}
