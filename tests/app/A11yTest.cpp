#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11y.h"
#include "platform/ScreenReaderStatus.h"
#include "support/DisplayLock.h"
#include "support/FakeSessionBus.h"
#include "support/FakeSpeechServer.h"
#include "support/MessagePump.h"
#include "support/RecordingVoice.h"
#include "support/ScreenReaderRunning.h"
#include "support/SpeakingWindow.h"
#include "support/X11Support.h"

#include <memory>
#include <utility>

namespace
{
juce::int64 millisecondsTaken(const std::function<void()>& f)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    f();
    return (juce::int64)(juce::Time::getMillisecondCounterHiRes() - start);
}
} // namespace

TEST(ScreenReaderCache, AsksTheSystemAgainOnlyAfterTwoSeconds)
{
    using Answer = ScreenReaderStatus::Answer;
    struct Question
    {
        juce::uint32 at;
        bool asksSystem;
    };
    struct Case
    {
        const char* name;
        std::vector<Question> questions;
    };
    const std::vector<Case> cases{
        {"2000 ms apart share an answer, 2001 ms asks again", {{1000, true}, {3000, false}, {3001, true}}},
        {"an answer at counter time 0 still counts as an answer",
         {{0, true}, {1, false}, {2001, false}, {2002, true}}},
        {"the counter wrapping round keeps the answer",
         {{0xffffff00u, true}, {0x100u, false}, {0x800u, true}}},
    };

    for (const auto& c : cases)
    {
        A11y::ScreenReaderCache cache;
        int asked = 0;
        for (const auto& q : c.questions)
        {
            const int before = asked;
            // Alternating answers show which call produced the result.
            const bool result = cache.get(q.at, [&] { return ++asked % 2 == 1 ? Answer::on : Answer::off; });
            EXPECT_EQ(asked > before, q.asksSystem) << c.name << " at " << q.at;
            EXPECT_EQ(result, asked % 2 == 1) << c.name << " at " << q.at;
        }
    }
}

// A loaded desktop answers late now and then; a running screen reader must not go silent for that.
TEST(ScreenReaderCache, AQuestionLeftUnansweredKeepsTheAnswerBefore)
{
    using Answer = ScreenReaderStatus::Answer;
    struct Case
    {
        const char* name;
        std::vector<Answer> answers;
        std::vector<bool> expected;
    };
    const std::vector<Case> cases{
        {"on, then unanswered twice",
         {Answer::on, Answer::unanswered, Answer::unanswered},
         {true, true, true}},
        {"off, then unanswered", {Answer::off, Answer::unanswered}, {false, false}},
        {"unanswered before any answer", {Answer::unanswered, Answer::on}, {false, true}},
        {"a real off after an unanswered one",
         {Answer::on, Answer::unanswered, Answer::off},
         {true, true, false}},
    };

    for (const auto& c : cases)
    {
        A11y::ScreenReaderCache cache;
        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            bool asked = false;
            // Each question comes after the interval, so each asks the system.
            const auto at = (juce::uint32)(1000 + i * (A11y::ScreenReaderCache::refreshIntervalMs + 1));
            EXPECT_EQ(cache.get(at,
                                [&]
                                {
                                    asked = true;
                                    return c.answers[i];
                                }),
                      c.expected[i])
                << c.name << ", question " << i;
            EXPECT_TRUE(asked) << c.name << ", question " << i;
        }
    }
}

