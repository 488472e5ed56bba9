/*
 * Opens boxes on the desktop and checks where they stand, which number each way of closing them
 * answers, and through which window their speech goes. DialogFixture installs the look-and-feel
 * the alerts are made with and closes any alert a test leaves open. showAsync returns with the
 * alert already up, and the tests find it again through JUCE's modal component manager. Clicks,
 * answers and the second placement of a box arrive as messages, so a test has to pump the message
 * loop before it reads an answer or final bounds.
 */
#include "app/DialogUtil.h"

#include "app/A11y.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "support/DialogMainWindow.h"
#include "support/MessagePump.h"
#include "support/RecordingVoice.h"
#include "support/ScreenReaderRunning.h"
#include "support/SpeakingWindow.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
int modalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// Index 0 is the frontmost modal component. The result is null when nothing is modal or when the
// front one isn't an alert.
juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

// Matches the whole button text among the alert's direct children, and gives null when no button
// has it.
juce::TextButton* buttonNamed(juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

struct DialogFixture : testing::Test
{
    // Members are destroyed in reverse order, so guard outlives lf and anything it puts back is
    // put back after lf has gone.
    ThemeGuard guard;
    TessaroLookAndFeel lf;
    juce::Rectangle<int> userArea;

    DialogFixture()
    {
        X11Support::tolerateXErrors();
        juce::LookAndFeel::setDefaultLookAndFeel(&lf);
        // Taken from the display the tests run on, so the expected rectangles hold for any screen
        // size.
        userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    ~DialogFixture() override
    {
        // An alert stops counting as modal as soon as it exits, so each round finds the next one
        // beneath and the loop ends on null. A continuation still waiting gets 0, the cancel
        // answer.
        while (auto* alert = openAlert())
            alert->exitModalState(0);
        pumpMessagesUntil([] { return modalCount() == 0; }, 10000);
        // lf is destroyed after this body has run, and JUCE wants a look-and-feel out of use
        // before it dies.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
};

/** A look-and-feel that cannot make alert windows. */
struct NoAlertsLookAndFeel : juce::LookAndFeel_V4
{
    juce::AlertWindow* createAlertWindow(const juce::String&, const juce::String&, const juce::String&,
                                         const juce::String&, const juce::String&, juce::MessageBoxIconType,
                                         int, juce::Component*) override
    {
        return nullptr;
    }
};
} // namespace

using DialogUtilPlacement = DialogFixture;

TEST_F(DialogUtilPlacement, AnchorIsTheMainWindowCentreElseThePopupPoint)
{
    // Both coordinates end in a half to pin down the rounding: 300.5 goes down to 300 and 201.5
    // goes up to 202, each to the even neighbour. Plain rounding up would give 301.
    A11y::setPopupPoint({300.5f, 201.5f}); // the mouse stays put, so the recorded point holds
    EXPECT_EQ(DialogUtil::anchorPoint(), juce::Point<int>(300, 202)) << "no main window yet; halves to even";

    auto window = std::make_unique<DialogMainWindow>();
    window->setBounds(201, 150, 601, 401);
    window->addToDesktop();
    EXPECT_EQ(DialogUtil::anchorPoint(), juce::Point<int>(300, 202)) << "not showing";

    window->setVisible(true);
    // Odd sizes are halved downwards: 601 / 2 is 300 and 401 / 2 is 200, so the centre is (501,
    // 350).
    EXPECT_EQ(DialogUtil::anchorPoint(), juce::Point<int>(201 + 300, 150 + 200));

    struct EmptyMain : juce::Component, DialogUtil::MainWindow
    {
    } empty;
    // The content is itself a DialogUtil::MainWindow, so the search from it stops there and
    // doesn't go on to the window around it. Its zero width then rules it out as an anchor, and
    // the popup point is used.
    window->setContentNonOwned(&empty, false);
    empty.setBounds(0, 0, 0, 100);
    // isShowing looks at visibility and not at size, so a component of zero width still passes and
    // the next check really tests the empty size.
    ASSERT_TRUE(empty.isShowing());
    EXPECT_EQ(DialogUtil::anchorPoint(&empty), juce::Point<int>(300, 202)) << "empty size";
    window->clearContentComponent();

    // A deleted main window must drop out of the ones DialogUtil knows, or the next lookup would
    // hand out a dangling pointer.
    window.reset();
    EXPECT_EQ(DialogUtil::mainWindowFor(nullptr), nullptr);
    EXPECT_EQ(DialogUtil::anchorPoint(), juce::Point<int>(300, 202));
}

// Regression: the program knew one main window only, so a box asked for by a control of a second main
// window stood over the first.
TEST_F(DialogUtilPlacement, EachBoxStandsOverTheMainWindowOfItsControl)
{
    // Far from both window centres, (400, 300) and (1000, 450), so a fall back to the popup point
    // can't pass for a right answer.
    A11y::setPopupPoint({5.0f, 5.0f});
    DialogMainWindow first("first"), second("second");
    first.setBounds(100, 100, 600, 400);
    second.setBounds(800, 300, 400, 300);
    juce::Component firstControl, secondControl;
    first.setContentNonOwned(&firstControl, false);
    second.setContentNonOwned(&secondControl, false);
    first.setVisible(true);
    second.setVisible(true);

    // A window opened from a control searches on there, as an effect window or the pads' window does.
    struct OpenedWindow : juce::DocumentWindow, WindowServices::Opener
    {
        explicit OpenedWindow(juce::Component& from)
            : juce::DocumentWindow("opened", juce::Colours::black, 0), from(&from)
        {
        }
        juce::Component* openedFrom() const override { return from.getComponent(); }
        // A SafePointer, so openedFrom gives null once the control is deleted.
        juce::Component::SafePointer<juce::Component> from;
    } opened(secondControl);
    juce::Component openedControl;
    opened.setContentNonOwned(&openedControl, false);

    struct Case
    {
        const char* what;
        juce::Component* from;
        juce::Component* main;
    };
    // The last case takes two steps: openedControl leads up to opened, which is no main window but
    // names secondControl as its opener, and from there the search reaches second.
    const Case cases[] = {
        {"a control of the first", &firstControl, &first},
        {"a control of the second", &secondControl, &second},
        {"the second itself", &second, &second},
        {"a control of a window opened from the second", &openedControl, &second},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DialogUtil::mainWindowFor(c.from), c.main);
        EXPECT_EQ(DialogUtil::anchorPoint(c.from), c.main->getScreenBounds().getCentre());
        juce::Component box;
        box.setSize(100, 50);
        DialogUtil::placeNearMouseSoon(box, c.from);
        // Lets the posted second placement run, so the bounds checked are the ones the box keeps.
        pumpMessages(30);
        EXPECT_EQ(box.getBounds().getCentre(), c.main->getScreenBounds().getCentre());
    }

    std::optional<int> answer;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withTitle("Apply changes?")
                              .withButton("OK")
                              .withAssociatedComponent(&openedControl),
                          [&](int r) { answer = r; });
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    pumpMessages(30);
    EXPECT_EQ(alert->getBounds().getCentre(), second.getScreenBounds().getCentre())
        << "an alert stands over the main window of its control";
    buttonNamed(*alert, "OK")->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return answer.has_value(); }));

    // A box of no main window's control stands over a showing main window; the hidden one is passed by.
    juce::Component loose;
    first.setVisible(false);
    // loose has no parent and so leads to no main window. With first hidden, second is the only
    // one showing.
    EXPECT_EQ(DialogUtil::mainWindowFor(&loose), &second);
    first.setVisible(true);
    second.setVisible(false);
    EXPECT_EQ(DialogUtil::mainWindowFor(nullptr), &first);
    // The controls are declared after the windows that hold them and so are destroyed first; each
    // window lets go of its content before that.
    first.clearContentComponent();
    second.clearContentComponent();
    opened.clearContentComponent();
}

