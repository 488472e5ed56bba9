#include "remotehelp/RemoteGuard.h"

#include <gtest/gtest.h>

TEST(RemoteGuard, StartsFreeAndSharesNothingWithAnotherGuard)
{
    RemoteGuard guard;
    EXPECT_FALSE(guard.underControl);
    EXPECT_FALSE(guard.remoteInputSeen);
    EXPECT_EQ(guard.consentUntilMs, 0u);
    EXPECT_FALSE(guard.blockedHook);
    EXPECT_FALSE(guard.consentHook);

    // Another session's helper controls that session's program only.
    RemoteGuard other;
    int refused = 0;
    other.blockedHook = [&] { ++refused; };
    other.setUnderControl(true);
    other.noteRemoteInputAt(5000);
    EXPECT_FALSE(guard.underControl);
    EXPECT_FALSE(guard.remoteInputSeen);
    EXPECT_TRUE(guard.mayOpenFileDialogAt(5001));
    EXPECT_FALSE(guard.blockUnderControl());
    EXPECT_TRUE(other.blockUnderControl());
    EXPECT_EQ(refused, 1);
}

TEST(RemoteGuard, HoldsBackOnlyDialogsWithinThreeSecondsOfARemoteInput)
{
    struct Case
    {
        const char* what;
        uint32_t inputAt; // 0: no remote input since control began
        uint32_t dialogAt;
        bool opens;
    };
    // The same rules just before the counter's wrap and across it.
    for (const uint32_t base : {1000u, 0xffffffffu - 1500u})
    {
        const Case cases[] = {
            {"no remote input yet", 0, base + 10, true},
            {"right after a remote click", base, base + 1, false},
            {"2999 ms after", base, base + 2999, false},
            {"3000 ms after", base, base + 3000, true},
            {"long after", base, base + 600000, true},
        };
        for (const auto& c : cases)
        {
            RemoteGuard guard;
            int asked = 0;
            guard.consentHook = [&] { ++asked; };
            guard.setUnderControl(true);
            if (c.inputAt != 0)
                guard.noteRemoteInputAt(c.inputAt);
            EXPECT_EQ(guard.mayOpenFileDialogAt(c.dialogAt), c.opens) << c.what << " at " << base;
            EXPECT_EQ(asked, c.opens ? 0 : 1) << c.what << ": the consent question comes with each refusal";
        }
    }
}

TEST(RemoteGuard, APermissionRunsSixtySecondsFromTheClickAndAlsoAcrossTheWrap)
{
    for (const uint32_t click : {5000u, 0xffffffffu - 20000u})
    {
        RemoteGuard guard;
        int asked = 0;
        guard.consentHook = [&] { ++asked; };
        guard.setUnderControl(true);
        guard.allowFileDialogsFrom(click);

        guard.noteRemoteInputAt(click + 59000);
        EXPECT_TRUE(guard.mayOpenFileDialogAt(click + 59999)) << click;
        guard.noteRemoteInputAt(click + 59999);
        EXPECT_FALSE(guard.mayOpenFileDialogAt(click + 60000)) << "afterwards remote dialogs ask again";
        EXPECT_EQ(asked, 1);
    }
}

TEST(RemoteGuard, SwitchingControlDropsThePermissionAndTheInputStampButARefreshKeepsThem)
{
    RemoteGuard guard;
    guard.setUnderControl(true);
    guard.noteRemoteInputAt(100);
    guard.allowFileDialogsFrom(100);

    guard.setUnderControl(true); // a refresh while still live
    EXPECT_TRUE(guard.remoteInputSeen);
    EXPECT_NE(guard.consentUntilMs, 0u);

    // Regression: a permission still running when a session ended carried over into the next one.
    guard.setUnderControl(false);
    guard.setUnderControl(true);
    EXPECT_FALSE(guard.remoteInputSeen);
    EXPECT_EQ(guard.consentUntilMs, 0u);
    guard.noteRemoteInputAt(200);
    EXPECT_FALSE(guard.mayOpenFileDialogAt(300));
}

TEST(RemoteGuard, RefusesGuardedActionsOnlyUnderControlAndEvenWithoutANotice)
{
    RemoteGuard guard;
    int told = 0;
    guard.blockedHook = [&] { ++told; };
    EXPECT_FALSE(guard.blockUnderControl());
    EXPECT_EQ(told, 0);

    guard.setUnderControl(true);
    EXPECT_TRUE(guard.blockUnderControl());
    EXPECT_EQ(told, 1);

    guard.blockedHook = nullptr;
    guard.consentHook = nullptr;
    EXPECT_TRUE(guard.blockUnderControl());
    guard.noteRemoteInput();
    EXPECT_FALSE(guard.mayOpenFileDialog())
        << "a dialog is held back even when nobody installed the question";
}
