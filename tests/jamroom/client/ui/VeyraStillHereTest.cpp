/*
 * Drives the "still here" card against a LiveJamRoom and checks its layout, drawn pixels, keys and
 * closing. The shared state is the model's checkDeadline: a nonzero value is a pending check, the
 * card derives its seconds and bar from it, and zero closes the card. Checks come from a service
 * message or are written straight into the model. Answering clears the deadline and sends a
 * continue message, while clearing it from outside sends nothing.
 */
#include "LiveJamRoom.h"

#include "app/Theme.h"
#include "jamroom/client/ui/VeyraStillHere.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

namespace
{
/** The main window's place for the card: a plain parent it covers. */
struct CardRig
{
    explicit CardRig(LiveJamRoom& live) : card(*live.client)
    {
        window.setSize(800, 500);
        window.addAndMakeVisible(card);
        // The card covers the window from its origin, so card coordinates are also pixel
        // coordinates in the rendered image.
        card.setBounds(window.getLocalBounds());
        card.onClose = [this] { ++closes; };
    }
    juce::Image render()
    {
        juce::Image image(juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g(image);
        // An opaque ground under the card, since the image starts transparent and the pixel checks
        // compare against colours of full alpha.
        g.fillAll(juce::Colours::darkgrey);
        card.paintEntireComponent(g, true);
        return image;
    }

    // Declared before the card so that it is destroyed after it: the card can still leave its
    // parent while being torn down.
    juce::Component window;
    VeyraUi::StillHere card;
    int closes = 0;
};

juce::Colour pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}
} // namespace

TEST(VeyraStillHere, TheServicesCheckShowsTheCountdownAndContinueAnswersIt)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    ASSERT_TRUE(live.say(R"({"type":"check","kind":"here","seconds":90})",
                         [&] { return live.model().checkDeadline != 0; }));
    CardRig rig(live);
    const int s = rig.card.secondsLeft();
    // A second boundary may pass between the message's arrival and this reading, so 89 is as good
    // as 90.
    EXPECT_TRUE(s == 90 || s == 89) << s;
    // Pin the time left to 90 s for the picture: three quarters of the bar.
    live.model().checkDeadline = (int) (juce::Time::getMillisecondCounter() + 90000 - 500);
    const auto geo = VeyraUi::StillHere::geometryFor(800, 500);
    // Centred: (800 - 420) / 2 = 190 and (500 - 214) / 2 = 143. An 18 px margin on both sides
    // leaves 384 inside, starting at x = 208.
    EXPECT_EQ(geo.card, juce::Rectangle<int>(190, 143, 420, 214));
    EXPECT_EQ(geo.innerWidth, 384);
    EXPECT_EQ(rig.card.continueButton.getBounds(), juce::Rectangle<int>(208 + 384 - 120, 143 + 166, 120, 30));
    const auto image = rig.render();
    EXPECT_TRUE(saveArtefact(image, "jamroom/still-here").existsAsFile());
    const int barY = 143 + 149;
    // The full bar stands for 120 s, so 90 s fill 90 / 120 * 384 = 288 px. The two samples lie on
    // either side of that edge, at 280 and 300.
    EXPECT_EQ(pixel(image, 208 + 280, barY), Theme::accentBlue.withAlpha(1.0f)) << "bar filled to 288 px";
    EXPECT_EQ(pixel(image, 208 + 300, barY), Theme::topbarBg.withAlpha(1.0f));

    // triggerClick posts the click instead of running it here, so the reply is awaited before the
    // model and the card are read.
    rig.card.continueButton.triggerClick();
    ASSERT_TRUE(live.received(R"({"type":"continue"})"));
    EXPECT_EQ(live.model().checkDeadline, 0);
    EXPECT_FALSE(rig.card.isVisible());
    EXPECT_TRUE(live.until([&] { return rig.closes == 1; }));
}

