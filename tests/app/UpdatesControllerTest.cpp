#include <gtest/gtest.h>

#include "app/ControlGuard.h"
#include "app/Ota.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "app/UpdatesController.h"
#include "support/Alerts.h"
#include "support/DialogFrameParts.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/TempFolder.h"
#include "support/X11Support.h"

namespace
{
/** The least a window gives the update checks: a component for their dialogs, a settings file that may be
    missing, a remote-control switch, and a count of the refusals and the download pages opened. */
struct FrameOnly : ControlGuard, DialogFrameParts
{
    FrameOnly() { folder.file("plain.txt").replaceWithText("not a folder"); }
    bool underRemoteControl() const override { return controlled; }
    bool refuseUnderRemoteControl() override
    {
        refusals += controlled ? 1 : 0;
        return controlled;
    }
    /** A controller with this frame's parts; without settings its file's folder cannot be made. */
    UpdatesController controller()
    {
        return UpdatesController(content, withSettings ? present : missing, *this, [this] { ++pagesOpened; });
    }
    /** The settings the controller reads and writes. */
    juce::PropertiesFile& stored() { return *present.get(); }

    bool withSettings = true, controlled = false;
    int refusals = 0, pagesOpened = 0;
    SettingsFile present{folder.file("mixer.settings"), juce::PropertiesFile::Options{}};
    SettingsFile missing{folder.file("plain.txt").getChildFile("mixer.settings"),
                         juce::PropertiesFile::Options{}};
};

/** An update server that has published nothing: every address answers 404. */
struct EmptyServer
{
    /** The settings of a window whose checks go to this server. */
    Ota::Settings servers() const
    {
        Ota::Settings s;
        s.updateServer = s.webSite = server.base();
        return s;
    }
    LoopbackHttpServer server;
};

bool ticked(juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isTicked;
    ADD_FAILURE() << "no item " << id;
    return false;
}
} // namespace

TEST(UpdatesController, AManualCheckUnderRemoteControlIsRefusedWithoutGoingToTheServer)
{
    EmptyServer published;
    FrameOnly frame;
    auto updates = frame.controller();
    updates.setServers(published.servers());

    frame.controlled = true;
    updates.checkForUpdates(true);
    EXPECT_EQ(frame.refusals, 1);
    // A refused check has started nothing: the next one, allowed, is the only one the server hears.
    frame.controlled = false;
    updates.checkForUpdates(true);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "No update information is published yet. Please try again later.");
    EXPECT_EQ(published.server.requests().size(), 2u) << "the signed manifest, then the web manifest";
    EXPECT_EQ(frame.refusals, 1);
    EXPECT_EQ(frame.pagesOpened, 0);
}

TEST(UpdatesController, EachWindowsChecksAskOnlyTheServersItWasGiven)
{
    EmptyServer firstServer, secondServer;
    FrameOnly firstFrame, secondFrame, thirdFrame;
    auto first = firstFrame.controller(), second = secondFrame.controller(),
         nowhere = thirdFrame.controller();
    first.setServers(firstServer.servers());
    second.setServers(secondServer.servers());

    first.checkForUpdates(true);
    ASSERT_TRUE(Alerts::waitForCount(1));
    Alerts::closeAll();
    EXPECT_EQ(firstServer.server.requests().size(), 2u) << "the signed manifest, then the web manifest";
    EXPECT_TRUE(secondServer.server.requests().empty()) << "the other window's server";

    // A window nobody gave servers asks none and says the check could not be made.
    nowhere.checkForUpdates(true);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "Could not check for updates. Check your internet connection and try again.");
    Alerts::closeAll();
    EXPECT_EQ(firstServer.server.requests().size(), 2u);
    EXPECT_TRUE(secondServer.server.requests().empty());
    EXPECT_EQ(thirdFrame.pagesOpened, 0);

    second.startUpdate();
    ASSERT_TRUE(pumpMessagesUntil([&] { return secondFrame.pagesOpened == 1; }, 10000))
        << "no signed release on its server: the download page";
    EXPECT_EQ(secondServer.server.requests().size(), 1u);
    EXPECT_EQ(firstServer.server.requests().size(), 2u);

    // The first window asks again after the others made their flows: still its own server.
    first.startUpdate();
    ASSERT_TRUE(pumpMessagesUntil([&] { return firstFrame.pagesOpened == 1; }, 10000));
    EXPECT_EQ(firstServer.server.requests().size(), 3u);
    EXPECT_EQ(secondServer.server.requests().size(), 1u);
}

