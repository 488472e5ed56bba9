/*
 * Paints transport keys into off-screen images and hands them mouse events and accessibility
 * actions straight through their methods. `painted` makes one picture of a key, and
 * `paintedInBlink` wraps it to tie that picture to a known half of the blink clock. The input
 * tests count handler calls, which is how a press is told from a menu request.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "player/ui/ProKey.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

namespace
{
// Starts from a transparent image, so a pixel's alpha is what the key itself drew, with no
// background mixed in. The two false arguments paint it neither hovered nor pressed.
template <typename Key> juce::Image painted(Key& key, int width = 44, int height = 30)
{
    key.setSize(width, height);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    key.paintButton(g, false, false);
    return image;
}

/** Waits for the record key's blink half (on or off) and paints it at once. */
juce::Image paintedInBlink(RecorderUi::ProKey& key, bool on)
{
    for (;;)
    {
        const bool phaseOn = (juce::Time::getMillisecondCounter() / 500) % 2 == 0;
        if (phaseOn == on)
        {
            auto image = painted(key);
            // The clock is read again because the half second may end during the painting; such a
            // picture is dropped. At 1400 ms, 1400 / 500 = 2 is even, so on; at 1500 ms it is 3,
            // so off.
            if (((juce::Time::getMillisecondCounter() / 500) % 2 == 0) == on)
                return image;
        }
        juce::Thread::sleep(5);
    }
}
} // namespace

TEST(ProKey, ADisabledKeyDrawsItsFaceAndSymbolAtFortyPercent)
{
    RecorderUi::ProKey key(3, "Play");
    const auto bright = painted(key);
    key.setEnabled(false);
    const auto dim = painted(key);
    saveArtefact(bright, "player/transport-key-play");
    const int cx = 22, cy = 15;
    EXPECT_EQ(bright.getPixelAt(cx, cy).getAlpha(), 255);
    EXPECT_EQ(bright.getPixelAt(cx, cy), juce::Colours::white) << "the play symbol is white";
    // Two layers at 0.4 let 0.6 * 0.6 = 0.36 of the ground through, so the alpha is 255 * 0.64,
    // about 163. Beside the symbol one layer leaves 255 * 0.4 = 102.
    EXPECT_NEAR(dim.getPixelAt(cx, cy).getAlpha(), 255 * (1.0 - 0.6 * 0.6), 8)
        << "face and symbol at 0.4 each";
    EXPECT_NEAR(dim.getPixelAt(3, cy).getAlpha(), 102, 3) << "the face alone";
}

TEST(ProKey, AToggledRecordKeyBlinksItsRingAndAPlayingKeyAlwaysGlows)
{
    RecorderUi::ProKey rec(4, "Record"), play(3, "Play");
    for (auto* key : {&rec, &play})
        key->setToggleState(true, juce::dontSendNotification);
    // The ring's top edge is the only paint in the first pixel row of a key held in.
    EXPECT_GT(paintedInBlink(rec, true).getPixelAt(22, 0).getAlpha(), 0);
    EXPECT_EQ(paintedInBlink(rec, false).getPixelAt(22, 0).getAlpha(), 0);
    EXPECT_GT(paintedInBlink(play, false).getPixelAt(22, 0).getAlpha(), 0);
    saveArtefact(paintedInBlink(rec, true), "player/transport-key-recording");
}

TEST(ProKey, ARightClickOpensTheMenuAndNeverPressesTheKey)
{
    RecorderUi::ProKey key(3, "Play");
    key.setSize(44, 30);
    key.setVisible(true);
    int menus = 0;
    const auto right = juce::ModifierKeys::rightButtonModifier;
    key.mouseDown(mouseEventOn(key, {10.0f, 10.0f}, right));
    EXPECT_EQ(key.getState(), juce::Button::buttonDown)
        << "without a menu or learn target a right click is a normal press";
    // Released first, or the pressed state from here would still stand when the second press is
    // checked.
    key.mouseUp(mouseEventOn(key, {10.0f, 10.0f}, right));

    key.setMenuHandler([&] { ++menus; });
    key.mouseDown(mouseEventOn(key, {10.0f, 10.0f}, right));
    EXPECT_EQ(menus, 1);
    EXPECT_NE(key.getState(), juce::Button::buttonDown);
    key.mouseUp(mouseEventOn(key, {10.0f, 10.0f}, right));
    EXPECT_EQ(menus, 1);
}

TEST(ProKey, ScreenReadersGetTheMenuAsASecondActionAndTheTitle)
{
    RecorderUi::ProKey key(4, "Record");
    key.setTitle({});
    key.setButtonText("REC");
    EXPECT_FALSE(
        key.createAccessibilityHandler()->getActions().contains(juce::AccessibilityActionType::showMenu));

    int menus = 0, clicks = 0;
    key.onClick = [&] { ++clicks; };
    key.setMenuHandler([&] { ++menus; });
    const auto handler = key.createAccessibilityHandler();
    EXPECT_EQ(handler->getTitle(), "REC") << "the button text stands in for an empty title";
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::showMenu));
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_TRUE(pumpMessagesUntil([&] { return clicks == 1; }, 5000))
        << "the click arrives like a mouse click";
    EXPECT_FALSE(handler->getCurrentState().isCheckable());
    key.setToggleState(true, juce::dontSendNotification);
    // The same handler now answers checked: it asks the key at the time of the call.
    EXPECT_TRUE(handler->getCurrentState().isChecked());
}

TEST(ProKey, TinyKeysPaintWithoutASymbol)
{
    for (const int kind : {0, 7, 8})
    {
        RecorderUi::ProKey key(kind, "Key");
        // The painting itself is the test: a 2 x 2 key must get through it without failing.
        const auto image = painted(key, 2, 2);
        EXPECT_EQ(image.getWidth(), 2) << kind;
    }
}
