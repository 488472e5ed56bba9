/*
 * Puts the support window's content into chosen phases through a fake set of actions and checks
 * what it shows and which commands it sends. A test fills the fake's status, lets the content
 * refresh, then reads titles, visible buttons and bounds, or calls a button's onClick itself. The
 * fake's command list is the common record: it keeps growing during a test, so a later comparison
 * also covers what earlier clicks sent. The menu test and the text entry also need messages
 * pumped, since their results arrive asynchronously.
 */
#include "remotehelp/SupportWindow.h"

#include "remotehelp/FakeSupportActions.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
// The order of the members matters: content is constructed from support, so support has to be
// declared first and is destroyed last.
struct ContentRig
{
    ContentRig() { X11Support::tolerateXErrors(); }
    // The whole status is replaced, so nothing of an earlier phase lingers. Picture, latency and
    // info lie outside the status and keep what a test gave them.
    void to(int phase, juce::String peer = {}, int reason = 0)
    {
        support.status = {};
        support.status.phase = phase;
        support.status.peerName = peer;
        support.status.endReason = reason;
        support.status.helperSecondsLeft = 12;
        support.status.reconnectSecondsLeft = 21;
        content.refresh();
    }
    juce::Image shot(const juce::String& name)
    {
        auto image = content.createComponentSnapshot(content.getLocalBounds(), true, 1.0f);
        saveArtefact(image, "remotehelp/support-window-" + name);
        return image;
    }
    FakeSupport support;
    VeyraSupport::Content content{support};
};

// Lists captions in the order of this array, not by position on screen. isVisible() reads the
// component's own flag, so the answer is right even when the content was never put on a desktop.
std::vector<juce::String> shownButtons(VeyraSupport::Content& c)
{
    std::vector<juce::String> texts;
    for (auto* b :
         {&c.primary, &c.secondary, &c.theirPointer, &c.fit, &c.hundredPercent, &c.endSession, &c.picture})
        if (b->isVisible())
            texts.push_back(b->getButtonText());
    return texts;
}
} // namespace

TEST(SupportWindow, TheCodeEntryTakesSixDigitsAndConnectsOnlyThen)
{
    ContentRig rig;
    EXPECT_EQ(rig.content.title, "Remote support");
    EXPECT_TRUE(rig.content.codeEditor.isVisible());
    EXPECT_EQ(shownButtons(rig.content), (std::vector<juce::String>{"Connect"}));
    EXPECT_FALSE(rig.content.primary.isEnabled());

    // The letter is dropped and five digits remain, one short of a code, so the join attempt below
    // must send nothing.
    rig.content.codeEditor.insertTextAtCaret("12a345");
    pumpPostedMessages(); // the editor reports a change asynchronously
    EXPECT_EQ(rig.content.codeEditor.getText(), "12345") << "letters cannot be typed";
    rig.content.joinIfComplete();
    EXPECT_FALSE(rig.content.primary.isEnabled());
    EXPECT_TRUE(rig.support.commands.isEmpty());

    // Five digits are already there: the 6 completes the code and the 7 is refused.
    rig.content.codeEditor.insertTextAtCaret("67");
    pumpPostedMessages();
    EXPECT_EQ(rig.content.codeEditor.getText(), "123456") << "a seventh digit cannot be typed";
    EXPECT_TRUE(rig.content.primary.isEnabled());
    EXPECT_TRUE(rig.content.primary.getToggleState());
    rig.shot("code");
    // Calling the hook directly does not ask whether the button is enabled, which is why that is
    // checked separately above.
    rig.content.primary.onClick();
    EXPECT_EQ(rig.support.commands, juce::StringArray("join 123456"));

    rig.to(4);
    rig.content.joinIfComplete();
    EXPECT_EQ(rig.support.commands.size(), 1) << "only in phase 0";
}

