/*
 * Puts the customer's sheet through its phases with update() and checks its title, buttons and
 * card size, then presses the buttons by calling their handlers. What a press causes shows in
 * three places: the calls listed by the fake actions, the rig's count of close requests, and the
 * guard's consent time. The last test works differently: it places the sheet in a desktop window
 * and compares the picture made for the helper with what the customer sees.
 */
#include "remotehelp/HelpSheet.h"

#include "remotehelp/FakeHelpActions.h"
#include "remotehelp/HelpCapture.h"
#include "remotehelp/RemoteGuard.h"
#include "remotehelp/RemoteView.h"
#include "support/Artefacts.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
// The sheet is constructed from the actions and the guard, so both are declared before it and are
// destroyed after it. Closing is just counted: the sheet asks through onClose and stays in place,
// which lets a test go on using it.
struct SheetRig
{
    explicit SheetRig(int w = 900, int h = 600)
    {
        sheet.setBounds(0, 0, w, h);
        sheet.onClose = [this] { ++closes; };
    }
    juce::Image shot(const juce::String& name)
    {
        auto image = sheet.createComponentSnapshot(sheet.getLocalBounds(), true, 1.0f);
        saveArtefact(image, "remotehelp/sheet-" + name);
        return image;
    }
    FakeHelpActions actions;
    RemoteGuard guard;
    VeyraHelp::Sheet sheet{actions, guard};
    int closes = 0;
};

// Lists texts in this fixed order, not by position on screen, so a layout change leaves the
// expected lists valid. Hidden buttons are left out.
std::vector<juce::String> visibleButtons(VeyraHelp::Sheet& s)
{
    std::vector<juce::String> texts;
    for (auto* b : {&s.secondButton, &s.primaryButton, &s.copyButton, &s.closeButton})
        if (b->isVisible())
            texts.push_back(b->getButtonText());
    return texts;
}
} // namespace

TEST(HelpSheet, TheCodeAndItsCountdownUpdateWithoutResettingTheButtons)
{
    SheetRig rig;
    rig.sheet.update(helpStatus(2), false);
    EXPECT_EQ(rig.sheet.title, "Get help from Orlan");
    EXPECT_EQ(visibleButtons(rig.sheet), (std::vector<juce::String>{"Cancel", "Copy", "x"}));
    // The helper may not work the copy button, even where other parts of the window are shared.
    EXPECT_TRUE(RemoteView::isExcluded(&rig.sheet.copyButton));
    rig.shot("code");

    // Serves as a marker: setting the buttons up again for the phase would enable this one, so
    // finding it still disabled shows that just the countdown was refreshed.
    rig.sheet.secondButton.setEnabled(false);
    auto later = helpStatus(2);
    later.codeSecondsLeft = 30;
    rig.sheet.update(later, false);
    EXPECT_FALSE(rig.sheet.secondButton.isEnabled()) << "the same phase is not rebuilt";
    EXPECT_EQ(rig.sheet.status.codeSecondsLeft, 30);
    rig.shot("code-running-out");

    rig.sheet.copyButton.onClick();
    // The code is copied as plain digits, without the gap that the request text shows in "482
    // 913".
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "482913");
    rig.sheet.secondButton.onClick();
    EXPECT_EQ(rig.actions.calls, juce::StringArray("end"));
    EXPECT_EQ(rig.closes, 1);
}

