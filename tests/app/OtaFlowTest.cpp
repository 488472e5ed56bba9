/*
 * Drives the update flow from check to kept file against a loopback HTTP server, with manifests
 * signed by a test key. A test sets the server's answer, offers a release, presses the dialog's
 * button and reads the alert that follows, while the status hook collects the texts in between.
 * Nothing moves unless messages are pumped, which the waiting helpers do. Downloads land under a
 * temporary folder that stands in for the user's configuration folder, so tests can plant files
 * there beforehand and inspect them afterwards.
 */
#include "app/OtaFlow.h"

#include "app/OtaInstall.h"
#include "app/TessaroLookAndFeel.h"
#include "support/Alerts.h"
#include "support/ClosedPort.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/TestSigner.h"
#include "support/UpdateDocuments.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <condition_variable>
#include <mutex>

namespace
{
const std::string manifestPath = "/v1/tessaro-nomi/linux-x86_64/stable/latest.json";
const juce::String fileName = "Tessaro-2.6.0.zip";
const std::string filePath = "/v1/files/tessaro-nomi/linux-x86_64/2.6.0/Tessaro-2.6.0.zip";

// The same seed gives the same bytes, so a failure can be repeated; another seed gives other
// content of the same length.
std::string noise(size_t size, int seed)
{
    juce::Random random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = (char) random.nextInt(256);
    return bytes;
}

juce::String sha256Of(const std::string& bytes)
{
    return juce::SHA256(bytes.data(), bytes.size()).toHexString();
}

/** Holds a response on the server's thread until released. */
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are guarded by mutex: the server's thread sets reached and waits for open, the
    // test's thread does the opposite.
    bool reached = false, open = false;

    // The returned function captures this, so the gate has to outlive any response that may still
    // call it.
    std::function<void()> hold()
    {
        return [this]
        {
            std::unique_lock lock(mutex);
            reached = true;
            changed.notify_all();
            // The wait gives up the lock, which lets waitReached() read the flag meanwhile. The
            // limit of 30 seconds frees the server's thread when a test fails before it calls
            // release().
            changed.wait_for(lock, std::chrono::seconds(30), [this] { return open; });
        };
    }
    /** Delivers messages (the answer to a dialog starts the download) until the server holds. */
    bool waitReached()
    {
        return pumpMessagesUntil(
            [this]
            {
                // Locked for the read alone, so that the server's thread can set the flag between
                // two polls.
                std::lock_guard lock(mutex);
                return reached;
            },
            15000);
    }
    void release()
    {
        std::lock_guard lock(mutex);
        // Stays true, so a response that arrives after the release passes without waiting.
        open = true;
        changed.notify_all();
    }
};

