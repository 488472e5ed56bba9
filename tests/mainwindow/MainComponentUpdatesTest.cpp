/*
 * Drives the update check of a real main window against a loopback HTTP server that plays both the
 * update server and the web site. A test puts a signed manifest, a web manifest or an error on the
 * server, starts a manual or automatic check, and pumps messages until a dialog, the notice or a
 * stored setting shows the result. The signed manifest is asked first, and the web manifest speaks
 * when the signed one is absent, but not when its signature is bad. Settings carry results from
 * one check to the next, so loops over cases clear or overwrite them before each round.
 */
#include "mainwindow/MainComponent.h"

#include "app/OtaFlow.h"
#include "app/UpdateCheck.h"
#include "mainwindow/AppSession.h"
#include "support/Alerts.h"
#include "support/ClosedPort.h"
#include "support/LoopbackHttpServer.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScopedEnvironment.h"
#include "support/SessionMain.h"
#include "support/TempFolder.h"
#include "support/TestSigner.h"
#include "support/UpdateDocuments.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
// Both manifests come from the one server, so the path alone tells in its request list which of
// the two was asked.
const std::string manifestPath = "/v1/tessaro-nomi/linux-x86_64/stable/latest.json";
const std::string webPath = "/vell/update";
const juce::String running = "2.5.4";

// Member order matters: the temporary folder exists before the environment variable that names it,
// and both exist before the constructor body builds the window, so the window's settings land in
// the folder. The server and the signer are also ready by then, as their address and public key go
// into the window's servers.
struct MainUpdates : testing::Test
{
    TempFolder home;
    ScopedEnvironment config{"XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8()};
    LoopbackHttpServer server;
    TestSigner signer;
    // Counts calls of the opener handed to the window's session, so a test sees that the download
    // page was asked for without a browser starting.
    int pagesOpened = 0;
    std::unique_ptr<MainComponent> main;

    MainUpdates()
    {
        X11Support::tolerateXErrors();
        main = std::make_unique<SessionMain>([this] { ++pagesOpened; });
        Ota::Settings servers;
        servers.updateServer = servers.webSite = server.base();
        // The signer's key is the one release key the window accepts, so a manifest from a second
        // TestSigner fails the check although it is well formed.
        servers.releaseKeys = {signer.publicKeyHex()};
        main->updates.setServers(servers);
    }

    ~MainUpdates() override
    {
        // This body runs before the members are destroyed, so the dialogs and then the window go
        // while the server, the environment and the folder are still there.
        Alerts::closeAll();
        main.reset();
    }

    juce::PropertiesFile& settings() { return *main->settingsFile(); }

    // Offers a release that can be found but not fetched: no file is put on the server under the
    // name, and the digest is filler of the right length, "ab" 32 times making 64 hex digits.
    void publishSigned(const juce::String& version)
    {
        const juce::String name = "Tessaro-" + version + ".zip";
        const auto payload =
            releasePayload(server.base(), version, name, juce::String::repeatedString("ab", 32), 4096);
        server.set(manifestPath, {200, signer.manifest(payload).toStdString(), {}, {}});
    }

    void publishWeb(int status, const juce::String& body)
    {
        server.set(webPath, {status, body.toStdString(), {}, {}});
    }

    juce::String noticeText() const { return main->updates.notice.getText(); }

    /** Runs a manual check and answers with the message of the dialog it ends in. */
    juce::String manualCheckMessage()
    {
        main->checkForUpdates(true);
        // Answering with a text instead of reading a dialog that never came lets the caller's
        // comparison fail with a readable message. The dialog found is left open, so a loop has to
        // close it before its next check.
        if (!Alerts::waitForCount(1))
            return "(no dialog)";
        return Alerts::message(*Alerts::top());
    }
};
} // namespace

