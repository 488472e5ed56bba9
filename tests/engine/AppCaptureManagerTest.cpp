/*
 * Checks how AppCaptureManager reconciles wanted applications with its eight slots, using a fake
 * backend for the application list, the clock and the captures. A test sets the fake's state,
 * calls syncNow to publish the list and reconcile, and then reads the slot tags, the names and the
 * record of started captures. The manager's clock moves only when a test adds to now, so delays
 * are checked to the millisecond. The list is guarded by a lock because the manager's lister
 * thread reads it too. The last two tests check how playing processes are grouped into
 * applications, without a manager.
 */
#include "engine/AppCaptureManager.h"

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <optional>

namespace
{
using State = AppAudioCapture::Stream::State;
using AppEntry = AppCaptureManager::AppEntry;

/** A capture whose start the test decides. */
struct FakeStream : AppAudioCapture::Stream
{
    std::atomic<State> current{State::starting};
    juce::String failure;
    double streamRate = 48000.0;
    // Outlives the stream through the copy kept in Started, so a test can ask whether the stream
    // was destroyed without touching it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~FakeStream() override { *alive = false; }
    State state() const override { return current.load(); }
    juce::String error() const override { return failure; }
    double rate() const override { return streamRate; }
};

/** The system as the test sets it: the application list, the clock and the captures started. */
struct FakeSystem
{
    struct Started
    {
        int pid;
        // Owned by the manager and valid only while *alive is true.
        FakeStream* stream;
        std::shared_ptr<bool> alive;
        std::function<void()> stateChanged;
    };

    std::mutex lock;
    std::vector<AppEntry> apps;
    /** False: the sound server does not answer the listings. */
    bool answers = true;
    juce::int64 now = 100000;
    std::vector<Started> started;
    /** What new captures do at once. */
    State startAs = State::running;
    double rateOfNew = 48000.0;

    // The functions keep a pointer to this object, so it must stay in place and outlive the
    // manager. cancelListing is left unset; the one test that needs it supplies its own.
    AppCaptureManager::Backend backend()
    {
        AppCaptureManager::Backend b;
        b.listApplications = [this]() -> std::optional<std::vector<AppEntry>>
        {
            const std::lock_guard<std::mutex> g(lock);
            // No answer is not the same as an empty list: an empty list says that nothing plays
            // and frees the slots at once, while nullopt leaves the captures running for some
            // listings.
            if (!answers)
                return std::nullopt;
            return apps;
        };
        b.startStream = [this](int pid, AppAudioCapture::FrameSink, std::function<void()> changed)
        {
            auto s = std::make_unique<FakeStream>();
            s->current = startAs;
            s->streamRate = rateOfNew;
            s->failure = "could not start " + juce::String(pid);
            // Recorded before the stream is handed over, while s still points to it. The callback
            // is only stored, so a test that changes the state later has to call it itself.
            started.push_back({pid, s.get(), s->alive, std::move(changed)});
            return std::unique_ptr<AppAudioCapture::Stream>(std::move(s));
        };
        b.milliseconds = [this] { return now; };
        return b;
    }

    void setApps(std::vector<AppEntry> list)
    {
        const std::lock_guard<std::mutex> g(lock);
        apps = std::move(list);
    }

    void setAnswers(bool on)
    {
        const std::lock_guard<std::mutex> g(lock);
        answers = on;
    }

    int runningCaptures() const
    {
        int n = 0;
        for (const auto& s : started)
            n += *s.alive ? 1 : 0;
        return n;
    }
};

int codeOf(const char* key)
{
    return IoRouting::applicationCode(key);
}

class AppCaptureManagerTest : public ::testing::Test
{
protected:
    std::unique_ptr<AppCaptureManager> makeManager()
    {
        auto m =
            std::make_unique<AppCaptureManager>(std::span<ResamplingFifo, 8>(slots), names, system.backend());
        m->errorHook = [this](const juce::String& text) { errors.add(text); };
        return m;
    }

    /** Publishes the current fake list and reconciles, as the main window's timer does. */
    bool syncNow(AppCaptureManager& m, const std::set<int>& wanted)
    {
        // Lists within this call instead of waiting for the lister thread, so the sync that
        // follows already works on the list just set.
        m.listNow();
        return m.sync(wanted);
    }

    IoNames names;
    std::array<ResamplingFifo, 8> slots;
    FakeSystem system;
    juce::StringArray errors;
};
} // namespace

