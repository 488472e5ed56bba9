#include <gtest/gtest.h>

#include "mixer/MixerHistory.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"

#include <algorithm>
#include <memory>

namespace
{
/** A mixer of one fader and a strip count, watched by a history on a hand-driven clock. */
struct HistoryRig
{
    HistoryRig()
    {
        history.clock.millis = [this] { return now; };
        history.clock.preciseMillis = [this] { return (double) now; };
        history.clock.wallMillis = [this] { return wallBase + now; };
        history.clock.lastMousePressMillis = [this] { return mousePress; };
        history.reset();
    }

    juce::var snapshot() const
    {
        auto* o = new juce::DynamicObject();
        o->setProperty("fader", fader);
        o->setProperty("strips", strips);
        return juce::var(o);
    }

    void apply(const juce::var* state)
    {
        ASSERT_NE(state, nullptr);
        fader = (double) (*state)["fader"];
        strips = (int) (*state)["strips"];
        history.applied();
    }

    /** The timer's checks every 100 ms for that long. */
    std::vector<MixerHistory::Outcome> run(juce::uint32 ms)
    {
        std::vector<MixerHistory::Outcome> outcomes;
        for (juce::uint32 end = now + ms; now < end;)
        {
            now += 100;
            outcomes.push_back(history.check(hash()));
        }
        return outcomes;
    }

    juce::uint64 hash() const { return (juce::uint64) strips; }
    juce::int64 wallNow() const { return wallBase + now; }

    double fader = 0.0;
    int strips = 8;
    juce::uint32 now = 1000;
    juce::int64 wallBase = 1'700'000'000'000;
    juce::int64 mousePress = 0;
    MixerHistory history{{[this] { return snapshot(); }}};
};

int count(const std::vector<MixerHistory::Outcome>& outcomes, MixerHistory::Outcome wanted)
{
    return (int) std::count(outcomes.begin(), outcomes.end(), wanted);
}

constexpr int audio = 0;

/** A model of three audio channels held without a view, watched as a main window watches its mixer, on a
    hand-driven clock with the mouse in use. */
struct ModelRig
{
    ModelRig()
    {
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", juce::Array<juce::var>{channelRecord(audio, 1, "Vocal"),
                                                            channelRecord(audio, 2, "Guitar"),
                                                            channelRecord(audio, 3, "Bass")});
        model.applyState(juce::var(state));
        MixerHistory::Mixer watched;
        watched.snapshot = [this] { return model.captureState(); };
        watched.changeCount = [this] { return model.changeCount(); };
        watched.gestureOpen = [this] { return model.gestureOpen(); };
        watched.gesturesEnded = [this] { return model.gesturesEnded(); };
        history = std::make_unique<MixerHistory>(std::move(watched));
        history->clock.millis = [this] { return now; };
        history->clock.preciseMillis = [this] { return (double) now; };
        history->clock.lastMousePressMillis = [] { return juce::Time::currentTimeMillis(); };
        history->reset();
    }

    std::vector<MixerHistory::Outcome> run(juce::uint32 ms)
    {
        std::vector<MixerHistory::Outcome> outcomes;
        for (juce::uint32 end = now + ms; now < end;)
        {
            now += 100;
            outcomes.push_back(history->check(1));
        }
        return outcomes;
    }

    double fader(int number) { return model.channelSettings(audio, number)->fader; }

    void apply(const juce::var* state)
    {
        ASSERT_NE(state, nullptr);
        model.applyState(*state);
        history->applied();
    }

    MixerModel model;
    std::unique_ptr<MixerHistory> history;
    juce::uint32 now = 1000;
};
} // namespace