TEST(UpdateCheckWebManifest, ReadsTheVersionOfThisPlatform)
{
    // A refused manifest must also leave the version empty, which is why both fields are compared.
    // Accepted versions keep a leading "v" and lose the spaces around them. A "platforms" object
    // that names just another platform refuses the manifest, while an empty one, or a "linux"
    // entry without a version, falls back to the top-level version; "linux" with 2.6.1 wins over a
    // top-level 2.6.0.
    struct Case
    {
        const char* json;
        bool ok;
        const char* version;
    } cases[] = {
        {R"({"version": "v2.6.0"})", true, "v2.6.0"},
        {R"({"version": "  2.6.0f "})", true, "2.6.0f"},
        {R"({"version": "2.6.0 beta"})", false, ""},
        {R"({"version": "v"})", false, ""},
        {R"({"version": "..."})", false, ""},
        {R"({"version": "123456789.123456789.1"})", false, ""},
        {R"({"version": "2.6.0", "platforms": {"windows": {"version": "2.7.0"}}})", false, ""},
        {R"({"version": "2.6.0", "platforms": {}})", true, "2.6.0"},
        {R"({"version": "2.6.0", "platforms": {"linux": {}}})", true, "2.6.0"},
        {R"({"version": "2.6.0", "platforms": {"linux": {"version": "2.6.1"}}})", true, "2.6.1"},
        {R"({"version": "2.6.0", "platforms": "linux"})", true, "2.6.0"},
        {R"(["2.6.0"])", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases)
    {
        const auto m = UpdateCheck::readManifest(c.json);
        EXPECT_EQ(m.ok, c.ok) << c.json;
        EXPECT_EQ(m.version, juce::String(c.version)) << c.json;
    }
    // The raw string stops inside the notes value, and the last piece closes the quote and the
    // object. Notes of 400 characters are cut to 300 and do not make the manifest invalid.
    const auto longNotes = UpdateCheck::readManifest(R"({"version": "2.6.0", "notes": ")" +
                                                     juce::String::repeatedString("n", 400) + "\"}");
    EXPECT_EQ(longNotes.notes.length(), 300);
}

TEST_F(MainUpdates, AutomaticCheckStaysOffTheNetworkWhenOffOrRecent)
{
    const auto now = juce::Time::currentTimeMillis();
    // The first case has a last check of 0, which would be due if automatic checks were on, so
    // only the switch holds it back. The other two are 3,600,000 ms, one hour, old: the version
    // found then is shown again if it is newer than the running 2.5.4, without asking the server.
    struct Case
    {
        const char* what;
        bool automatic;
        juce::int64 lastCheck;
        const char* found;
        bool noticeShown;
    } cases[] = {
        {"automatic checks off", false, 0, "", false},
        {"an hour ago, newer found", true, now - 3600000, "2.6.0", true},
        {"an hour ago, same found", true, now - 3600000, "2.5.4", false},
    };
    publishSigned("2.6.0");
    for (const auto& c : cases)
    {
        // The manual check at the end of the previous round stored its own results, which would
        // otherwise decide this round.
        settings().clear();
        settings().setValue("updateAuto", c.automatic);
        settings().setValue("updateLastCheck", juce::String(c.lastCheck));
        settings().setValue("updateFound", c.found);
        main->updates.notice.setVisible(false);
        // The server's request list grows over the whole test, so each round counts from here. One
        // more request after both checks means the automatic one sent none.
        const auto before = server.requests().size();

        main->checkForUpdates(false);
        EXPECT_EQ(main->updates.notice.isVisible(), c.noticeShown) << c.what;
        if (c.noticeShown)
            EXPECT_EQ(noticeText(), "Update available: 2.6.0  -  click to download") << c.what;

        // A manual check afterwards is the only request the server sees.
        EXPECT_TRUE(manualCheckMessage().startsWith("Version 2.6.0 is available.")) << c.what;
        Alerts::closeAll();
        EXPECT_EQ(server.requests().size(), before + 1) << c.what;
    }
}

TEST_F(MainUpdates, AutomaticCheckGoesOutWhenTheLastCheckIsNotRecent)
{
    // Four stored times that must not hold a check back: an hour in the future, as after the clock
    // was set back, zero, a text that is no number, and 90,000,000 ms ago, which is 25 hours.
    const auto now = juce::Time::currentTimeMillis();
    const juce::String lastChecks[] = {juce::String(now + 3600000), "0", "soon",
                                       juce::String(now - 90000000)};
    publishSigned("2.6.0");
    for (const auto& last : lastChecks)
    {
        // The automatic switch is not written here, so these checks also rely on its being on by
        // default.
        settings().setValue("updateLastCheck", last);
        settings().setValue("updateFound", "2.6.0");
        main->updates.notice.setVisible(false);
        const auto before = server.requests().size();

        main->checkForUpdates(false);
        ASSERT_TRUE(server.waitForRequests(before + 1)) << last;
        // The request reaching the server does not mean its answer has been handled, so the notice
        // is waited for before dialogs and settings are looked at.
        ASSERT_TRUE(pumpMessagesUntil([&] { return main->updates.notice.isVisible(); }, 10000)) << last;
        EXPECT_EQ(Alerts::count(), 0) << last << ": an automatic check offers nothing";
        EXPECT_EQ(settings().getValue("updateFound"), "2.6.0");
        EXPECT_GE(settings().getValue("updateLastCheck").getLargeIntValue(), now) << last;
    }
}