TEST_F(AppCaptureManagerTest, ReconcilingMarksApplicationsRunningAndReportsOnlyChanges)
{
    auto m = makeManager();
    system.setApps({{"player", "Player", {40}}, {"chat", "Chat", {50}}});
    EXPECT_TRUE(syncNow(*m, {}));
    ASSERT_EQ(names.appInputs.size(), 2u);
    EXPECT_TRUE(names.appInputs[codeOf("player")].running);
    EXPECT_EQ(names.appInputs[codeOf("chat")].name, "Chat");
    // The same list a second time changes neither a name nor a running mark, so sync has nothing
    // to report.
    EXPECT_FALSE(syncNow(*m, {}));

    system.setApps({{"player", "Player", {40}}});
    EXPECT_TRUE(syncNow(*m, {}));
    EXPECT_FALSE(names.appInputs[codeOf("chat")].running);
    EXPECT_EQ(names.appInputs.size(), 2u); // known applications stay known
    EXPECT_EQ(names.sourceName(IoRouting::applicationSourceId(codeOf("chat"))), "Chat (not running)");
    EXPECT_FALSE(syncNow(*m, {}));

    system.setApps({{"player", "Player 2", {40}}});
    EXPECT_TRUE(syncNow(*m, {}));
    EXPECT_EQ(names.appInputs[codeOf("player")].name, "Player 2");

    // An application known from the settings that starts playing is a change too.
    names.appInputsFromJson(R"({"1": {"key": "radio", "name": "Radio"}})");
    EXPECT_FALSE(syncNow(*m, {}));
    system.setApps({{"player", "Player 2", {40}}, {"radio", "Radio", {60}}});
    EXPECT_TRUE(syncNow(*m, {}));
}

TEST_F(AppCaptureManagerTest, NothingHappensBeforeTheFirstList)
{
    // A lister that has not answered yet: sync knows nothing and starts nothing.
    std::atomic<bool> answer{false};
    auto slow = system.backend();
    slow.listApplications = [&]
    {
        while (!answer.load())
            juce::Thread::sleep(1);
        return std::vector<AppEntry>{{"player", "Player", {40}}};
    };
    AppCaptureManager m(std::span<ResamplingFifo, 8>(slots), names, slow);
    EXPECT_FALSE(m.sync({codeOf("player")}));
    EXPECT_TRUE(system.started.empty());
    EXPECT_TRUE(names.appInputs.empty());
    // Lets the lister out of its loop. Left false, it would still be looping when the manager is
    // destroyed at the end of the test.
    answer = true;
}

TEST_F(AppCaptureManagerTest, ASlotIsPublishedOnlyOnceItsCaptureRuns)
{
    auto m = makeManager();
    const int code = codeOf("player");
    system.setApps({{"player", "Player", {41, 40}}});
    system.startAs = State::starting;
    system.rateOfNew = 44100.0;
    const auto generationBefore = slots[0].generation.load();
    syncNow(*m, {code});

    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].pid, 40); // the lowest root process
    EXPECT_EQ(slots[0].tag.load(), 0);
    EXPECT_EQ(m->slotOf(code), -1);

    // The state is set before the callback is called, because the callback carries no state and
    // the manager has to ask the stream for it. The slot is filled by a later message, hence the
    // pump.
    system.started[0].stream->current = State::running;
    system.started[0].stateChanged();
    ASSERT_TRUE(pumpMessagesUntil([&] { return slots[0].tag.load() == code; }));
    EXPECT_EQ(slots[0].sourceRate.load(), 44100.0);
    EXPECT_NE(slots[0].generation.load(), generationBefore);
    EXPECT_EQ(m->slotOf(code), 0);

    // Wanting it again changes nothing; not wanting it frees the slot and stops the capture.
    syncNow(*m, {code});
    EXPECT_EQ(system.started.size(), 1u);
    syncNow(*m, {});
    EXPECT_EQ(slots[0].tag.load(), 0);
    EXPECT_FALSE(*system.started[0].alive);
}