TEST_F(DialogUtilPlacement, CentresInsideTheUserAreaAndShrinksWhatDoesNotFit)
{
    const auto a = userArea;
    struct Case
    {
        const char* what;
        juce::Point<int> point;
        int w, h;
        juce::Rectangle<int> expected;
    };
    // The rectangles spell out the rule: 8 pixels stay free at every edge, a box too near an edge
    // is moved, and only a side that doesn't fit is shrunk. In an area of 1920 by 1000 at (0, 0),
    // a box 300 by 1100 put at the centre becomes 300 by 984 at (810, 8).
    const Case cases[] = {
        {"centred", a.getCentre(), 301, 201, {a.getCentreX() - 150, a.getCentreY() - 100, 301, 201}},
        {"near the top-left edge", a.getTopLeft(), 300, 200, {a.getX() + 8, a.getY() + 8, 300, 200}},
        {"near the bottom-right edge",
         a.getBottomRight(),
         300,
         200,
         {a.getRight() - 8 - 300, a.getBottom() - 8 - 200, 300, 200}},
        {"far outside every display", {-50000, -50000}, 300, 200, {a.getX() + 8, a.getY() + 8, 300, 200}},
        {"taller than the area",
         a.getCentre(),
         300,
         a.getHeight() + 100,
         {a.getCentreX() - 150, a.getY() + 8, 300, a.getHeight() - 16}},
        {"wider than the area",
         a.getCentre(),
         a.getWidth(),
         100,
         {a.getX() + 8, a.getCentreY() - 50, a.getWidth() - 16, 100}},
    };
    for (auto& c : cases)
    {
        juce::Component box;
        box.setSize(c.w, c.h);
        DialogUtil::centreAt(box, c.point);
        EXPECT_EQ(box.getBounds(), c.expected) << c.what;
    }
}