TEST_F(MainUpdates, ManualCheckFallsBackToTheWebManifest)
{
    // A 404 means no signed manifest is published, which is the case where the web manifest may
    // answer.
    server.set(manifestPath, {404, "", {}, {}});
    struct Case
    {
        const char* what;
        int status;
        juce::String body;
        juce::String message;
        // Whether the check stores a found version. An answer with the running version counts as a
        // result and is stored too; an empty body or a 404 stores nothing.
        bool stored;
    } cases[] = {
        {"newer", 200, R"({"version": "v2.6.1", "notes": "New pads."})",
         "Version v2.6.1 is available (you have 2.5.4).\n\nNew pads.", true},
        {"same", 200, R"({"version": "2.5.4"})", "You are using the latest version (2.5.4).", true},
        {"empty body", 200, "", "No update information is published yet. Please try again later.", false},
        {"not found", 404, "{}", "No update information is published yet. Please try again later.", false},
    };
    for (const auto& c : cases)
    {
        settings().clear();
        publishWeb(c.status, c.body);
        EXPECT_EQ(manualCheckMessage(), c.message) << c.what;
        EXPECT_EQ(settings().containsKey("updateFound"), c.stored) << c.what;
        Alerts::closeAll();
    }
    const auto requests = server.requests();
    // Four cases give four requests for the web manifest, so each manual check fell back exactly
    // once.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), webPath), (long) std::size(cases));
}

// Regression: a signed manifest with a bad signature fell back to the unsigned web manifest, so whoever
// could change the signed document could still make the program announce a release.
TEST_F(MainUpdates, ABadSignatureNeverFallsBackToTheWebManifest)
{
    const auto payload = releasePayload(server.base(), "2.6.0", "Tessaro-2.6.0.zip",
                                        juce::String::repeatedString("ab", 32), 4096);
    // Signs with a key of its own, which is not among the window's release keys.
    const TestSigner stranger;
    struct Case
    {
        const char* what;
        juce::String document;
    } cases[] = {
        {"signed by another key", stranger.manifest(payload)},
        {"changed after signing", signer.manifest(payload).replace("2.6.0", "2.9.0")},
        {"no signature", juce::JSON::toString(juce::JSON::parse(signer.manifest(payload)))
                             .replace("\"signature\"", "\"unsigned\"")},
    };
    // Newer than the running version, so a fallback would show up as an offer of 2.7.0 instead of
    // the error text.
    publishWeb(200, R"({"version": "2.7.0"})");
    for (const auto& c : cases)
    {
        settings().clear();
        // Puts up a notice from an earlier find, so that the failed check has something to take
        // away.
        main->showUpdateNotice("2.6.5");
        server.set(manifestPath, {200, c.document.toStdString(), {}, {}});
        EXPECT_EQ(manualCheckMessage(),
                  "Could not check for updates. Check your internet connection and try again.")
            << c.what;
        EXPECT_FALSE(main->updates.notice.isVisible()) << c.what;
        EXPECT_EQ(main->updates.foundVersion(), "") << c.what;
        EXPECT_FALSE(settings().containsKey("updateFound")) << c.what;
        Alerts::closeAll();

        // An automatic check hides the notice and says nothing.
        main->showUpdateNotice("2.6.5");
        main->checkForUpdates(false);
        ASSERT_TRUE(pumpMessagesUntil([&] { return !main->updates.notice.isVisible(); }, 10000)) << c.what;
        EXPECT_EQ(Alerts::count(), 0) << c.what;
    }
    // The signed manifest was asked every time and the web manifest never.
    const auto requests = server.requests();
    // Each of the three cases makes one manual and one automatic check, so six requests are
    // expected.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), manifestPath), 2 * (long) std::size(cases));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), webPath), 0);

    // A signed manifest that says nothing newer still lets the web manifest speak.
    server.set(manifestPath, {404, "", {}, {}});
    EXPECT_EQ(manualCheckMessage(), "Version 2.7.0 is available (you have 2.5.4).");
}