// A session's first announcements: a first question that a loaded desktop leaves unanswered read "no
// screen reader" for the whole interval, so a user's first steps with a running screen reader went
// unsaid. It is asked again soon, a few times; a desktop that answers none is asked as seldom as ever.
TEST(ScreenReaderCache, AFirstQuestionLeftUnansweredIsAskedAgainSoon)
{
    using Answer = ScreenReaderStatus::Answer;
    constexpr auto soon = A11y::ScreenReaderCache::firstRetryIntervalMs;
    constexpr auto interval = A11y::ScreenReaderCache::refreshIntervalMs;
    struct Question
    {
        juce::uint32 at;
        bool asksSystem;
        Answer answer;
        bool expected;
    };
    struct Case
    {
        const char* name;
        std::vector<Question> questions;
    };
    const auto late = Answer::unanswered;
    const std::vector<Case> cases{
        {"the answer that comes on the next question after a short wait",
         {{1000, true, late, false},
          {1000 + soon, false, late, false},
          {1001 + soon, true, Answer::on, true},
          {1001 + soon + interval, false, late, true}}},
        {"a first answer keeps its interval, and a late one after it keeps the answer",
         {{1000, true, Answer::on, true},
          {1001 + soon, false, late, true},
          {1001 + interval, true, late, true}}},
        {"a desktop that answers none of the retries",
         {{1000, true, late, false},
          {1001 + soon, true, late, false},
          {1002 + 2 * soon, true, late, false},
          {1003 + 3 * soon, true, late, false},
          {1004 + 4 * soon, true, late, false},
          {1005 + 5 * soon, false, late, false},
          {1005 + 4 * soon + interval, true, Answer::off, false}}},
    };
    for (const auto& c : cases)
    {
        A11y::ScreenReaderCache cache;
        for (const auto& q : c.questions)
        {
            bool asked = false;
            EXPECT_EQ(cache.get(q.at,
                                [&]
                                {
                                    asked = true;
                                    return q.answer;
                                }),
                      q.expected)
                << c.name << " at " << q.at;
            EXPECT_EQ(asked, q.asksSystem) << c.name << " at " << q.at;
        }
    }
}

TEST(ScreenReaderStatus, FollowsTheDesktopAccessibilityFlags)
{
    FakeSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";

    using Answer = ScreenReaderStatus::Answer;
    struct Case
    {
        bool isEnabled, screenReaderEnabled;
        Answer expected;
    };
    for (const auto c : {Case{false, false, Answer::off}, Case{true, false, Answer::on},
                         Case{false, true, Answer::on}, Case{true, true, Answer::on}})
    {
        FakeA11yStatusService service(bus.getAddress(), c.isEnabled, c.screenReaderEnabled);
        ASSERT_TRUE(service.ownsName());
        EXPECT_EQ(ScreenReaderStatus(FakeA11yStatusService::answerTimeoutMs).query(), c.expected)
            << "IsEnabled " << c.isEnabled << ", ScreenReaderEnabled " << c.screenReaderEnabled;
    }
}

TEST(ScreenReaderStatus, MissingBusOrServiceMeansNoScreenReader)
{
    constexpr auto off = ScreenReaderStatus::Answer::off;
    juce::TemporaryFile emptyRuntime;
    ASSERT_TRUE(emptyRuntime.getFile().createDirectory());
    const auto runtimePath = emptyRuntime.getFile().getFullPathName();
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", runtimePath.toRawUTF8());

    {
        ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
        EXPECT_EQ(ScreenReaderStatus().query(), off) << "no session bus at all";
    }
    {
        // Guards against libdbus starting a bus daemon of its own from inside the mixer.
        ScopedEnvironment autolaunch("DBUS_SESSION_BUS_ADDRESS", "autolaunch:");
        EXPECT_EQ(ScreenReaderStatus().query(), off) << "an autolaunch address";
        EXPECT_FALSE(juce::File(runtimePath).getChildFile("bus").exists());
    }
    {
        ScopedEnvironment deadBus("DBUS_SESSION_BUS_ADDRESS",
                                  ("unix:path=" + runtimePath + "/gone").toRawUTF8());
        EXPECT_EQ(ScreenReaderStatus().query(), off) << "a bus address nobody listens on";
    }

    FakeSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    // The real accessibility service may be installed here; it must not be started on demand.
    EXPECT_EQ(ScreenReaderStatus().query(), off) << "a bus without the accessibility service";
}

TEST(ScreenReaderStatus, HungAccessibilityServiceCostsAFractionOfASecond)
{
    // Guards against the 25-second default reply timeout freezing the message thread.
    FakeSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    FakeA11yStatusService hung(bus.getAddress(), true, true, false);
    ASSERT_TRUE(hung.ownsName());

    auto answer = ScreenReaderStatus::Answer::on;
    EXPECT_LT(millisecondsTaken([&] { answer = ScreenReaderStatus().query(); }), 1000);
    // Silence is no answer: it tells neither that a screen reader runs nor that none does.
    EXPECT_EQ(answer, ScreenReaderStatus::Answer::unanswered);
}