TEST(UpdatesController, TheNoticeShowsAFoundVersionUntilItIsSkippedAndItsMenuObeysTheRemoteGuard)
{
    EmptyServer published;
    FrameOnly frame;
    auto updates = frame.controller();
    updates.setServers(published.servers());
    updates.setupNotice();

    updates.showUpdateNotice("2.6.0");
    EXPECT_TRUE(updates.notice.isVisible());
    EXPECT_EQ(updates.notice.getText(), "Update available: 2.6.0  -  click to download");
    EXPECT_EQ(updates.foundVersion(), "2.6.0");

    // Dismissed, and "Download" under remote control: nothing changes and nothing is asked.
    frame.controlled = true;
    for (int result : {0, 1})
        updates.handleUpdateNoticeMenuResult(result);
    updates.notice.mouseDown(mouseEventOn(updates.notice, {5, 5}));
    EXPECT_TRUE(updates.notice.isVisible());
    EXPECT_EQ(updates.foundVersion(), "2.6.0");

    updates.handleUpdateNoticeMenuResult(2);
    EXPECT_FALSE(updates.notice.isVisible());
    EXPECT_EQ(updates.foundVersion(), "");
    EXPECT_EQ(frame.stored().getValue("updateSkipped"), "2.6.0");
    updates.showUpdateNotice("2.6.0");
    EXPECT_FALSE(updates.notice.isVisible()) << "skipped";
    updates.showUpdateNotice("2.6.1");
    EXPECT_TRUE(updates.notice.isVisible());
    EXPECT_EQ(updates.foundVersion(), "2.6.1");

    EXPECT_TRUE(published.server.requests().empty());
    EXPECT_EQ(frame.pagesOpened, 0);
    EXPECT_EQ(Alerts::count(), 0);
}

TEST(UpdatesController, TheSetupMenusAutomaticCheckFollowsTheSettingAndIsTickedWithoutASettingsFile)
{
    struct Case
    {
        const char* what;
        bool withSettings;
        const char* stored;
        bool tickedBefore, tickedAfter;
    } cases[] = {
        {"never set", true, nullptr, true, false},
        {"switched off", true, "0", false, true},
        {"no settings file", false, nullptr, true, true},
    };
    for (const auto& c : cases)
    {
        FrameOnly frame;
        frame.withSettings = c.withSettings;
        if (c.stored != nullptr)
            frame.stored().setValue("updateAuto", c.stored);
        auto updates = frame.controller();

        juce::PopupMenu before;
        updates.addSetupMenuItems(before);
        EXPECT_EQ(ticked(before, UpdatesController::autoUpdateItem), c.tickedBefore) << c.what;
        EXPECT_TRUE(updates.handleSetupMenuItem(UpdatesController::autoUpdateItem)) << c.what;
        juce::PopupMenu after;
        updates.addSetupMenuItems(after);
        EXPECT_EQ(ticked(after, UpdatesController::autoUpdateItem), c.tickedAfter) << c.what;
        EXPECT_FALSE(updates.handleSetupMenuItem(UpdatesController::autoUpdateItem - 2)) << c.what;
        if (c.withSettings)
        {
            // Written through to the file at once.
            juce::PropertiesFile reread(frame.stored().getFile(), juce::PropertiesFile::Options{});
            EXPECT_EQ(reread.getBoolValue("updateAuto", true), c.tickedAfter) << c.what;
        }
    }
}
