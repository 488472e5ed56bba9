/*
 * Takes the customer's controller through the phases of a session and checks the sheet, the chip,
 * the pointer and the guard after each step. A test either puts a status into the fake actions and
 * calls refresh() through to(), or starts the timer and pumps messages until the controller has
 * picked the status up. Phase 2 offers the code, 3 is a helper's request, 6 and 7 have the guard
 * armed, 8 hides the pause button and 9 ends the session.
 */
#include "remotehelp/HelpCustomer.h"

#include "remotehelp/FakeHelpActions.h"
#include "remotehelp/RemoteGuard.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
// The controller is built from the actions, the main component and the guard, so these are
// declared before it: they exist when it is constructed and are still there when its destructor
// runs.
struct CustomerRig
{
    // Naming ownGuard before it is constructed is fine here, as the other constructor just binds a
    // reference to it. It is the first member, so it is complete by the time the controller
    // receives it.
    CustomerRig() : CustomerRig(ownGuard) {}
    /** A controller over a guard that outlives it. */
    explicit CustomerRig(RemoteGuard& outside) : guard(outside)
    {
        X11Support::tolerateXErrors();
        main.setSize(1200, 700);
        customer.onLayoutChanged = [this]
        {
            ++layouts;
            // Plays the part of the owner's layout: the chip gets the width it asks for now, and
            // the count tells a real relayout from a refresh that changed nothing.
            customer.chip.setBounds(400, 4, customer.chip.preferredWidth(), 22);
        };
        customer.onControlEnded = [this] { ++ended; };
        customer.onLiveTick = [this] { ++liveTicks; };
    }
    ~CustomerRig() { Alerts::closeAll(); }
    void to(VeyraHelp::Status s)
    {
        // The status has to be in place first, because refresh() takes it from the actions. This
        // path needs neither the timer nor the message loop.
        actions.status = s;
        customer.refresh();
    }
    RemoteGuard ownGuard;
    RemoteGuard& guard;
    FakeHelpActions actions;
    juce::Component main;
    VeyraHelp::Customer customer{actions, main, guard};
    int layouts = 0, ended = 0, liveTicks = 0;
};
} // namespace

TEST(HelpCustomer, TheSheetShowsTheCodeOnlyWhenWantedButAHelpersRequestAlways)
{
    CustomerRig rig;
    rig.to(helpStatus(2));
    EXPECT_EQ(rig.customer.sheet, nullptr) << "the customer did not open Remote Help";
    rig.customer.sheetWanted = true;
    rig.to(helpStatus(2));
    ASSERT_NE(rig.customer.sheet, nullptr);
    EXPECT_EQ(rig.customer.sheet->getBounds(), rig.main.getLocalBounds());

    rig.customer.sheetWanted = false;
    rig.to(helpStatus(3, "Ana"));
    ASSERT_NE(rig.customer.sheet, nullptr);
    EXPECT_EQ(rig.customer.sheet->title, "Ana wants to help");
    EXPECT_FALSE(rig.guard.underControl);
}