TEST(MixerHistory, AFaderDraggedForThreeSecondsIsOneStepThatUndoTakesBack)
{
    HistoryRig r;
    r.mousePress = r.wallNow();
    int recorded = 0;
    for (int i = 1; i <= 30; ++i)
    {
        r.fader = -0.5 * i;
        recorded += count(r.run(100), MixerHistory::Outcome::recorded);
    }
    EXPECT_EQ(recorded, 0);
    EXPECT_EQ(r.history.size(), 1);

    // Still for half a second: one step, by the first check that sees it held that long.
    const auto after = r.run(1000);
    EXPECT_EQ(count(after, MixerHistory::Outcome::recorded), 1);
    EXPECT_EQ(after[4], MixerHistory::Outcome::recorded);
    EXPECT_EQ(r.history.size(), 2);
    EXPECT_TRUE(r.history.canUndo());
    EXPECT_FALSE(r.history.canRedo());

    r.apply(r.history.stepBack());
    EXPECT_EQ(r.fader, 0.0);
    EXPECT_TRUE(r.history.canRedo());
    EXPECT_FALSE(r.history.canUndo());
    r.apply(r.history.stepForward());
    EXPECT_EQ(r.fader, -15.0);
}

TEST(MixerHistory, UndoBeforeAChangeHeldThrowsItAwayAndOffersNoRedo)
{
    HistoryRig r;
    r.mousePress = r.wallNow();
    r.fader = -3.0;
    r.run(1000);
    ASSERT_EQ(r.history.size(), 2);

    r.fader = -9.0;
    r.run(200);
    EXPECT_TRUE(r.history.canUndo());
    EXPECT_FALSE(r.history.canRedo()) << "an unrecorded change cancels redo";
    r.apply(r.history.stepBack());
    EXPECT_EQ(r.fader, -3.0) << "the step the change started from comes back";
    EXPECT_EQ(r.history.size(), 2);
    EXPECT_EQ(r.history.index(), 1);
    EXPECT_FALSE(r.history.canRedo());

    // At the first entry with nothing pending, undo has nothing to apply.
    r.apply(r.history.stepBack());
    EXPECT_EQ(r.fader, 0.0);
    EXPECT_EQ(r.history.stepBack(), nullptr);
    EXPECT_EQ(r.history.index(), 0);

    // A new change after undo ends redo.
    r.fader = 2.0;
    EXPECT_FALSE(r.history.canRedo());
    r.run(1000);
    EXPECT_EQ(r.history.size(), 2);
    EXPECT_FALSE(r.history.canRedo());
    EXPECT_EQ(r.history.stepForward(), nullptr);
}

TEST(MixerHistory, TheHundredAndFirstStepDropsTheOldest)
{
    HistoryRig r;
    for (int i = 1; i <= 100; ++i)
    {
        r.fader = i;
        ASSERT_TRUE(r.history.noteChange());
    }
    EXPECT_EQ(r.history.size(), MixerHistory::maxEntries);
    EXPECT_EQ(r.history.index(), MixerHistory::maxEntries - 1);
    EXPECT_EQ((double) r.history.entry(0)["fader"], 1.0);
    EXPECT_EQ((double) r.history.entry(99)["fader"], 100.0);
    EXPECT_FALSE(r.history.noteChange()) << "an unchanged mixer is no step";
}