TEST_F(DialogUtilPlacement, PlacesAgainAfterTheCurrentMessage)
{
    DialogMainWindow main;
    main.setBounds(100, 100, 800, 600);
    main.setVisible(true);

    juce::Component box;
    box.setSize(200, 100);
    // No control is named, so the anchor is the centre of main: 100 + 400 and 100 + 300. The first
    // placement happens within this call, before any message is delivered.
    DialogUtil::placeNearMouseSoon(box);
    EXPECT_EQ(box.getBounds().getCentre(), juce::Point<int>(500, 400));
    box.setTopLeftPosition(0, 0); // as the framework's own layout of a new window might
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(box.getBounds().getCentre(), juce::Point<int>(500, 400));

    auto gone = std::make_unique<juce::Component>();
    gone->setSize(10, 10);
    DialogUtil::placeNearMouseSoon(*gone);
    // Deleted between the call and its posted message, so the message must not rely on the
    // component still being there.
    gone.reset();
    ASSERT_TRUE(pumpPostedMessages()); // the late placement finds nothing and does nothing
}

//==============================================================================
using DialogUtilAlerts = DialogFixture;

TEST_F(DialogUtilAlerts, OpensCentredOverTheMainWindowAndAnswersInTheContinuation)
{
    DialogMainWindow main;
    main.setBounds(300, 200, 900, 700);
    main.setVisible(true);
    A11y::setPopupPoint({5.0f, 5.0f}); // wherever the mouse is, the main window wins

    struct Case
    {
        const char* press; // a button text, or "Escape"
        int expected;
    };
    for (auto c : {Case{"Apply", 1}, Case{"Cancel", 0}, Case{"Escape", 0}})
    {
        SCOPED_TRACE(c.press);
        std::optional<int> answer;
        // Counted apart from the answer, because a second call with the same result would leave
        // answer looking right.
        int calls = 0;
        DialogUtil::showAsync(
            juce::MessageBoxOptions().withTitle("Apply changes?").withButton("Apply").withButton("Cancel"),
            [&](int result)
            {
                answer = result;
                ++calls;
            });
        EXPECT_FALSE(answer.has_value()) << "never answers before the user does";
        auto* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isShowing());
        // Without this wait the bounds could be read before the box has been placed for the last
        // time.
        pumpMessages(30);
        EXPECT_EQ(alert->getBounds().getCentre(), juce::Point<int>(300 + 450, 200 + 350));

        if (juce::String(c.press) == "Escape")
            static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        else
            buttonNamed(*alert, c.press)->triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.expected);
        // openAlert takes the front modal component, so this alert must be finished before the
        // next round looks for its own.
        pumpMessagesUntil([] { return modalCount() == 0; });
        EXPECT_EQ(calls, 1);
    }
}