TEST(VeyraStillHere, UnderThirtySecondsTheCountdownTurnsYellowAndAPastDeadlineShowsZero)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    // Seconds are rounded up, so 28.5 s read as 29. The half second taken off leaves room for the
    // test's own running time on both sides.
    live.model().checkDeadline = (int) (juce::Time::getMillisecondCounter() + 29000 - 500);
    CardRig rig(live);
    EXPECT_EQ(rig.card.secondsLeft(), 29);
    auto image = rig.render();
    EXPECT_TRUE(saveArtefact(image, "jamroom/still-here-late").existsAsFile());
    EXPECT_EQ(pixel(image, 208 + 10, 143 + 149), Theme::soloYellow.withAlpha(1.0f));
    // 29 / 120 * 384 is about 93 px, which puts 10 inside the fill and 100 beyond it.
    EXPECT_EQ(pixel(image, 208 + 100, 143 + 149), Theme::topbarBg.withAlpha(1.0f)) << "29/120 of 384 px";

    // Five seconds past the deadline: the count stops at 0 instead of going negative, and the bar
    // has no width left.
    live.model().checkDeadline = (int) (juce::Time::getMillisecondCounter() - 5000);
    EXPECT_EQ(rig.card.secondsLeft(), 0);
    image = rig.render();
    EXPECT_EQ(pixel(image, 208 + 1, 143 + 149), Theme::topbarBg.withAlpha(1.0f)) << "empty bar";
    // The card waits for the service's verdict.
    live.until([&] { return false; }, 600);
    EXPECT_TRUE(rig.card.isVisible());
}

TEST(VeyraStillHere, KeysStayInTheCardAndOnlyReturnContinues)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    live.model().checkDeadline = (int) (juce::Time::getMillisecondCounter() + 60000);
    CardRig rig(live);
    // Returning true marks a key as used up, so it does not travel on to the window's own
    // shortcuts.
    EXPECT_TRUE(rig.card.keyPressed(juce::KeyPress('m')));
    EXPECT_TRUE(rig.card.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_NE(live.model().checkDeadline, 0);
    EXPECT_TRUE(rig.card.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // Read straight after the key press with no wait: Return has to clear the deadline within the
    // call itself.
    EXPECT_EQ(live.model().checkDeadline, 0);
    EXPECT_TRUE(live.received(R"({"type":"continue"})"));
}

TEST(VeyraStillHere, ClearedFromOutsideTheCardClosesByItselfAndFollowsAMovedDeadline)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    ASSERT_TRUE(
        live.say(R"({"type":"check","seconds":300})", [&] { return live.model().checkDeadline != 0; }));
    CardRig rig(live);
    EXPECT_GT(rig.card.secondsLeft(), 290);
    // A second check while the card is open replaces the deadline. The open card must follow it
    // from 300 down to 40 without being rebuilt.
    ASSERT_TRUE(live.say(R"({"type":"check","seconds":40})", [&] { return rig.card.secondsLeft() <= 40; }));
    EXPECT_TRUE(rig.card.isVisible());
    // Leaving or joining a room clears the check (the client's pump does so on those events, which only
    // a room transport brings): the next tick closes the card without a word.
    live.model().checkDeadline = 0;
    ASSERT_TRUE(live.until([&] { return rig.closes == 1; }));
    EXPECT_FALSE(rig.card.isVisible());
    EXPECT_EQ(live.service.countText(R"({"type":"continue"})"), 0u);
}

TEST(VeyraStillHere, ANarrowWindowLeavesTheCardNoInnerWidth)
{
    const auto geo = VeyraUi::StillHere::geometryFor(70, 300);
    // The card keeps 40 px of the window free and 36 px of margins: 70 - 40 - 36 is negative and
    // is held at 0. At 459 the result is 383, and from 460 the 420 px card fits whole.
    EXPECT_EQ(geo.innerWidth, 0);
    EXPECT_EQ(VeyraUi::StillHere::geometryFor(459, 300).innerWidth, 383);
    EXPECT_EQ(VeyraUi::StillHere::geometryFor(460, 300).innerWidth, 384);
}
