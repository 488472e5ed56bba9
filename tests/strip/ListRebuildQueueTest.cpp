/*
 * Checks the queue that spreads the rebuilding of strips' list boxes over timer ticks. A request
 * marks the strip as pending and enters it once; after that a tick, a flush of the queue or the
 * strip's own flush does the work and clears the mark. Each mixer model owns one queue, with a
 * replaceable clock that lets a test set how long a rebuild seems to take. A change of routing
 * only marks strips, so the tests flush before they read a box.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"
#include "strip/StripButtons.h"
#include "support/MessagePump.h"

#include <memory>
#include <vector>

using Settings = ChannelStrip::Settings;

namespace
{
/** Puts the queue's clock back whatever a test set. */
struct ClockGuard
{
    // Holds a reference, so the queue's mixer must be declared before the guard and outlive it.
    explicit ClockGuard(ListRebuildQueue& timed) : queue(timed) {}
    ~ClockGuard()
    {
        queue.clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    }
    ListRebuildQueue& queue;
};

/** Strips inside one mixer; none is rebuilt until a test asks. */
struct Mixer
{
    // The model is borrowed and must outlive this struct. The strips are declared after the area,
    // so they are destroyed first, while their parent still exists.
    MixerStrips& mixer;
    explicit Mixer(MixerStrips& model, int count) : mixer(model)
    {
        for (int i = 0; i < count; ++i)
        {
            strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, i + 1));
            area.addAndMakeVisible(*strips.back());
        }
        // Works off whatever building the strips has queued, so a test counts only its own
        // requests.
        mixer.listRebuilds().flush();
    }
    juce::Component area;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};

// Reads the mark on the strips, not the queue's count. Every entry must still hold a strip,
// because none is checked for null.
int waiting(const Mixer& m)
{
    int n = 0;
    for (const auto& s : m.strips)
        n += s->rebuildPending ? 1 : 0;
    return n;
}

// Negative when the box has no item with that id.
int rowOf(juce::ComboBox& box, int id)
{
    return box.indexOfItemId(id);
}
} // namespace

TEST(ListRebuildQueue, EachTickStopsTakingStripsOnceItsTimeBoxIsSpent)
{
    MixerStrips mixer;
    ClockGuard guard{mixer.listRebuilds()};
    Mixer m(mixer, 200);
    auto& queue = mixer.listRebuilds();
    double now = 0.0;
    std::vector<double> rebuildTimes;
    // Each look at the clock costs 1.5 ms of the tick: a slow rebuild.
    queue.clock = [&] { return now += 1.5; };
    for (auto& s : m.strips)
        ListRebuildQueue::enqueue(*s, true);
    EXPECT_TRUE(queue.ticking());
    EXPECT_EQ(waiting(m), 200);

    int ticks = 0;
    while (queue.pending() > 0)
    {
        // The first look at the clock inside workOff returns this value, since each look first
        // adds 1.5.
        const double tickStart = now + 1.5;
        const int taken = queue.workOff();
        EXPECT_GE(taken, 1) << "every tick takes at least one strip";
        // The first strip is taken whatever the time; each further one has had another 1.5 ms pass
        // before it, so the last of them started (taken - 1) * 1.5 ms into the tick.
        EXPECT_LE((taken - 1) * 1.5, ListRebuildQueue::timeBoxMs) << "no strip started after the time box";
        EXPECT_LT(now - tickStart - 1.5, ListRebuildQueue::timeBoxMs + 1.5);
        ++ticks;
        // Ends the loop should the queue never drain.
        ASSERT_LT(ticks, 200);
    }
    EXPECT_EQ(waiting(m), 0);
    // More than 25 ticks for 200 strips means fewer than 8 strips a tick on average.
    EXPECT_GT(ticks, 200 / 8) << "the work was spread over ticks";
    EXPECT_EQ(m.strips.back()->sendBox(0).getNumItems() > 1, true) << "the last strip got its send lists";
}