TEST(HelpCustomer, LiveControlArmsTheGuardShowsTheChipAndEndsOnceWithTheEndSheet)
{
    CustomerRig rig;
    rig.to(helpStatus(6, "Ana"));
    EXPECT_TRUE(rig.guard.underControl);
    // In phase 6 the guard is already up while the sheet still covers the window; the chip takes
    // over from the sheet in phase 7.
    EXPECT_NE(rig.customer.sheet, nullptr);
    EXPECT_FALSE(rig.customer.chip.isVisible());

    rig.to(helpStatus(7, "Ana"));
    EXPECT_EQ(rig.customer.sheet, nullptr);
    EXPECT_TRUE(rig.customer.chip.isVisible());
    EXPECT_EQ(rig.layouts, 1);
    EXPECT_EQ(rig.customer.chip.endButton.getButtonText(), "End");
    EXPECT_EQ(rig.customer.chip.pauseButton.getButtonText(), "Pause control");
    EXPECT_EQ(rig.customer.chip.getTitle(), "Ana is helping");
    rig.to(helpStatus(7, "Ana"));
    EXPECT_EQ(rig.layouts, 1) << "nothing changed";

    auto paused = helpStatus(7, "Ana");
    paused.paused = true;
    paused.elapsedSeconds = 6000; // 100:00, one digit more
    rig.to(paused);
    EXPECT_EQ(rig.customer.chip.pauseButton.getButtonText(), "Allow control");
    EXPECT_TRUE(rig.customer.chip.pauseButton.getToggleState());
    EXPECT_EQ(rig.layouts, 2) << "a wider chip is laid out again";

    rig.to(helpStatus(8, "Ana"));
    EXPECT_FALSE(rig.customer.chip.pauseButton.isVisible());
    rig.customer.placePointer({300, 200}, true);
    EXPECT_TRUE(rig.customer.pointer.isVisible());
    EXPECT_EQ(rig.customer.pointer.getBounds(), juce::Rectangle<int>(300, 200, 170, 40));
    EXPECT_EQ(rig.customer.pointer.name, "Ana");
    EXPECT_EQ(rig.ended, 0);

    auto over = helpStatus(9, "Ana");
    over.endReason = 6;
    rig.to(over);
    EXPECT_EQ(rig.ended, 1);
    EXPECT_FALSE(rig.guard.underControl);
    EXPECT_FALSE(rig.customer.chip.isVisible());
    EXPECT_FALSE(rig.customer.pointer.isVisible());
    ASSERT_NE(rig.customer.sheet, nullptr) << "the end notice shows once";
    EXPECT_EQ(rig.customer.sheet->title, "The connection was lost");
    // The same ended status comes again, as it would on every tick, and must not report the end a
    // second time.
    rig.to(over);
    EXPECT_EQ(rig.ended, 1);

    // Closing the end sheet: the next tick deletes it and, in phase 0 without keepRunning, the timer stops.
    rig.customer.startTimer(VeyraHelp::Customer::tickMs);
    rig.customer.sheet->secondButton.onClick(); // "Close" beside "Get a new code"
    EXPECT_FALSE(rig.customer.sheetWanted);
    rig.actions.status = {};
    // The sheet goes away on a later tick, not inside the click: deleting it there would destroy
    // the button whose handler is still running.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !rig.customer.isTimerRunning(); }, 5000));
    EXPECT_EQ(rig.customer.sheet, nullptr);
}

TEST(HelpCustomer, AHeldBackFileDialogAsksForConsentWhileLive)
{
    CustomerRig rig;
    rig.to(helpStatus(7, "Ana"));
    auto& guard = rig.guard;
    // Marks the file dialog request as coming from the helper's input. The guard then refuses it
    // and the controller puts the question on the sheet.
    guard.noteRemoteInput();
    EXPECT_FALSE(guard.mayOpenFileDialog());
    ASSERT_NE(rig.customer.sheet, nullptr);
    EXPECT_EQ(rig.customer.sheet->title, "Ana wants to open a file dialog");
    auto image = rig.customer.sheet->createComponentSnapshot(rig.main.getLocalBounds(), true, 1.0f);
    saveArtefact(image, "remotehelp/customer-consent");

    rig.customer.sheet->primaryButton.onClick();
    EXPECT_FALSE(rig.customer.consentPending);
    // Allowing clears the pending question at once but just asks for the sheet to close, so the
    // sheet outlives its own button's handler.
    EXPECT_TRUE(rig.customer.closeSheetRequested);
    EXPECT_TRUE(guard.mayOpenFileDialog()) << "allowed for a minute";
}

TEST(HelpCustomer, ARefusedActionShowsTheRemoteHelpNoticeAndTheHooksGoWithTheController)
{
    // Declared outside the block so that it outlives the rig; the checks after the block can then
    // see that the controller disarmed it and took its hooks out.
    RemoteGuard guard;
    {
        CustomerRig rig(guard);
        rig.to(helpStatus(7, "Ana"));
        EXPECT_TRUE(guard.blockUnderControl());
        ASSERT_TRUE(Alerts::waitForCount(1));
        EXPECT_EQ(Alerts::top()->getName(), "Remote Help");
        EXPECT_TRUE(Alerts::message(*Alerts::top())
                        .endsWith("Not available while Remote Help is on. End the session first."));
    }
    EXPECT_FALSE(guard.underControl);
    EXPECT_FALSE(guard.blockedHook);
    EXPECT_FALSE(guard.consentHook);
}

TEST(HelpCustomer, TheTimerPumpsOnlyWhileLive)
{
    CustomerRig rig;
    rig.customer.keepRunning = true;
    rig.actions.status = helpStatus(7, "Ana");
    rig.customer.startTimer(VeyraHelp::Customer::tickMs);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.liveTicks >= 3; }, 5000));
    rig.actions.status = helpStatus(9);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.ended == 1; }, 5000));
    // The end has been reported at this point, so the count must stand still although keepRunning
    // leaves the timer going.
    const int ticks = rig.liveTicks;
    pumpPostedMessages();
    EXPECT_EQ(rig.liveTicks, ticks);
    EXPECT_TRUE(rig.customer.isTimerRunning()) << "keepRunning holds the timer";
}