TEST(SupportWindow, TheWaitingCardsNameTheCustomerAndCancelEnds)
{
    ContentRig rig;
    rig.to(5);
    EXPECT_EQ(rig.content.title, "Waiting for the customer");
    EXPECT_EQ(shownButtons(rig.content), (std::vector<juce::String>{"Cancel"}));
    rig.shot("waiting");
    rig.to(6, "Ana");
    EXPECT_EQ(rig.content.title, "Connecting to Ana");
    rig.content.secondary.onClick();
    EXPECT_EQ(rig.support.commands, juce::StringArray("end"));
}

TEST(SupportWindow, LiveShowsTheToolbarAndReconnectingKeepsOnlyEndPictureAndLeave)
{
    ContentRig rig;
    // Picture, latency and info are set before to(), because the refresh at its end is what brings
    // them onto the screen.
    rig.support.add(0, 0, {0, 0, 800, 600}, juce::Colours::darkblue);
    rig.support.picture.width = 800;
    rig.support.picture.height = 600;
    rig.support.latency = {30, 42.5};
    rig.support.info = {true, 1, 1, 80, 30, 2500, 0};
    rig.to(7, "Ana");
    EXPECT_TRUE(rig.content.canvas.isVisible());
    // The canvas starts below a strip of 34 pixels and fills the rest: 34 + 606 = 640.
    EXPECT_EQ(rig.content.canvas.getBounds(), juce::Rectangle<int>(0, 34, 1000, 606));
    EXPECT_EQ(shownButtons(rig.content),
              (std::vector<juce::String>{"Their pointer", "Fit", "100%", "End session", "Picture"}));
    // The right edge lies at 882 + 110 = 992, which leaves 8 pixels of the 1000.
    EXPECT_EQ(rig.content.endSession.getBounds(), juce::Rectangle<int>(882, 2, 110, 30));
    rig.shot("live");

    rig.content.hundredPercent.onClick();
    EXPECT_TRUE(rig.content.canvas.oneToOne);
    EXPECT_TRUE(rig.content.hundredPercent.getToggleState());
    EXPECT_FALSE(rig.content.fit.getToggleState());

    rig.support.picture.dimmed = true;
    rig.to(8, "Ana");
    EXPECT_EQ(shownButtons(rig.content), (std::vector<juce::String>{"Leave", "End session", "Picture"}));
    EXPECT_EQ(rig.content.primary.getBounds(), juce::Rectangle<int>(310 + 262, 225 + 142, 100, 30));
    rig.shot("reconnecting");
    rig.content.primary.onClick();
    // The single entry also shows that the click on 100% sent no command.
    EXPECT_EQ(rig.support.commands, juce::StringArray("end"));
}

TEST(SupportWindow, TheEndCardOffersItsActionBesideBackAndBothCloseTheSession)
{
    ContentRig rig;
    rig.to(9, "Ana", 3);
    EXPECT_EQ(rig.content.title, "Ana declined");
    EXPECT_EQ(shownButtons(rig.content), (std::vector<juce::String>{"Try again", "Back"}));
    EXPECT_TRUE(rig.content.primary.getToggleState());
    // The list of captions names primary first, yet on screen it stands to the right of secondary.
    EXPECT_LT(rig.content.secondary.getRight(), rig.content.primary.getX());
    rig.shot("ended");
    rig.content.primary.onClick();
    rig.content.secondary.onClick();

    // The phase stays 9 and just the reason changes, so a refresh that compared phases alone would
    // leave the old card standing.
    rig.to(9, "Ana", 1);
    EXPECT_EQ(rig.content.title, "Session ended") << "a new end reason rebuilds the card";
    EXPECT_EQ(shownButtons(rig.content), (std::vector<juce::String>{"Back"}));
    rig.content.primary.onClick();
    EXPECT_EQ(rig.support.commands,
              juce::StringArray({"close if ended", "close if ended", "close if ended"}));
}