TEST(ListRebuildQueue, AStripIsQueuedOnceWithTheWidestRebuildAndSkippedWhenGoneOrFlushed)
{
    MixerStrips mixer;
    Mixer m(mixer, 3);
    auto& queue = mixer.listRebuilds();
    auto& a = *m.strips[0];
    // The full request sits between two narrower ones, which shows that a later narrow request
    // does not take the full one back.
    ListRebuildQueue::enqueue(a, false);
    ListRebuildQueue::enqueue(a, true);
    ListRebuildQueue::enqueue(a, false);
    EXPECT_EQ(queue.pending(), 1);
    bool full = false;
    EXPECT_TRUE(queue.isQueued(a, full));
    EXPECT_TRUE(full) << "one request for the sends is enough";

    a.flushPendingRebuild();
    EXPECT_FALSE(a.rebuildPending);
    EXPECT_FALSE(a.fullRebuildPending);
    ListRebuildQueue::enqueue(*m.strips[1], false);
    // The strip is destroyed while it is still queued; the queue has to drop the entry when its
    // timer next runs in the message pump.
    m.strips[1].reset();
    ASSERT_TRUE(pumpMessagesUntil([&] { return queue.pending() == 0; }, 5000));
    EXPECT_FALSE(queue.ticking()) << "the timer stops with the queue empty";
}

TEST(ListRebuildQueue, ExtraOutputsAndFilterKeysCountAsRoutingAndGreyTheLoopsTheyClose)
{
    MixerStrips mixer;
    mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
    auto& queue = mixer.listRebuilds();
    const int bus3 = IoRouting::sendIdForBus(3);
    struct Case
    {
        const char* what;
        bool extraOutput; // a writes bus 4 through an extra output, which b reads
        bool filterKey;   // b's high-pass filter listens to a
    };
    // In both cases a reads bus 3, and the list tested is b's send to bus 3. That send closes a
    // loop only once a also feeds b, which each case brings about in a different way.
    for (const auto& k : {Case{"extra output", true, false}, Case{"filter key", false, true}})
    {
        Mixer m(mixer, 2);
        auto& a = *m.strips[0];
        auto& b = *m.strips[1];
        Settings sa;
        sa.inputId = IoRouting::busSourceId(3);
        a.applySettings(sa);
        Settings sb;
        sb.inputId = k.extraOutput ? IoRouting::busSourceId(4) : IoRouting::inputPairId(1);
        b.applySettings(sb);
        // Brings the boxes up to the starting routing, so the send is seen enabled before the loop
        // exists.
        queue.flush();
        ASSERT_GE(rowOf(b.sendBox(0), bus3), 0) << k.what;
        EXPECT_TRUE(b.sendBox(0).isItemEnabled(bus3)) << k.what << ": a does not feed b yet";

        if (k.extraOutput)
        {
            sa.outputExtra[0] = IoRouting::busDestinationId(4);
            a.applySettings(sa);
        }
        if (k.filterKey)
        {
            ChannelStrip::FilterScSettings key;
            key.src = 2; // the key id of audio 1
            key.amount = 50.0;
            b.setFilterScSettings(0, key, false);
        }
        // Only marks the strips whose lists are out of date; the boxes keep their old items until
        // the flush below.
        ChannelStrip::refreshRoutingListsIfChanged(mixer);
        EXPECT_TRUE(b.rebuildPending) << k.what << ": the others' lists are rebuilt";
        queue.flush();
        EXPECT_FALSE(b.sendBox(0).isItemEnabled(bus3)) << k.what << ": b -> bus 3 -> a -> b";
        ChannelStrip::refreshRoutingListsIfChanged(mixer);
        EXPECT_FALSE(b.rebuildPending) << k.what << ": nothing changed, nothing rebuilt";
    }
}

// Each mixer rebuilds its own strips: a flush of one mixer's queue leaves another mixer's strips waiting.
TEST(ListRebuildQueue, TwoMixersSideBySideQueueAndFlushOnlyTheirOwnStrips)
{
    MixerStrips first, second;
    Mixer a(first, 2), b(second, 2);
    ListRebuildQueue::enqueue(*a.strips[0], true);
    ListRebuildQueue::enqueue(*b.strips[0], true);
    ListRebuildQueue::enqueue(*b.strips[1], false);
    EXPECT_EQ(first.listRebuilds().pending(), 1);
    EXPECT_EQ(second.listRebuilds().pending(), 2);
    first.listRebuilds().flush();
    EXPECT_EQ(waiting(a), 0);
    EXPECT_EQ(waiting(b), 2) << "the other mixer's strips still wait for their own queue";
    second.listRebuilds().flush();
    EXPECT_EQ(waiting(b), 0);
}
