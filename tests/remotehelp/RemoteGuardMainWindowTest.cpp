#include "mainwindow/AppSession.h"

#include "support/MainWindowRig.h"
#include "support/WizardDriving.h"

#include <gtest/gtest.h>

namespace
{
using WizardDriving::openFileDialog;

void closeFileDialogs()
{
    if (auto* box = openFileDialog())
        box->exitModalState(0);
    pumpMessagesUntil([] { return openFileDialog() == nullptr; }, 5000);
}

struct RemoteGuardMainWindow : testing::Test
{
    MainWindowRig rig;
    int refused = 0;
    int asked = 0;

    void SetUp() override
    {
        rig.main->getSession().remoteGuard().blockedHook = [this] { ++refused; };
        rig.main->getSession().remoteGuard().consentHook = [this] { ++asked; };
    }
    void TearDown() override { closeFileDialogs(); }
};
} // namespace

TEST_F(RemoteGuardMainWindow, QuitRestartImportAndAManualUpdateCheckAreRefusedUnderControl)
{
    auto& main = *rig.main;
    rig.main->getSession().remoteGuard().setUnderControl(true);
    main.setProjectChanged(true);

    main.requestQuit();
    main.requestRestart();
    main.importScenes();
    main.chooseSceneToImportFrom();
    main.checkForUpdates(true);
    EXPECT_EQ(refused, 5);
    pumpPostedMessages();
    EXPECT_EQ(Alerts::count(), 0) << "no unsaved-changes question, no import message";
    EXPECT_EQ(openFileDialog(), nullptr);

    // Once the session is over the same quit asks about the unsaved changes as always.
    rig.main->getSession().remoteGuard().setUnderControl(false);
    main.requestQuit();
    MainWindowRig::answer("Unsaved Changes", "Cancel");
    EXPECT_EQ(refused, 5);
}

TEST_F(RemoteGuardMainWindow, AFileDialogAfterARemoteClickWaitsForConsentOneTheCustomerOpensDoesNot)
{
    auto& main = *rig.main;
    auto& guard = rig.main->getSession().remoteGuard();
    guard.setUnderControl(true);

    // Under control but before any remote input: the customer's own Open opens at once.
    main.openFileDialog();
    ASSERT_TRUE(pumpMessagesUntil([] { return openFileDialog() != nullptr; }, 5000));
    EXPECT_EQ(asked, 0);
    closeFileDialogs();

    guard.noteRemoteInput();
    main.openFileDialog();
    main.saveFileAs();
    pumpPostedMessages();
    EXPECT_EQ(openFileDialog(), nullptr);
    EXPECT_EQ(asked, 2);

    // "Allow": the helper opens it again and now it shows.
    guard.allowFileDialogsFrom(juce::Time::getMillisecondCounter());
    main.openFileDialog();
    ASSERT_TRUE(pumpMessagesUntil([] { return openFileDialog() != nullptr; }, 5000));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(refused, 0);
}