TEST(ScreenReaderStatus, EachAskerWaitsForAnAnswerAsLongAsItWasMadeTo)
{
    FakeSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    // Each answer comes a second after its question: later than the mixer's own limit allows.
    FakeA11yStatusService late(bus.getAddress(), true, true, true, 1000);
    ASSERT_TRUE(late.ownsName());

    const ScreenReaderStatus patient(FakeA11yStatusService::answerTimeoutMs);
    const ScreenReaderStatus hasty;
    EXPECT_EQ(hasty.replyTimeoutMs(), ScreenReaderStatus::defaultReplyTimeoutMs);
    using Answer = ScreenReaderStatus::Answer;
    EXPECT_EQ(patient.query(), Answer::on)
        << "it waits for the late answer, though a hastier asker was made after it";
    EXPECT_EQ(hasty.query(), Answer::unanswered) << "it gives up before the answer comes";
    EXPECT_EQ(patient.query(), Answer::on) << "the hasty asker's limit did not become its own";
}

TEST(A11yAnnounce, SpeaksOnlyNonEmptyTextsWhileAScreenReaderRuns)
{
    FakeSpeechServer speech;
    SpeakingWindow window;
    juce::Component control;
    window.addAndMakeVisible(control);
    {
        ScreenReaderAnswer reader;
        A11y::announce(control, "Fader at minus six", false);
        A11y::announce(control, "", true);
        A11y::announce(control, "Recording stopped", true);
        ASSERT_TRUE(pumpMessagesUntil([&] { return speech.spoken().size() >= 2; }, 10000));
    }

    {
        FakeSessionBus bus;
        FakeA11yStatusService noReader(bus.getAddress(), false, false);
        A11y::screenReaderCache().invalidate();
        A11y::announce(control, "Nobody listens", false);
        pumpMessages(300);
        A11y::screenReaderCache().invalidate();
    }

    const auto spoken = speech.spoken();
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0].text, "Fader at minus six");
    EXPECT_EQ(spoken[0].priority, "message");
    EXPECT_EQ(spoken[1].text, "Recording stopped");
    EXPECT_EQ(spoken[1].priority, "important");
}

TEST(A11yAnnounce, NeverWaitsForAMissingOrHungSpeechService)
{
    ScreenReaderAnswer reader;
    {
        juce::TemporaryFile nothingThere;
        const auto address = "unix_socket:" + nothingThere.getFile().getFullPathName();
        ScopedEnvironment missing("SPEECHD_ADDRESS", address.toRawUTF8());
        SpeakingWindow window;
        // Asked first, so the time below is the speech path's alone and not the bus's answer too; and
        // without a screen reader, announcing would return at once whatever the speech service does.
        ASSERT_TRUE(A11y::screenReaderActive());
        EXPECT_LT(millisecondsTaken([&] { A11y::announce(window, "Into the void", false); }), 100);
        pumpMessages(100);
    }

    FakeSpeechServer hung(false);
    SpeakingWindow window;
    ASSERT_TRUE(A11y::screenReaderActive());
    EXPECT_LT(millisecondsTaken(
                  [&]
                  {
                      for (int i = 0; i < 40; ++i)
                          A11y::announce(window, "Channel " + juce::String(i), false);
                  }),
              100);
    EXPECT_TRUE(pumpMessagesUntil([&] { return hung.connections() > 0; }, 10000));
    EXPECT_TRUE(hung.spoken().empty());
}

TEST(A11yAnnounce, EachSessionWindowSpeaksThroughItsOwnOutput)
{
    ScreenReaderAnswer reader;
    RecordingVoice::Heard heardA, heardB;
    SpeakingWindow a(std::make_unique<RecordingVoice>(heardA)), b(std::make_unique<RecordingVoice>(heardB));
    juce::Component inA, deepInB, inB;
    a.addAndMakeVisible(inA);
    b.addAndMakeVisible(inB);
    inB.addAndMakeVisible(deepInB);
    // A window of its own that belongs to b's session, as a menu or a dialog opened from it.
    juce::Component menuOfB;
    b.speaksFor(menuOfB);

    A11y::announce(inA, "Mute on", false);
    A11y::announce(deepInB, "Solo on", true);
    A11y::announce(menuOfB, "Rename", false);
    A11y::announce(a, "Saved", false);

    ASSERT_TRUE(pumpMessagesUntil([&] { return heardA.count() >= 2 && heardB.count() >= 2; }, 10000));
    pumpMessages(100);
    EXPECT_EQ(heardA.texts(), (std::vector<std::string>{"Mute on", "Saved"}));
    EXPECT_EQ(heardB.texts(), (std::vector<std::string>{"Solo on", "Rename"}));
    EXPECT_EQ(heardB.urgent(), (std::vector<bool>{true, false}));
}