// Guards against a box over a session's window saying nothing to a screen reader: what is said from it
// goes out through the window of the control it was opened from.
TEST_F(DialogUtilAlerts, WhatIsSaidFromABoxIsSpokenThroughTheWindowOfItsControl)
{
    ScreenReaderAnswer reader;
    // Declared before session, which owns the voice that fills it, so the record outlives the
    // voice.
    RecordingVoice::Heard heard;
    SpeakingWindow session(std::make_unique<RecordingVoice>(heard));
    juce::Component control;
    session.addAndMakeVisible(control);
    // The alert isn't a child of session. The associated component is the only link by which
    // speech from the alert can find session's voice.
    DialogUtil::showAsync(
        juce::MessageBoxOptions().withTitle("Rename").withButton("OK").withAssociatedComponent(&control),
        nullptr);
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    A11y::announce(*alert, "Name taken", false);
    EXPECT_TRUE(pumpMessagesUntil([&] { return heard.count() >= 1; }, 10000));
    // Compares everything that was heard, so an extra text spoken through this window would fail
    // the test too.
    EXPECT_EQ(heard.texts(), std::vector<std::string>{"Name taken"});
    static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpMessagesUntil([] { return modalCount() == 0; }));
}

TEST_F(DialogUtilAlerts, ThreeButtonsAnswerOneTwoZero)
{
    // Buttons count from 1 in the order they are added, except that the last one answers 0. The
    // cancelling button therefore has to be added last, here as in the box with two buttons.
    for (auto [press, expected] : {std::pair{"Save", 1}, std::pair{"Don't Save", 2}, std::pair{"Cancel", 0}})
    {
        std::optional<int> answer;
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withTitle("Unsaved Changes")
                                  .withButton("Save")
                                  .withButton("Don't Save")
                                  .withButton("Cancel"),
                              [&](int r) { answer = r; });
        buttonNamed(*openAlert(), press)->triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, expected) << press;
        pumpMessagesUntil([] { return modalCount() == 0; });
    }
}

TEST_F(DialogUtilAlerts, NoticeWithoutContinuationShowsAndCloses)
{
    DialogUtil::showAsync(juce::MessageBoxOptions().withTitle("Saved").withButton("OK"), nullptr);
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    // Return is enough to close the box because it has only one button.
    static_cast<juce::Component*>(alert)->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpMessagesUntil([] { return modalCount() == 0; }));
}

TEST_F(DialogUtilAlerts, NoWindowMeansTheCancelAnswerAtOnce)
{
    NoAlertsLookAndFeel none;
    juce::Component owner;
    // Only owner gets this look-and-feel and the default stays as it was, so the failure also
    // shows that the alert is made by the look-and-feel of the associated component.
    owner.setLookAndFeel(&none);

    std::optional<int> answer;
    DialogUtil::showAsync(
        juce::MessageBoxOptions().withTitle("x").withButton("OK").withAssociatedComponent(&owner),
        [&](int r) { answer = r; });
    // Here the continuation runs inside showAsync, unlike after a click, so whatever a caller's
    // continuation uses must be ready before the call.
    ASSERT_TRUE(answer.has_value()) << "called before showAsync returns";
    EXPECT_EQ(*answer, 0);
    EXPECT_EQ(modalCount(), 0);

    // The same path without a continuation: there is nothing to call, and showAsync just has to
    // return.
    DialogUtil::showAsync(juce::MessageBoxOptions().withTitle("x").withAssociatedComponent(&owner), nullptr);
    owner.setLookAndFeel(nullptr);
}