TEST(SupportWindow, TheFiguresReadSlowFromOneHundredFiftyMillisecondsOrBelowEightFrames)
{
    // The cases sit on both sides of each limit: 150.0 ms is slow even at 30 frames, 7 frames are
    // slow even at 20 ms, and 149.9 ms with 8 frames just passes.
    struct Case
    {
        VeyraSupport::Latency latency;
        bool slow;
        const char* text;
    };
    const Case cases[] = {{{30, 150.0}, true, "Slow   150 ms   30 fps"},
                          {{7, 20.0}, true, "Slow   20 ms   7 fps"},
                          {{8, 149.9}, false, "Good   149.9 ms   8 fps"}};
    for (const auto& c : cases)
    {
        bool slow = false;
        EXPECT_EQ(VeyraSupport::Content::connectionText(c.latency, 7, slow), c.text);
        EXPECT_EQ(slow, c.slow) << c.text;
    }
    bool slow = true;
    EXPECT_EQ(VeyraSupport::Content::connectionText({}, 8, slow), "--   Lost   No connection");

    bool limited = false;
    EXPECT_EQ(VeyraSupport::Content::pictureText({true, 0, 1, -1, 30, 2500, 0}, limited), "Balance");
    // The middle dot is written as its two UTF-8 bytes, so the string has to go through fromUTF8;
    // 2500 kbit/s reads as 2.5 Mbit/s.
    EXPECT_EQ(VeyraSupport::Content::pictureText({true, 2, 1, 70, -1, 2500, 0}, limited),
              juce::String::fromUTF8("Speed   70 % \xc2\xb7 2.5 Mbit/s"));
    EXPECT_EQ(VeyraSupport::Content::pictureText({true, 1, 1, 70, 24, -1, 0}, limited),
              juce::String::fromUTF8("Image Quality   70 % \xc2\xb7 24 fps"));
    EXPECT_FALSE(limited);
    EXPECT_EQ(VeyraSupport::Content::pictureText({true, 1, 1, 70, 24, 900, 1}, limited),
              "Your connection is limiting the picture");
    EXPECT_TRUE(limited);
}

TEST(SupportWindow, ThePictureMenuSetsTheChosenMode)
{
    ContentRig rig;
    rig.support.info.pictureMode = 0;
    rig.content.setSize(1000, 640);
    rig.to(7, "Ana");
    rig.content.addToDesktop(0);
    rig.content.setVisible(true);
    auto* modal = juce::ModalComponentManager::getInstance();
    // The menu opens asynchronously as a modal component, so a modal count above zero is the sign
    // that it is there.
    auto openMenu = [&]
    {
        rig.content.pictureMenu();
        return pumpMessagesUntil([&] { return modal->getNumModalComponents() > 0; }, 5000);
    };
    ASSERT_TRUE(openMenu());
    juce::PopupMenu::dismissAllActiveMenus();
    // The wait is needed because dismissing is asynchronous too: a menu still closing would
    // satisfy the next openMenu() at once.
    ASSERT_TRUE(pumpMessagesUntil([&] { return modal->getNumModalComponents() == 0; }, 5000));
    EXPECT_TRUE(rig.support.commands.isEmpty()) << "dismissing changes nothing";

    // The first row is "Image Quality", mode 1.
    ASSERT_TRUE(openMenu());
    // Fetched anew after the second opening, as the first menu is gone by now.
    auto* menu = modal->getModalComponent(0);
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !rig.support.commands.isEmpty(); }, 5000));
    EXPECT_EQ(rig.support.commands, juce::StringArray("mode 1"));
}

TEST(SupportWindow, ClosingTheWindowEndsTheSessionAndHidesIt)
{
    X11Support::tolerateXErrors();
    FakeSupport support;
    VeyraSupport::Window window(support);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getName(), "Remote support");
    // Closing hides the window without destroying it, so it can still be asked for its visibility.
    // The end must be sent before the close.
    window.closeButtonPressed();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(support.commands, juce::StringArray({"end", "close if ended"}));
}