// The order of the members matters: config needs the path of home, and the hooks of flow use
// statuses and remote. Being declared last, flow is built after them and would also be destroyed
// before them.
struct OtaFlowFixture : testing::Test
{
    TempFolder home;
    ScopedEnvironment config{"XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8()};
    TessaroLookAndFeel lf;
    LoopbackHttpServer server;
    TestSigner signer;
    std::string body = noise(300000, 7);
    juce::StringArray statuses;
    // Read through the hook whenever the flow asks, so a test can change it after the flow has
    // been built.
    bool remote = false;
    std::unique_ptr<OtaFlow> flow;

    OtaFlowFixture()
    {
        X11Support::tolerateXErrors();
        juce::LookAndFeel::setDefaultLookAndFeel(&lf);
        makeFlow(server.base());
    }

    /** A flow of the test's signer whose checks go to the server. */
    void makeFlow(const juce::String& updateServer)
    {
        Ota::Settings servers;
        servers.updateServer = updateServer;
        servers.releaseKeys = {signer.publicKeyHex()};
        OtaFlow::Hooks hooks;
        hooks.onStatus = [this](const juce::String& text) { statuses.add(text); };
        hooks.isRemoteControlled = [this] { return remote; };
        // When a test calls this again, the new flow is built before the old one is destroyed, so
        // both exist for a moment.
        flow = std::make_unique<OtaFlow>(std::move(hooks), servers);
    }

    ~OtaFlowFixture() override
    {
        // Dialogs are closed while the flow that opened them still exists, and the flow ends
        // before the look and feel is taken back and the server member is destroyed.
        Alerts::closeAll();
        flow.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Builds by hand what a passed check would hand over, so the download tests need no manifest
    // on the server. Size and digest are parameters because the flow judges the file by them.
    Ota::Release release(juce::int64 size, const juce::String& sha) const
    {
        Ota::Release r;
        r.ok = true;
        r.version = "2.6.0";
        r.fileName = fileName;
        r.url = server.base() + juce::String(filePath);
        r.size = size;
        r.sha256 = sha;
        return r;
    }
    Ota::Release goodRelease() const { return release((juce::int64) body.size(), sha256Of(body)); }

    juce::File updates() const { return home.folder.getChildFile("Tessaro/Updates/Nomi"); }
    // The version is put before the announced name, giving "2.6.0-Tessaro-2.6.0.zip"; the
    // unfinished download has the same name with ".part" added.
    juce::File target() const { return updates().getChildFile("2.6.0-" + fileName); }
    juce::File part() const { return updates().getChildFile("2.6.0-" + fileName + ".part"); }

    // The signer is a parameter so that a stranger can sign the very same payload, leaving the
    // signature as the one difference.
    juce::String manifest(const TestSigner& by, const juce::String& version = "2.6.0") const
    {
        return by.manifest(
            releasePayload(server.base(), version, fileName, sha256Of(body), (juce::int64) body.size()));
    }

    // An empty result means that no answer came within 15 seconds, which differs from an answer
    // whose ok is false.
    std::optional<Ota::Release> checked()
    {
        std::optional<Ota::Release> result;
        flow->check([&](Ota::Release r) { result = r; });
        pumpMessagesUntil([&] { return result.has_value(); }, 15000);
        return result;
    }

    // Counts exact matches of the file's path, so requests for the manifest do not add to it.
    size_t fileRequests() const
    {
        const auto all = server.requests();
        return (size_t) std::count(all.begin(), all.end(), filePath);
    }

    /** Offers the release and answers the offer with "Download and Install". */
    void offerAndAccept(const Ota::Release& r)
    {
        // A failed ASSERT leaves this helper, not the test that called it; the test then fails at
        // its next alert check.
        flow->offer(r);
        ASSERT_TRUE(Alerts::waitForCount(1));
        ASSERT_TRUE(Alerts::press(*Alerts::top(), "Download and Install"));
    }

    /** The text of the next alert, which is then dismissed. */
    juce::String nextAlert()
    {
        // A text that no expectation matches makes the comparison fail readably, instead of
        // reading an alert that is not there.
        if (!Alerts::waitForCount(1))
            return "(no alert)";
        // Read before closing, because closeAll() takes the box away.
        auto text = Alerts::message(*Alerts::top());
        Alerts::closeAll();
        return text;
    }
};
} // namespace

TEST(OtaFlowProgress, PostsOncePerFivePercentStep)
{
    // The object remembers the step it posted last: 3 and 4 fall in the step of 0, 5 opens the
    // next one, 9 still belongs to it and 10 does not. From 10 to 99 steps are skipped, yet there
    // is one post.
    OtaFlow::Progress progress;
    const std::pair<int, bool> steps[] = {{0, true},  {3, false}, {4, false}, {5, true},
                                          {9, false}, {10, true}, {99, true}, {100, true}};
    for (auto [percent, posted] : steps)
        EXPECT_EQ(progress.step(percent), posted) << percent;
}

TEST_F(OtaFlowFixture, CheckReadsTheSignedManifestOfTheServer)
{
    // The error text separates two kinds of failure. A 404 counts as nothing fetched and leaves it
    // empty, even though its body is a valid manifest, while an empty body with status 200 was
    // fetched and is rejected as unsigned.
    struct Case
    {
        const char* what;
        int status;
        juce::String body;
        bool ok;
        const char* error;
    } cases[] = {
        {"signed release", 200, manifest(signer), true, ""},
        {"signed release, status 404", 404, manifest(signer), false, ""},
        {"signed by a stranger", 200, manifest(TestSigner()), false, "not signed by the release key"},
        {"not newer", 200, manifest(signer, "2.5.4"), false, "not newer"},
        {"empty body", 200, "", false, "not signed by the release key"},
    };
    for (const auto& c : cases)
    {
        server.set(manifestPath, {c.status, c.body.toStdString(), {}, {}});
        const auto r = checked();
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(r->ok, c.ok) << c.what;
        EXPECT_EQ(r->error, c.error) << c.what;
        if (c.ok)
            EXPECT_EQ(r->url, server.base() + juce::String(filePath));
    }
    // One request per check: neither a rejection nor a 404 is followed by a retry.
    EXPECT_EQ(server.requests().size(), std::size(cases));

    const ClosedPort closed;
    makeFlow("http://127.0.0.1:" + juce::String(closed.port));
    const auto offline = checked();
    ASSERT_TRUE(offline.has_value());
    EXPECT_FALSE(offline->ok);
    EXPECT_EQ(offline->error, "") << "nothing fetched is no rejection";
    EXPECT_EQ(Alerts::count(), 0) << "a check shows nothing";
}

TEST_F(OtaFlowFixture, DownloadsVerifiesAndKeepsTheAnnouncedFile)
{
    server.set(filePath, {200, body, {}, {}});
    auto r = goodRelease();
    // Both fields are optional in the offer, and each adds a paragraph of its own to the text
    // expected below.
    r.required = true;
    r.notes = "Faster meters.";

    flow->offer(r);
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* offerBox = Alerts::top();
    EXPECT_EQ(offerBox->getName(), "Software Update");
    // The body's 300000 bytes divided by 1024 are 292.97, shown as 293.0 KB.
    EXPECT_EQ(Alerts::message(*offerBox), "Version 2.6.0 is available. You have version 2.5.4. 293.0 KB."
                                          "\n\nThis update is required.\n\nFaster meters.");
    EXPECT_TRUE(Alerts::buttons(*offerBox).contains("Cancel"));
    ASSERT_TRUE(Alerts::press(*offerBox, "Download and Install"));

    const auto kept = nextAlert();
    EXPECT_EQ(kept,
              "Version 2.6.0 was downloaded and verified. It is kept in:\n" + target().getFullPathName());

    // Also keeps the two indices counted from the end within the list.
    ASSERT_GE(statuses.size(), 3);
    EXPECT_EQ(statuses[statuses.size() - 1], "Update ready: version 2.6.0");
    EXPECT_EQ(statuses[statuses.size() - 2], "Downloading update 100 %");
    // A fast download may skip steps, so the step number just has to rise: 35 % is step 7 and 100
    // % is step 20, while 35 % followed by 38 % would give 7 twice and fail. Starting at -1 lets 0
    // % pass. The last entry is left out because it is the ready text.
    int lastStep = -1;
    for (int i = 0; i < statuses.size() - 1; ++i)
    {
        ASSERT_TRUE(statuses[i].startsWith("Downloading update ") && statuses[i].endsWith(" %"))
            << statuses[i];
        const int percent = statuses[i].fromFirstOccurrenceOf("update ", false, false).getIntValue();
        EXPECT_GT(percent / 5, lastStep) << "one status per 5 % step";
        lastStep = percent / 5;
    }

    juce::MemoryBlock written;
    ASSERT_TRUE(target().loadFileAsData(written));
    // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes.
    EXPECT_TRUE(std::string((const char*) written.getData(), written.getSize()) == body);
    EXPECT_FALSE(part().exists());
    EXPECT_EQ(flow->pendingRelease().sha256, r.sha256);
    EXPECT_EQ(flow->pendingRelease().size, r.size);
    EXPECT_FALSE(flow->pendingInstall().installAtQuit) << "nothing is scheduled to run";
    EXPECT_EQ(updates().getFileName(), "Nomi");
}

TEST_F(OtaFlowFixture, RefusesAFileThatIsNotTheAnnouncedOne)
{
    const juce::String notAnnounced = "The downloaded file is not the announced one.";
    // Each case breaks one thing about the answer while the announced release stays correct. The
    // byte too many is the one case that leaves the ".part" file behind; none leaves a file under
    // the final name.
    struct Case
    {
        const char* what;
        int status;
        std::string served;
        Ota::Release release;
        juce::String error;
        bool partKept;
    } cases[] = {
        {"one byte more", 200, body + "x", goodRelease(), notAnnounced, true},
        {"cut short", 200, body.substr(0, body.size() - 1), goodRelease(), notAnnounced, false},
        {"other content", 200, noise(body.size(), 8), goodRelease(), notAnnounced, false},
        {"file missing", 404, "gone", goodRelease(), "The update server could not be reached.", false},
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so that the last status read below belongs to this download.
        statuses.clear();
        server.set(filePath, {c.status, c.served, {}, {}});
        offerAndAccept(c.release);
        EXPECT_EQ(nextAlert(), c.error) << c.what;
        ASSERT_FALSE(statuses.isEmpty()) << c.what;
        EXPECT_EQ(statuses[statuses.size() - 1], "") << c.what << ": the status is cleared";
        EXPECT_EQ(part().existsAsFile(), c.partKept) << c.what;
        EXPECT_FALSE(target().exists()) << c.what;
        // An empty version means that no release was recorded as verified.
        EXPECT_EQ(flow->pendingRelease().version, "") << c.what;
    }

    // The next attempt starts from a fresh ".part" and succeeds.
    server.set(filePath, {200, body, {}, {}});
    // Had the download been appended to this text, size and digest would no longer match and the
    // alert would be the refusal.
    part().replaceWithText("left from before");
    offerAndAccept(goodRelease());
    EXPECT_TRUE(nextAlert().startsWith("Version 2.6.0 was downloaded and verified."));
    EXPECT_FALSE(part().exists());
    EXPECT_EQ(target().getSize(), (juce::int64) body.size());
}

TEST_F(OtaFlowFixture, AVerifiedFileAlreadyKeptIsNotDownloadedAgain)
{
    ASSERT_TRUE(updates().createDirectory());
    // The kept file has the announced size and digest, so accepting the offer leads straight to
    // the ready status, with no progress texts and no request.
    ASSERT_TRUE(target().replaceWithData(body.data(), body.size()));
    offerAndAccept(goodRelease());
    EXPECT_TRUE(nextAlert().endsWith(target().getFullPathName()));
    EXPECT_EQ(statuses, juce::StringArray("Update ready: version 2.6.0"));
    EXPECT_EQ(fileRequests(), 0u);
}

TEST_F(OtaFlowFixture, PlantedLinksAreNeitherTrustedNorWrittenThrough)
{
    server.set(filePath, {200, body, {}, {}});
    ASSERT_TRUE(updates().createDirectory());
    // A correct file behind a link under the final name is not taken as verified...
    const auto elsewhere = home.file("elsewhere.zip");
    ASSERT_TRUE(elsewhere.replaceWithData(body.data(), body.size()));
    ASSERT_TRUE(elsewhere.createSymbolicLink(target(), true));
    // ...and a link under the ".part" name does not lead the download into another file.
    const auto victim = home.file("victim.txt");
    ASSERT_TRUE(victim.replaceWithText("keep me"));
    ASSERT_TRUE(victim.createSymbolicLink(part(), true));

    offerAndAccept(goodRelease());
    EXPECT_TRUE(nextAlert().startsWith("Version 2.6.0 was downloaded and verified."));
    // One request shows that the link under the final name was passed over; a file accepted there
    // would have left the count at zero, as in the test before.
    EXPECT_EQ(fileRequests(), 1u);
    EXPECT_EQ(victim.loadFileAsString(), "keep me");
    EXPECT_FALSE(target().isSymbolicLink());
    EXPECT_EQ(target().getSize(), (juce::int64) body.size());
    // The link was replaced by a real file, and the file it pointed to is still there.
    EXPECT_TRUE(elsewhere.existsAsFile());
}

TEST_F(OtaFlowFixture, OffersNothingThatIsNotOkOrUnderRemoteControl)
{
    // The two reasons are tried apart: first a release that is not ok without remote control, then
    // a good one with it.
    auto rejected = goodRelease();
    rejected.ok = false;
    flow->offer(rejected);
    remote = true;
    flow->offer(goodRelease());
    // Both offers decide at once; a dialog would be open by now.
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(OtaFlowFixture, OneDownloadAtATime)
{
    Gate gate;
    server.set(filePath, {200, body, {}, gate.hold()});

    // Neither offer has been answered yet, so both open a dialog; the refusal to start twice has
    // to come when the second is accepted.
    flow->offer(goodRelease());
    flow->offer(goodRelease());
    ASSERT_TRUE(Alerts::waitForCount(2));
    auto* older = Alerts::top();
    ASSERT_TRUE(Alerts::press(*older, "Download and Install"));
    // From here the response is held, so the download stays in progress through the next offer and
    // the next button press.
    ASSERT_TRUE(gate.waitReached());
    ASSERT_TRUE(flow->isDownloading());

    flow->offer(goodRelease());
    // The third offer gives this status instead of a dialog. It is the sole entry, since no
    // progress was posted while the response was held.
    EXPECT_EQ(statuses, juce::StringArray("The update is already being downloaded."));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Download and Install")) << "the second, older dialog";
    EXPECT_EQ(Alerts::count(), 0);

    gate.release();
    EXPECT_TRUE(nextAlert().startsWith("Version 2.6.0 was downloaded and verified."));
    pumpMessagesUntil([&] { return !flow->isDownloading(); });
    // Three offers and two acceptances led to a single request.
    EXPECT_EQ(fileRequests(), 1u);
}

TEST_F(OtaFlowFixture, AScheduledInstallationIsShownInsteadOfAnotherOffer)
{
    const auto installer = home.file("2.6.0-Tessaro-2.6.0.zip");
    flow->setPendingInstall(installer, false);
    // Scheduling an installation also creates this folder beside the downloads.
    EXPECT_TRUE(updates().getChildFile("previous").isDirectory());
    EXPECT_TRUE(flow->pendingInstall().installAtQuit);

    flow->offer(goodRelease());
    // The alert names the scheduled installer and not target(), so its path comes from the
    // schedule and not from the offered release.
    EXPECT_EQ(nextAlert(),
              "Version 2.6.0 was downloaded and verified. It is kept in:\n" + installer.getFullPathName());
    EXPECT_EQ(fileRequests(), 0u);
}

// Guards against the scheduled installation and the verified release being one record for the whole
// process: a second flow, as another window's updates would make, then declined its own offer.
TEST_F(OtaFlowFixture, EachFlowKeepsItsOwnScheduledInstallationAndVerifiedRelease)
{
    flow->setPendingInstall(home.file("2.6.0-Tessaro-2.6.0.zip"), true);
    flow->pendingRelease().version = "2.6.0";

    // Built with empty hooks, so making an offer must work without a status receiver or a remote
    // control query.
    OtaFlow other(OtaFlow::Hooks{}, Ota::Settings{});
    EXPECT_FALSE(other.pendingInstall().installAtQuit);
    EXPECT_FALSE(other.pendingInstall().relaunch);
    EXPECT_EQ(other.pendingRelease().version, "");
    other.offer(goodRelease());
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).startsWith("Version 2.6.0 is available.")) << "an offer";
    // Closed here because other ends with this test body, before the fixture's own clean-up runs.
    Alerts::closeAll();
    EXPECT_TRUE(flow->pendingInstall().installAtQuit) << "the first flow keeps its schedule";
}