TEST(HelpSheet, AHelpersRequestIsAllowedOrDeclinedAndEscapeDeclines)
{
    SheetRig rig;
    rig.sheet.update(helpStatus(3, "Ana"), false);
    EXPECT_EQ(rig.sheet.title, "Ana wants to help");
    EXPECT_EQ(rig.sheet.body,
              "They entered your code 482 913. Allow them to see and control this Tessaro window?");
    EXPECT_EQ(visibleButtons(rig.sheet), (std::vector<juce::String>{"Decline", "Allow", "x"}));
    EXPECT_TRUE(rig.sheet.primaryButton.getToggleState());
    EXPECT_EQ(rig.sheet.cardBounds().getHeight(), 376);
    rig.shot("request");

    rig.sheet.primaryButton.onClick();
    // The corner button and Escape both count as declining, so a request is not left without an
    // answer. The letter key is swallowed and adds no call.
    rig.sheet.closeButton.onClick();
    EXPECT_TRUE(rig.sheet.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(rig.sheet.keyPressed(juce::KeyPress('m'))) << "keys never reach the mixer";
    EXPECT_EQ(rig.actions.calls, juce::StringArray({"accept", "decline", "decline"}));
    EXPECT_EQ(rig.closes, 0) << "the next phase changes the sheet";
}

TEST(HelpSheet, AMirrorWithoutANameHasNoFallbackWhileTheFileQuestionHasOne)
{
    SheetRig rig;
    rig.sheet.update(helpStatus(3, {}, true), false);
    EXPECT_EQ(rig.sheet.title, " wants to control this Tessaro");
    EXPECT_EQ(rig.sheet.secondButton.getButtonText(), "Not now");

    // The second argument selects the file dialog question, here during live phase 7.
    rig.sheet.update(helpStatus(7), true);
    EXPECT_EQ(rig.sheet.title, "The helper wants to open a file dialog");
    EXPECT_EQ(visibleButtons(rig.sheet), (std::vector<juce::String>{"Not now", "Allow", "x"}));
    rig.shot("consent");

    auto& guard = rig.guard;
    guard.setUnderControl(true);
    const auto before = juce::Time::getMillisecondCounter();
    rig.sheet.primaryButton.onClick();
    // The counter is 32 bits wide and wraps, so the difference is taken first and then read as
    // signed. With before at 4294967000, a consent of 60000 ms ends at 59704 after the wrap, and
    // the difference is still 60000.
    EXPECT_GE((int32_t) (guard.consentUntilMs - before), 60000);
    EXPECT_EQ(rig.closes, 1);
    guard.setUnderControl(false);
}

TEST(HelpSheet, TheEndNoticeOffersItsActionBesideClose)
{
    SheetRig rig;
    auto s = helpStatus(9, "Ana");
    s.endReason = 5;
    rig.sheet.update(s, false);
    EXPECT_EQ(rig.sheet.title, "The code ran out");
    EXPECT_EQ(visibleButtons(rig.sheet), (std::vector<juce::String>{"Close", "Get a new code", "x"}));
    rig.shot("ended");
    rig.sheet.primaryButton.onClick();
    // The order matters: the ended session is closed before a new code is requested. The sheet
    // does not ask to be closed, as it is still needed for the next phase.
    EXPECT_EQ(rig.actions.calls, juce::StringArray({"close", "request"}));
    EXPECT_EQ(rig.closes, 0);

    // The phase stays 9 and just the reason differs, so the buttons must follow the reason too.
    // This one has no further action to offer.
    s.endReason = 1;
    rig.sheet.update(s, false);
    EXPECT_EQ(visibleButtons(rig.sheet), (std::vector<juce::String>{"Close", "x"}));
    rig.sheet.primaryButton.onClick();
    EXPECT_EQ(rig.closes, 1);
}

TEST(HelpSheet, ANarrowOrLowWindowShrinksTheCardAndItsRows)
{
    SheetRig narrow(400, 600);
    narrow.sheet.update(helpStatus(2), false);
    const auto card = narrow.sheet.cardBounds();
    // The card keeps 40 pixels of the width free: 400 - 40 = 360 here, and 60 - 40 = 20 in the
    // tiny window below.
    EXPECT_EQ(card.getWidth(), 360);
    EXPECT_EQ(narrow.sheet.copyButton.getX(), card.getRight() - 96);
    narrow.shot("narrow");

    SheetRig low(900, 150);
    low.sheet.update(helpStatus(3, "Ana"), false);
    // At a height of 600 the same request gets a card of 376; here it is cut to 150 - 8 = 142.
    EXPECT_EQ(low.sheet.cardBounds().getHeight(), 142);
    EXPECT_GE(low.sheet.primaryButton.getHeight(), 0);
    low.shot("low");

    SheetRig tiny(60, 30);
    tiny.sheet.update(helpStatus(3, "Ana"), false);
    EXPECT_EQ(tiny.sheet.cardBounds().getWidth(), 20);
    // In a card 20 pixels wide there is hardly room for a button, so the check is that the row
    // shrinks with the card and does not stick out on the right.
    EXPECT_LE(tiny.sheet.primaryButton.getRight(), tiny.sheet.cardBounds().getRight());
    tiny.shot("tiny");
}

// Regression: the privacy texts said the helper does not see the sheet, but it was painted into the
// pictures the helper receives.
TEST(HelpSheet, TheSheetIsLeftOutOfTheHelpersPictures)
{
    X11Support::tolerateXErrors();
    juce::Component window;
    window.setBounds(100, 100, 900, 600);
    window.setOpaque(true);
    struct Fill : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkslategrey); }
    } mixer;
    // One flat colour fills the whole window beneath the sheet, so a pixel of another colour in
    // the picture can come from nothing but the sheet.
    mixer.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(mixer);
    FakeHelpActions actions;
    RemoteGuard guard;
    VeyraHelp::Sheet sheet(actions, guard);
    sheet.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(sheet);
    sheet.update(helpStatus(7), true);
    window.addToDesktop(0);
    window.setVisible(true);

    VeyraHelp::Capture capture;
    VeyraHelp::captureWindows(capture, &window);
    // Stops the test here if there is no surface, because the next line takes the first one.
    ASSERT_EQ(capture.surfaces.size(), 1u);
    const auto& s = capture.surfaces[0];
    const auto grey = juce::Colours::darkslategrey.getARGB();
    int notGrey = 0;
    for (size_t i = 0; i < s.pixels.size(); i += 4)
    {
        // The bytes lie in the order blue, green, red, alpha and are put together as 0xAARRGGBB to
        // match getARGB(). Dark slate grey, 0xff2f4f4f, is stored as 4f 4f 2f ff.
        const uint32_t argb = (uint32_t) s.pixels[i + 3] << 24 | (uint32_t) s.pixels[i + 2] << 16 |
                              (uint32_t) s.pixels[i + 1] << 8 | s.pixels[i];
        notGrey += argb != grey ? 1 : 0;
    }
    EXPECT_EQ(notGrey, 0) << "no pixel of the sheet or its card is in the picture";

    // An ordinary snapshot of the same window shows that the sheet really was up. Without this,
    // the check above would also pass with a sheet that is not painted at all.
    const auto screen = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    EXPECT_NE(screen.getPixelAt(10, 10).getARGB(), grey) << "the customer sees the dimmed layer";
    saveArtefact(screen, "remotehelp/sheet-on-screen-consent");
}