TEST(MixerHistory, ChangesRightAfterAResetFoldIntoTheFirstEntryOnlyWhenNobodyEditedTheMixer)
{
    struct Case
    {
        const char* what;
        bool mouse, otherEdit;
        juce::uint32 waitMs;
        bool folded;
    };
    const Case cases[] = {
        {"settling on its own", false, false, 0, true},
        {"a mouse press", true, false, 0, false},
        {"a MIDI, key or remote edit", false, true, 0, false},
        {"after the settle window", false, false, 12000, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        HistoryRig r;
        // The last input before the reset counts for nothing.
        r.mousePress = r.wallNow() - 1;
        r.history.noteEditWithoutMouse(r.wallNow() - 1);
        r.run(c.waitMs);
        if (c.mouse)
            r.mousePress = r.wallNow();
        if (c.otherEdit)
            r.history.noteEditWithoutMouse(r.wallNow());
        r.fader = -6.0;
        const auto outcomes = r.run(3500);
        EXPECT_EQ(count(outcomes, MixerHistory::Outcome::settled), c.folded ? 1 : 0);
        EXPECT_EQ(count(outcomes, MixerHistory::Outcome::recorded), c.folded ? 0 : 1);
        EXPECT_EQ(r.history.size(), c.folded ? 1 : 2);
        EXPECT_EQ(r.history.canUndo(), !c.folded);
        EXPECT_EQ((double) r.history.entry(0)["fader"], c.folded ? -6.0 : 0.0);
    }
}

TEST(MixerHistory, AnEditWithoutTheMouseCountsOnlyForTheHistoryItIsNotedIn)
{
    // Guards against one time of the last such edit for the whole program: keys pressed in one session
    // kept another session's history from folding its own settling into its first entry.
    HistoryRig keyed, other;
    keyed.history.noteEditWithoutMouse(keyed.wallNow());
    EXPECT_EQ(other.history.lastEditWithoutMouse(), 0);
    keyed.fader = other.fader = -6.0;
    keyed.run(3500);
    other.run(3500);
    EXPECT_EQ(keyed.history.size(), 2) << "the noted edit is a step of its own";
    EXPECT_EQ(other.history.size(), 1) << "the other history still folds its settling";
    EXPECT_EQ((double) other.history.entry(0)["fader"], -6.0);
}

TEST(MixerHistory, AnIdleMixerIsCheckedRarelyButANewStripIsCheckedAtOnce)
{
    HistoryRig r;
    r.mousePress = r.wallNow() - 10000;
    r.now += 3000;
    ASSERT_EQ(r.history.check(r.hash()), MixerHistory::Outcome::unchanged);
    const auto idle = r.run(2900);
    EXPECT_EQ(count(idle, MixerHistory::Outcome::skipped), (int) idle.size());

    // A strip added changes the hash: the very next call checks.
    r.strips = 9;
    r.now += 10;
    EXPECT_EQ(r.history.check(r.hash()), MixerHistory::Outcome::moving);
    EXPECT_TRUE(r.history.lastCheckDiffered());

    // With the mouse in use, the interval is the cost-based one (at least 100 ms).
    HistoryRig busy;
    busy.mousePress = busy.wallNow();
    const auto checks = busy.run(1000);
    EXPECT_EQ(count(checks, MixerHistory::Outcome::skipped), 0);
}

TEST(MixerHistory, WithAChangeCountAnUnchangedMixerIsNotReadUntilTheCountMoves)
{
    HistoryRig r;
    int snapshots = 0;
    juce::uint64 changes = 0;
    MixerHistory::Mixer watched;
    watched.snapshot = [&]
    {
        ++snapshots;
        return r.snapshot();
    };
    watched.changeCount = [&] { return changes; };
    MixerHistory history(std::move(watched));
    history.clock = r.history.clock;
    history.reset();
    r.mousePress = r.wallNow(); // the mouse in use: a check every 100 ms
    auto run = [&](juce::uint32 ms)
    {
        std::vector<MixerHistory::Outcome> outcomes;
        for (juce::uint32 end = r.now + ms; r.now < end;)
        {
            r.now += 100;
            r.mousePress = r.wallNow();
            outcomes.push_back(history.check(r.hash()));
        }
        return outcomes;
    };

    // Past the quiet time after the reset; one read finds the mixer as it was, then none.
    run(MixerHistory::settleWindowMs + 100);
    const int read = snapshots;
    const auto idle = run(2000);
    EXPECT_EQ(count(idle, MixerHistory::Outcome::unchanged), (int) idle.size());
    EXPECT_EQ(snapshots, read);

    // A change moves the count: it is read, held and becomes a step.
    r.fader = -6.0;
    ++changes;
    const auto edit = run(1000);
    EXPECT_EQ(count(edit, MixerHistory::Outcome::recorded), 1);
    EXPECT_GT(snapshots, read);
    EXPECT_EQ(history.size(), 2);

    // After the step the count stands still again: no more reads.
    const int afterStep = snapshots;
    run(1000);
    EXPECT_LE(snapshots, afterStep + 1);

    // A strip added is read at once, count or not.
    r.strips = 9;
    r.now += 10;
    EXPECT_EQ(history.check(r.hash()), MixerHistory::Outcome::moving);

    // Undo and the step it applies are read again.
    r.strips = 8;
    r.apply(history.stepBack());
    history.applied();
    const int beforeCheck = snapshots;
    run(200);
    EXPECT_GT(snapshots, beforeCheck);
    EXPECT_DOUBLE_EQ(r.fader, 0.0);
}

// Guards against a drag that pauses longer than a change takes to hold becoming two steps, the first
// taken while the hand is still on the fader.
TEST(MixerHistory, AGestureIsOneStepWhateverItsPausesTakenAsItEnds)
{
    for (const bool timerFirst : {true, false})
    {
        SCOPED_TRACE(timerFirst ? "the timer looks before undo" : "undo comes before the timer looks");
        ModelRig r;
        r.model.beginGesture(audio, 1);
        std::vector<MixerHistory::Outcome> during;
        for (const double db : {-6.0, -12.0})
        {
            r.model.setChannelFader(audio, 1, db);
            const auto held = r.run(MixerHistory::settleWindowMs + 1000);
            during.insert(during.end(), held.begin(), held.end());
        }
        EXPECT_EQ(count(during, MixerHistory::Outcome::gesture), (int) during.size())
            << "nothing is looked at while the gesture is open";
        EXPECT_EQ(r.history->size(), 1);

        r.model.endGesture(audio, 1);
        if (timerFirst)
        {
            const auto after = r.run(2000);
            ASSERT_FALSE(after.empty());
            EXPECT_EQ(after.front(), MixerHistory::Outcome::recorded) << "taken at once, without a hold";
            EXPECT_EQ(count(after, MixerHistory::Outcome::recorded), 1);
            EXPECT_EQ(r.history->size(), 2);
        }
        r.apply(r.history->stepBack());
        EXPECT_EQ(r.fader(1), 0.0) << "one undo takes the whole drag back";
        EXPECT_EQ(r.history->size(), 2);
        ASSERT_TRUE(r.history->canRedo());
        r.apply(r.history->stepForward());
        EXPECT_EQ(r.fader(1), -12.0);
    }
}

TEST(MixerHistory, NestedGesturesAreOneStepAsTheLastEndsAndUnbalancedEndsChangeNothing)
{
    ModelRig r;
    r.model.endGesture(audio, 1);
    EXPECT_FALSE(r.model.gestureOpen()) << "an end with nothing open opens nothing";
    EXPECT_EQ(r.model.gesturesEnded(), 0u);

    r.model.beginGesture(audio, 1);
    r.model.beginGesture(audio, 1);
    r.model.beginGesture(audio, 2);
    r.model.setChannelFader(audio, 1, -3.0);
    r.model.setChannelFader(audio, 2, -9.0);
    r.model.endGesture(audio, 2);
    r.model.endGesture(audio, 2);
    r.model.endGesture(audio, 3);
    r.model.endGesture(audio, 1);
    EXPECT_TRUE(r.model.gestureOpen()) << "one of channel 1's gestures is still open";
    const auto open = r.run(1500);
    EXPECT_EQ(count(open, MixerHistory::Outcome::gesture), (int) open.size());
    EXPECT_EQ(r.model.gesturesEnded(), 0u);

    r.model.endGesture(audio, 1);
    EXPECT_FALSE(r.model.gestureOpen());
    EXPECT_EQ(r.model.gesturesEnded(), 1u);
    r.model.endGesture(audio, 1);
    EXPECT_EQ(r.model.gesturesEnded(), 1u) << "an end past the last changes nothing";
    EXPECT_EQ(count(r.run(1500), MixerHistory::Outcome::recorded), 1);
    EXPECT_EQ(r.history->size(), 2);

    // A channel that goes with a gesture open on it ends that gesture: its release never comes.
    r.model.beginGesture(audio, 3);
    r.model.setChannelFader(audio, 1, -20.0);
    EXPECT_TRUE(r.model.removeChannel(audio, 3));
    EXPECT_FALSE(r.model.gestureOpen());
    EXPECT_EQ(r.model.gesturesEnded(), 2u);
    EXPECT_EQ(count(r.run(1500), MixerHistory::Outcome::recorded), 1);

    r.apply(r.history->stepBack());
    EXPECT_EQ(r.fader(1), -3.0);
    r.apply(r.history->stepBack());
    EXPECT_EQ(r.fader(1), 0.0);
    EXPECT_EQ(r.fader(2), 0.0);
    EXPECT_FALSE(r.history->canUndo());
}