TEST_F(MainUpdates, NewerWebReleaseOffersTheDownloadPage)
{
    server.set(manifestPath, {404, "", {}, {}});
    publishWeb(200, R"({"version": "2.7.0"})");
    main->checkForUpdates(true);
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* box = Alerts::top();
    EXPECT_EQ(box->getName(), "Software Update");
    EXPECT_EQ(Alerts::buttons(*box).size(), 2);
    EXPECT_EQ(noticeText(), "Update available: 2.7.0  -  click to download");
    ASSERT_TRUE(Alerts::press(*box, "Download"));
    // The opener is reached through the message loop, so the count is waited for rather than read
    // right after the press.
    EXPECT_TRUE(pumpMessagesUntil([&] { return pagesOpened == 1; }));

    // A later answer that nothing is newer takes the notice away.
    publishWeb(200, R"({"version": "2.5.4"})");
    main->checkForUpdates(true);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_FALSE(main->updates.notice.isVisible());
    EXPECT_EQ(main->updates.foundVersion(), "");
}

TEST_F(MainUpdates, ManualCheckWithNoServerSaysSo)
{
    // Both addresses lead to a port where nobody listens, so neither manifest gives an answer. The
    // message then speaks of the connection, unlike the one for a server that answers but has
    // nothing published.
    const ClosedPort closed;
    Ota::Settings offline;
    offline.updateServer = offline.webSite = "http://127.0.0.1:" + juce::String(closed.port);
    main->updates.setServers(offline);
    EXPECT_EQ(manualCheckMessage(),
              "Could not check for updates. Check your internet connection and try again.");
    // A check that failed is not recorded as a last check, so it cannot hold back the next
    // automatic one as a recent check would.
    EXPECT_FALSE(settings().containsKey("updateLastCheck"));
}

TEST_F(MainUpdates, SkippedVersionStaysQuietUntilAskedForByHand)
{
    main->showUpdateNotice("2.6.0");
    // Result 2 skips the version in the notice: it is stored as skipped, the notice goes and the
    // found version is forgotten.
    main->handleUpdateNoticeMenuResult(2);
    EXPECT_FALSE(main->updates.notice.isVisible());
    EXPECT_EQ(settings().getValue("updateSkipped"), "2.6.0");
    EXPECT_EQ(main->updates.foundVersion(), "");

    publishSigned("2.6.0");
    main->checkForUpdates(false);
    ASSERT_TRUE(server.waitForRequests(1));
    // Nothing appears on screen for a skipped version, so the stored result is the sign that the
    // answer was handled. Looking at the notice earlier would pass before the check had finished.
    ASSERT_TRUE(pumpMessagesUntil([&] { return settings().getValue("updateFound") == "2.6.0"; }, 10000));
    EXPECT_FALSE(main->updates.notice.isVisible()) << "found again, but skipped";

    EXPECT_TRUE(manualCheckMessage().startsWith("Version 2.6.0 is available."));
    // Asking by hand lifts the skip, so the notice comes back along with the dialog.
    EXPECT_FALSE(settings().containsKey("updateSkipped"));
    EXPECT_TRUE(main->updates.notice.isVisible());
}

TEST_F(MainUpdates, NoticeClicksUnderRemoteControl)
{
    publishSigned("2.6.0");
    main->showUpdateNotice("2.6.0");
    main->getSession().remoteGuard().setUnderControl(true);
    int blocked = 0;
    main->getSession().remoteGuard().blockedHook = [&] { ++blocked; };

    main->updates.notice.mouseDown(mouseEventOn(main->updates.notice, {5, 5}));
    main->checkForUpdates(true);
    // One call for the left click and the manual check together: the click on the notice is
    // dropped without a word.
    EXPECT_EQ(blocked, 1) << "a manual check tells why it does nothing";
    main->updates.notice.mouseDown(
        mouseEventOn(main->updates.notice, {5, 5}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(pumpMessagesUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }))
        << "the right-button menu still opens";
    // The menu is modal, so it has to be gone before the next click on the notice is tried.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([]
                      { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });

    // Released from remote control, the same click checks the signed manifest and offers its release;
    // only that request has reached the server.
    main->getSession().remoteGuard().setUnderControl(false);
    main->updates.notice.mouseDown(mouseEventOn(main->updates.notice, {5, 5}));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(
        Alerts::message(*Alerts::top()).startsWith("Version 2.6.0 is available. You have version 2.5.4."));
    // Comparing the whole list also proves that the click and the manual check made under remote
    // control sent nothing.
    EXPECT_EQ(server.requests(), std::vector<std::string>{manifestPath});
}