TEST_F(AppCaptureManagerTest, AnApplicationThatStopsPlayingIsReleasedAndTakenAgainWhenItPlays)
{
    auto m = makeManager();
    const int code = codeOf("player");
    system.setApps({{"player", "Player", {40}}});
    syncNow(*m, {code});
    // New captures report running at once here, so a single sync both starts the capture and
    // publishes its slot, with no callback or message in between.
    ASSERT_EQ(slots[0].tag.load(), code);

    system.setApps({});
    syncNow(*m, {code});
    EXPECT_EQ(slots[0].tag.load(), 0);
    EXPECT_EQ(system.runningCaptures(), 0);

    system.setApps({{"player", "Player", {40}}});
    syncNow(*m, {code});
    EXPECT_EQ(slots[0].tag.load(), code);
    EXPECT_EQ(system.started.size(), 2u);
}

// Guards against a sound server held up for a moment (a listing timed out) stopping every capture.
TEST_F(AppCaptureManagerTest, AListingWithoutAnAnswerKeepsTheCapturesUntilTheSilenceLasts)
{
    auto m = makeManager();
    const int code = codeOf("player");
    system.setApps({{"player", "Player", {40}}});
    syncNow(*m, {code});
    ASSERT_EQ(slots[0].tag.load(), code);

    system.setAnswers(false);
    syncNow(*m, {code});
    EXPECT_EQ(slots[0].tag.load(), code);
    EXPECT_TRUE(names.appInputs[code].running);
    EXPECT_EQ(system.started.size(), 1u);

    // The lister's own listings count too, so the end comes after at most as many of ours.
    int listings = 1;
    while (slots[0].tag.load() == code && listings <= AppCaptureManager::unansweredListingsKept)
    {
        syncNow(*m, {code});
        ++listings;
    }
    EXPECT_EQ(slots[0].tag.load(), 0) << "a server that stays silent plays nothing";
    EXPECT_FALSE(names.appInputs[code].running);

    system.setAnswers(true);
    // One answered listing is enough to take the capture up again. The clock has not moved, so no
    // retry delay applies as it does after a failed start.
    syncNow(*m, {code});
    EXPECT_EQ(slots[0].tag.load(), code);
}

TEST_F(AppCaptureManagerTest, ANinthApplicationWaitsForAFreeSlot)
{
    auto m = makeManager();
    std::vector<AppEntry> apps;
    std::set<int> wanted;
    for (int i = 0; i < 9; ++i)
    {
        const auto key = "app" + juce::String(i);
        apps.push_back({key, key, {100 + i}});
        // The set is ordered by code, not by key, so which application is left without a slot is
        // not assumed but found from the tags below.
        wanted.insert(IoRouting::applicationCode(key));
    }
    system.setApps(apps);
    syncNow(*m, wanted);
    EXPECT_EQ(system.runningCaptures(), 8);
    std::set<int> tags;
    for (auto& s : slots)
        tags.insert(s.tag.load());
    EXPECT_EQ(tags.size(), 8u);
    EXPECT_EQ(tags.count(0), 0u);

    const int waiting =
        *std::find_if(wanted.begin(), wanted.end(), [&](int c) { return tags.count(c) == 0; });
    const int freed = *tags.begin();
    const int freedSlot = m->slotOf(freed);
    wanted.erase(freed);
    // One sync has to free the slot and hand it on, so eight captures run again right away.
    syncNow(*m, wanted);
    EXPECT_EQ(system.runningCaptures(), 8);
    EXPECT_EQ(m->slotOf(waiting), freedSlot);
    EXPECT_EQ(m->slotOf(freed), -1);
}

TEST_F(AppCaptureManagerTest, NewProcessIdsRestartTheCaptureOnceTheyHaveLasted)
{
    auto m = makeManager();
    const int code = codeOf("player");
    system.setApps({{"player", "Player", {40}}});
    syncNow(*m, {code});
    ASSERT_EQ(system.started.size(), 1u);

    // A flicker of other ids that goes away again leaves the capture alone.
    system.setApps({{"player", "Player", {70}}});
    syncNow(*m, {code});
    system.now += 1000;
    system.setApps({{"player", "Player", {40}}});
    syncNow(*m, {code});
    // By now 2000 ms have passed since 70 was first seen, more than the 1500 a restart takes, but
    // 40 came back in between and ended that wait.
    system.now += 1000;
    syncNow(*m, {code});
    EXPECT_EQ(system.started.size(), 1u);

    // A new instance: restarted with the new ids 1500 ms after they were first seen.
    system.setApps({{"player", "Player", {90}}});
    syncNow(*m, {code});
    system.now += 1499;
    syncNow(*m, {code});
    EXPECT_EQ(system.started.size(), 1u);
    system.now += 1;
    syncNow(*m, {code});
    ASSERT_EQ(system.started.size(), 2u);
    EXPECT_FALSE(*system.started[0].alive);
    EXPECT_EQ(system.started[1].pid, 90);
    EXPECT_EQ(slots[0].tag.load(), code);

    // Ids that keep changing restart the wait.
    system.setApps({{"player", "Player", {91}}});
    syncNow(*m, {code});
    system.now += 1000;
    system.setApps({{"player", "Player", {92}}});
    syncNow(*m, {code});
    system.now += 1000;
    // It is 2000 ms since 91 appeared but only 1000 since 92, so nothing restarts; the next 500
    // complete the 1500 for 92.
    syncNow(*m, {code});
    EXPECT_EQ(system.started.size(), 2u);
    system.now += 500;
    syncNow(*m, {code});
    EXPECT_EQ(system.started.size(), 3u);
    EXPECT_EQ(system.started[2].pid, 92);
}