TEST(A11yAnnounce, AComponentOfNoSessionWindowIsQuiet)
{
    ScreenReaderAnswer reader;
    RecordingVoice::Heard heard;
    juce::Component alone, inAlone, menuOfGoneWindow;
    alone.addAndMakeVisible(inAlone);
    {
        SpeakingWindow gone(std::make_unique<RecordingVoice>(heard));
        gone.speaksFor(menuOfGoneWindow);
    }
    // A chain of windows that speak through each other and reach no session.
    juce::Component first, second;
    A11y::announceThrough(first, second);
    A11y::announceThrough(second, first);

    A11y::announce(alone, "Nobody owns this", false);
    A11y::announce(inAlone, "Nor this", false);
    A11y::announce(menuOfGoneWindow, "The window has gone", false);
    A11y::announce(first, "Round and round", false);

    // A session made afterwards hears nothing of it: nothing was kept back for a later window.
    SpeakingWindow later(std::make_unique<RecordingVoice>(heard));
    A11y::announce(later, "marker", false);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heard.count() >= 1; }, 10000));
    pumpMessages(100);
    EXPECT_EQ(heard.texts(), (std::vector<std::string>{"marker"}));
}

TEST(A11yAnnounce, AnUnlinkedBoxOnTheDesktopSpeaksThroughTheOnlySessionWindowThere)
{
    DisplayLock displayLock;
    X11Support::tolerateXErrors();
    ScreenReaderAnswer reader;
    RecordingVoice::Heard heardA, heardB;
    // As the main window: the session's content inside a desktop window.
    const auto sessionWindow = [](RecordingVoice::Heard& heard)
    {
        auto top = std::make_unique<juce::Component>();
        auto* content = new SpeakingWindow(std::make_unique<RecordingVoice>(heard));
        top->addChildComponent(content);
        top->setBounds(100, 100, 300, 200);
        top->addToDesktop(0);
        top->setVisible(true);
        content->setVisible(true);
        return std::pair<std::unique_ptr<juce::Component>, std::unique_ptr<SpeakingWindow>>(std::move(top),
                                                                                            content);
    };
    auto a = sessionWindow(heardA);
    // A box the framework put up over it with no link back, as a colour picker or a plain alert.
    juce::Component box, inBox;
    box.addAndMakeVisible(inBox);
    box.setBounds(150, 150, 100, 60);
    box.addToDesktop(0);
    box.setVisible(true);

    A11y::announce(inBox, "Colour picked", false);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heardA.count() >= 1; }, 10000));

    // With a second session's window up, the box could be either's: it says nothing rather than guess.
    auto b = sessionWindow(heardB);
    A11y::announce(inBox, "Whose box", false);
    A11y::announce(*b.second, "marker", false);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heardB.count() >= 1; }, 10000));
    pumpMessages(100);
    EXPECT_EQ(heardA.texts(), (std::vector<std::string>{"Colour picked"}));
    EXPECT_EQ(heardB.texts(), (std::vector<std::string>{"marker"}));
}

TEST(A11yVisibleScreenArea, IsTheScreenAreaThatEveryParentCovers)
{
    juce::Component outer, middle, inner;
    outer.setBounds(0, 0, 200, 100);
    middle.setBounds(50, 10, 100, 50);
    outer.addAndMakeVisible(middle);
    middle.addAndMakeVisible(inner);

    struct Case
    {
        juce::Rectangle<int> innerBounds, expected;
    };
    for (const auto c : {Case{{10, 10, 20, 20}, {60, 20, 20, 20}},  // inside everything
                         Case{{80, 40, 40, 40}, {130, 50, 20, 10}}, // cut by the middle parent
                         Case{{-30, 5, 20, 10}, {}},                // left of the middle parent
                         Case{{90, 0, 0, 10}, {}}})                 // no width
    {
        inner.setBounds(c.innerBounds);
        EXPECT_EQ(A11y::visibleScreenArea(inner), c.expected) << c.innerBounds.toString();
    }

    // Cut away by the outermost parent while the middle one still covers it.
    middle.setBounds(180, 10, 100, 50);
    inner.setBounds(30, 10, 20, 20);
    EXPECT_EQ(A11y::visibleScreenArea(inner), juce::Rectangle<int>());
}