TEST_F(MainUpdates, StartUpdateWithoutASignedReleaseOpensTheDownloadPage)
{
    // The server answers, but the empty object holds no signed release, so the update goes to the
    // download page without a dialog.
    server.set(manifestPath, {200, "{}", {}, {}});
    main->startUpdate();
    EXPECT_TRUE(pumpMessagesUntil([&] { return pagesOpened == 1; }, 10000));
    EXPECT_EQ(Alerts::count(), 0);
}

// Guards against one opener of the download page for the whole program: the window that set it last
// opened the page for every other window.
TEST_F(MainUpdates, EachWindowOpensTheDownloadPageThroughItsOwnSessionsOpener)
{
    // Declared before the window whose opener refers to it, so it outlives that window.
    int otherPagesOpened = 0;
    auto other = std::make_unique<SessionMain>([&] { ++otherPagesOpened; });
    server.set(manifestPath, {200, "{}", {}, {}});
    other->startUpdate();
    EXPECT_TRUE(pumpMessagesUntil([&] { return otherPagesOpened == 1; }, 10000));
    main->startUpdate();
    EXPECT_TRUE(pumpMessagesUntil([&] { return pagesOpened == 1; }, 10000));
    // Read again after the first window's turn: its update must not have reached the second
    // window's opener, which was set up later.
    EXPECT_EQ(otherPagesOpened, 1);
    EXPECT_EQ(pagesOpened, 1);
}

TEST_F(MainUpdates, FlowStatusShowsInTheNoticeAndGivesWayToTheFoundVersion)
{
    main->showUpdateNotice("2.6.0");
    auto& flow = main->otaFlow();
    EXPECT_EQ(&flow, &main->otaFlow()) << "one flow";

    // A download of a file the server does not have ends in an error, which clears the flow's status.
    Ota::Release r;
    r.ok = true;
    r.version = "2.6.0";
    r.fileName = "Tessaro-2.6.0.zip";
    // No answer is set for this path, so the download fails after the offer has been accepted.
    r.url = server.base() + "/missing.zip";
    r.size = 10;
    r.sha256 = juce::String::repeatedString("0", 64);
    flow.offer(r);
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Download and Install"));
    // The file is missing: the error clears the status, which brings back the found version.
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "The update server could not be reached.");
    EXPECT_EQ(noticeText(), "Update available: 2.6.0  -  click to download");
    EXPECT_TRUE(main->updates.notice.isVisible());
}

TEST_F(MainUpdates, SetupMenuItemsCheckAndToggleTheAutomaticCheck)
{
    const auto texts = MenuItems::topLevelTexts(main->setupMenu());
    // The index is -1 if the item is missing, so it is asserted before the neighbours are read
    // relative to it.
    const int check = texts.indexOf("Check for Updates");
    ASSERT_GE(check, 0) << texts.joinIntoString("|");
    EXPECT_EQ(texts[check + 1], "Check for updates automatically");
    EXPECT_EQ(texts[check + 2], "Make karaoke lyrics") << "the update checks stand before the lyrics";
    // Builds the menu anew on each call, so the tick shows the setting as it is now and not as it
    // was before the toggle.
    const auto automatic = [&] { return MenuItems::find(main->setupMenu(), MainComponent::autoUpdateItem); };
    ASSERT_TRUE(automatic().has_value());
    EXPECT_TRUE(automatic()->isTicked) << "on by default";

    main->handleSetupMenuResult(MainComponent::autoUpdateItem);
    // With true as the default, false can only come from a stored value.
    EXPECT_FALSE(settings().getBoolValue("updateAuto", true));
    // A second PropertiesFile reads the same file from disk, so the key is found only if the
    // toggle wrote it out and did not just change it in memory.
    EXPECT_TRUE(juce::PropertiesFile(settings().getFile(), {}).containsKey("updateAuto")) << "saved";
    EXPECT_FALSE(automatic()->isTicked);
}