TEST_F(AppCaptureManagerTest, ChangingTheMuteChoiceRestartsEveryCapture)
{
    auto m = makeManager();
    system.setApps({{"a", "A", {40}}, {"b", "B", {50}}});
    const std::set<int> wanted{codeOf("a"), codeOf("b")};
    syncNow(*m, wanted);
    ASSERT_EQ(system.started.size(), 2u);

    // The list, the process ids and the wanted set stay the same, so this flag alone causes the
    // restarts. They happen at the next sync, and only once.
    m->muteCaptured = false;
    syncNow(*m, wanted);
    ASSERT_EQ(system.started.size(), 4u);
    EXPECT_EQ(system.runningCaptures(), 2);
    EXPECT_FALSE(*system.started[0].alive);
    EXPECT_FALSE(*system.started[1].alive);
    syncNow(*m, wanted);
    EXPECT_EQ(system.started.size(), 4u);
}

TEST_F(AppCaptureManagerTest, AFailureIsShownOnceAndRetriedAfterFifteenSeconds)
{
    auto m = makeManager();
    const int code = codeOf("player");
    system.setApps({{"player", "Player", {40}}});
    system.startAs = State::failed;
    // The stream has failed by the time it is returned, so this one sync reports the error,
    // destroys the stream and leaves the slot free.
    syncNow(*m, {code});
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(errors, juce::StringArray({"could not start 40"}));
    EXPECT_EQ(slots[0].tag.load(), 0);
    EXPECT_EQ(system.runningCaptures(), 0);

    system.now += 14999;
    syncNow(*m, {code});
    EXPECT_EQ(system.started.size(), 1u);
    system.now += 1;
    syncNow(*m, {code});
    EXPECT_EQ(system.started.size(), 2u);
    EXPECT_EQ(errors.size(), 1); // the second failure only delays the next try

    system.startAs = State::running;
    // The wait begins anew with the second failure, so a full delay has to pass again before the
    // third try, which succeeds.
    system.now += AppCaptureManager::retryDelayMs;
    syncNow(*m, {code});
    EXPECT_EQ(slots[0].tag.load(), code);
}

TEST_F(AppCaptureManagerTest, AStartThatNeverAnswersTimesOut)
{
    auto m = makeManager();
    const int code = codeOf("player");
    system.setApps({{"player", "Player", {40}}});
    // The stream stays in this state and its callback is never called, so only the clock can end
    // the start: at 7999 ms the manager still waits, at 8000 it gives up and destroys the stream.
    system.startAs = State::starting;
    syncNow(*m, {code});
    system.now += 7999;
    syncNow(*m, {code});
    EXPECT_TRUE(errors.isEmpty());
    system.now += 1;
    syncNow(*m, {code});
    EXPECT_EQ(errors, juce::StringArray({"Application capture timed out."}));
    EXPECT_EQ(system.runningCaptures(), 0);
    EXPECT_EQ(slots[0].tag.load(), 0);
}

TEST_F(AppCaptureManagerTest, StartingWithoutProcessesFails)
{
    auto m = makeManager();
    // Called directly, without a list or a sync. An empty id list is refused before the backend is
    // asked, and the error arrives within the call, so nothing has to be pumped.
    m->startCapture(codeOf("ghost"), {});
    EXPECT_EQ(errors, juce::StringArray({"No process to capture."}));
    EXPECT_TRUE(system.started.empty());
}

// Regression: the manager ended its lister by force when a listing took longer than its stop wait.
TEST_F(AppCaptureManagerTest, GoingAwayCutsAListingShortAndLetsTheListerFinish)
{
    juce::WaitableEvent listing, cancelled;
    std::atomic<bool> listerFinished{false};
    auto backend = system.backend();
    backend.listApplications = [&]
    {
        listing.signal();
        // A sound server that does not answer for far longer than anyone waits for a thread to stop.
        cancelled.wait(60000);
        // Reached only by a listing that returns, not by one whose thread is killed.
        listerFinished = true;
        return std::vector<AppEntry>{};
    };
    backend.cancelListing = [&] { cancelled.signal(); };

    auto m = std::make_unique<AppCaptureManager>(std::span<ResamplingFifo, 8>(slots), names, backend);
    // Without this wait the manager could be destroyed before its lister had begun a listing, and
    // there would be nothing to cut short.
    ASSERT_TRUE(listing.wait(10000));
    // Destruction has to call cancelListing and then wait until the lister has returned; otherwise
    // the flag could still be false when it is read.
    m.reset();
    EXPECT_TRUE(listerFinished.load());
}

// A table entry gives a process id its parent's id and its own name. 103 climbs through 102 to 100
// and stops there, because the parent of 100 is the shell; 110 stays by itself, because its parent
// has another name.
TEST(AppCaptureGrouping, ProcessesAreGroupedUnderTheirTopMostSameNamedAncestor)
{
    // 1 init, 10 shell; a browser 100 with tabs 101, 102 (and 103 below 102); a second browser
    // instance 200 started from the shell; a helper of another name below the browser; ourselves.
    const AppAudioCapture::ProcessTable table{
        {1, {0, "init"}},           {10, {1, "bash"}},       {100, {10, "browser"}}, {101, {100, "browser"}},
        {102, {100, "browser"}},    {103, {102, "browser"}}, {110, {100, "helper"}}, {200, {10, "browser"}},
        {300, {10, "tessaronomi"}}, {400, {10, "zed"}},      {500, {10, "acme"}},
    };
    // Five of the ten are left out: 300 has our process name, 500 plays under our display name, 42
    // is our own id, 0 is no application's process, and 999 is not in the table.
    const std::vector<AppAudioCapture::PlayingProcess> playing{
        {103, "Browser"}, {101, ""},     {200, "Browser"},  {110, "Helper App"},   {300, "Tessaro"},
        {400, ""},        {0, "System"}, {999, "Vanished"}, {500, "Tessaro Nomi"}, {42, "Self"},
    };
    const auto paths = [](int pid) { return pid == 400 ? juce::String("/opt/zed/Zed.exe") : juce::String(); };

    const auto entries = appcap::groupApplications(playing, table, 42, "tessaronomi", "Tessaro Nomi", paths);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "browser");
    EXPECT_EQ(entries[0].name, "Browser");
    // 103 and 101 both lead to 100, which is listed once; 200 is a second root under the same key.
    EXPECT_EQ(entries[0].pids, (std::vector<int>{100, 200}));
    EXPECT_EQ(entries[1].key, "helper");
    EXPECT_EQ(entries[1].name, "Helper App");
    EXPECT_EQ(entries[1].pids, (std::vector<int>{110}));
    EXPECT_EQ(entries[2].key, "zed"); // no stream name: the executable's file name
    EXPECT_EQ(entries[2].name, "Zed");
}

TEST(AppCaptureGrouping, ClimbingStopsAfterSixteenSteps)
{
    AppAudioCapture::ProcessTable table{{1, {0, "init"}}};
    for (int pid = 2; pid <= 30; ++pid)
        table[pid] = {pid - 1, "deep"};
    const auto entries = appcap::groupApplications({{30, "Deep"}}, table, 0, "x", "X", {});
    ASSERT_EQ(entries.size(), 1u);
    // 30 - 16 = 14. Without the limit the climb would go on to 2, the last process with this name.
    EXPECT_EQ(entries[0].pids, (std::vector<int>{14}));

    // A process that is its own parent ends the climb too.
    const auto self = appcap::groupApplications({{5, ""}}, {{5, {5, "loop"}}}, 0, "x", "X", {});
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].pids, (std::vector<int>{5}));
    EXPECT_EQ(self[0].name, "loop");
}
