/*
 * Checks who hears about edits to an effect: the listeners of the hub it is attached to, and
 * nobody else. A recording listener writes one word per callback, so the tests compare both the
 * set of calls and their order. Edits through the EffectEdit functions are told at once, while a
 * value set on another thread only leaves a mark that deliverMoves later turns into a single call.
 * Further tests follow effects between hubs, including those nested in containers, and check when
 * a hub looks for marks by itself and what happens when it is destroyed first.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/framework/EffectEdit.h"
#include "engine/AudioEngine.h"
#include "engine/PeerAudioLink.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/TableEffect.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using P = TableEffect::Param;

namespace
{
// A single parameter keeps the expected call lists short: resetting the effect announces one
// change. Its limits are what turns a written 30 into 24 below.
std::vector<P> oneGain()
{
    P gain;
    gain.name = "Gain";
    gain.min = -24.0f;
    gain.max = 24.0f;
    return {gain};
}

/** Writes down every call the hub it listens to makes, one word each. */
struct Heard : EffectEdit::Listener
{
    // Joins in the constructor body, when calls and membership both exist, so a callback always
    // finds a list to write to.
    explicit Heard(EffectEdit::Hub& hub) { membership.join(&hub); }

    void parameterWillChange(InsertEffect&, int, EffectEdit::Source) override { calls.push_back("will"); }
    void parameterChanged(InsertEffect&, int, EffectEdit::Source) override { calls.push_back("param"); }
    void extraKeyWillChange(InsertEffect&, int, EffectEdit::Source) override { calls.push_back("willKey"); }
    void extraKeyChanged(InsertEffect&, int, EffectEdit::Source) override { calls.push_back("key"); }
    void stateChanged(InsertEffect&, EffectEdit::Source) override { calls.push_back("state"); }
    void gestureChanged(InsertEffect&, int, bool began) override { calls.push_back(began ? "begin" : "end"); }
    void effectsMoved() override { calls.push_back("moved"); }

    // Declared before membership and therefore destroyed after it, so the list outlives the
    // connection to the hub.
    std::vector<std::string> calls;
    EffectEdit::Membership membership{*this};
};

using Strings = std::vector<std::string>;
} // namespace

TEST(EditHub, AnEditIsHeardOnlyInTheSessionTheEffectIsPlacedIn)
{
    struct Case
    {
        const char* name;
        std::function<void(InsertEffect&)> edit;
        Strings told;
    };
    // Edits that change a value are announced in pairs, first the warning and then the change, so
    // a listener can still read the old value in between. A preset load or other state change
    // gives one call only.
    const Case cases[] = {
        {"write", [](InsertEffect& fx) { EffectEdit::write(fx, 0, 6.0f); }, {"will", "param"}},
        {"extra key", [](InsertEffect& fx) { EffectEdit::writeExtraKey(fx, 2, 40); }, {"willKey", "key"}},
        {"state",
         [](InsertEffect& fx) { EffectEdit::noteStateChanged(fx, EffectEdit::Source::preset); },
         {"state"}},
        {"gesture",
         [](InsertEffect& fx)
         {
             EffectEdit::beginGesture(fx, 0);
             EffectEdit::endGesture(fx, 0);
         },
         {"begin", "end"}},
        {"reset", [](InsertEffect& fx) { EffectEdit::resetToDefaults(fx); }, {"will", "param"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EffectEdit::Hub one, two;
        // Both effects have the same id, name and parameters, so only the hub they use can decide
        // who hears an edit.
        TableEffect here(1, "Test", oneGain()), there(1, "Test", oneGain());
        here.useEditHub(&one);
        there.useEditHub(&two);
        Heard inOne(one), inTwo(two), alsoInOne(one);

        c.edit(here);
        EXPECT_EQ(inOne.calls, c.told);
        EXPECT_EQ(alsoInOne.calls, c.told) << "every listener of the session";
        EXPECT_TRUE(inTwo.calls.empty()) << "the other session hears nothing of it";

        // The lists are not cleared between the two edits. That inOne still equals c.told
        // therefore shows that this second edit added nothing to it.
        c.edit(there);
        EXPECT_EQ(inOne.calls, c.told) << "nor this one of the other's";
        EXPECT_EQ(inTwo.calls, c.told);
    }
}

TEST(EditHub, AnEffectPlacedNowhereStoresItsValueAndTellsNobody)
{
    EffectEdit::Hub hub;
    Heard heard(hub);
    TableEffect loose(1, "Test", oneGain());
    // The call returns the parameter's description even without a hub, and the value is still
    // limited to the range.
    EXPECT_STREQ(EffectEdit::write(loose, 0, 30.0f).name, "Gain");
    EffectEdit::writeExtraKey(loose, 0, 7000);
    EXPECT_EQ(loose.getParam(0), 24.0f) << "clamped and stored all the same";
    // The extra key's value is limited too: 7000 is stored as 6000.
    EXPECT_EQ(loose.extraKeySources[0].load(), 6000);
    EXPECT_TRUE(heard.calls.empty());
}

TEST(EditHub, AMoveMarkedOnAnotherThreadIsDeliveredOnlyInItsOwnSessionAndOnce)
{
    EffectEdit::Hub one, two;
    TableEffect here(1, "Test", oneGain()), there(1, "Test", oneGain());
    here.useEditHub(&one);
    there.useEditHub(&two);
    Heard inOne(one), inTwo(two);

    long allocations = 0, locks = 0;
    here.setParam(0, -3.0f); // the message thread's own store marks nothing
    std::thread audio(
        [&]
        {
            // Both counters start inside the running thread, so the cost of creating it is not
            // included. The results are read only after join, which makes them visible to this
            // thread.
            const AllocationCounter allocating;
            const LockCounter locking;
            here.setParam(0, -6.0f);
            allocations = allocating.count();
            locks = locking.count();
        });
    audio.join();
    if (AllocationCounter::available())
        EXPECT_EQ(allocations, 0) << "the mark allocates nothing on the audio thread";
    if (LockCounter::available())
        EXPECT_EQ(locks, 0) << "nor waits on a lock";
    EXPECT_TRUE(inOne.calls.empty()) << "the other thread tells nobody";

    two.deliverMoves();
    EXPECT_TRUE(inTwo.calls.empty()) << "the other session has nothing to look at";
    one.deliverMoves();
    EXPECT_EQ(inOne.calls, Strings{"moved"});
    // The first delivery used up the mark, so a second one without a new move must stay silent.
    one.deliverMoves();
    EXPECT_EQ(inOne.calls, Strings{"moved"}) << "told once";
    EXPECT_TRUE(inTwo.calls.empty());
}

TEST(EditHub, AnEffectMovedToAnotherSessionTellsTheNewOneAndItsInnerEffectsFollow)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<InsertEffect>()> make;
        /** The effect inside the container that is looked at, made where needed. */
        std::function<InsertEffect*(InsertEffect&)> inner;
    };
    // Makes sure the slot at index 0 is filled and returns the effect running there. It is called
    // again after a change of hub, so the test looks at the effect the container holds at that
    // time.
    const auto innerOfCore = [](FxChainCore& core) -> InsertEffect*
    {
        core.ensure(0);
        return core.running(0);
    };
    const Case cases[] = {
        {"plain effect", [] { return std::make_unique<TableEffect>(1, "Test", oneGain()); },
         [](InsertEffect& fx) { return &fx; }},
        {"FX Chain", [] { return std::make_unique<FxChainEffect>(); },
         [&](InsertEffect& fx) { return innerOfCore(static_cast<FxChainEffect&>(fx).core); }},
        {"Channel Strip", [] { return std::make_unique<ChannelStripEffect>(); },
         [&](InsertEffect& fx) { return innerOfCore(static_cast<ChannelStripEffect&>(fx).core); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EffectEdit::Hub one, two;
        Heard inOne(one), inTwo(two);
        auto effect = c.make();
        // The container has its hub before the inner effect is made, so this part tests inheriting
        // at creation. Switching to the second hub afterwards tests passing the change on to an
        // inner effect that already exists.
        effect->useEditHub(&one);
        auto* madeInOne = c.inner(*effect);
        ASSERT_NE(madeInOne, nullptr);
        EXPECT_EQ(madeInOne->editHub(), &one) << "an inner effect made in the session takes its hub";

        effect->useEditHub(&two);
        auto* inner = c.inner(*effect);
        ASSERT_NE(inner, nullptr);
        // Writing the default value is enough, since the calls are expected whatever value is
        // written.
        EffectEdit::write(*inner, 0, inner->paramInfo(0).defaultValue);
        EXPECT_TRUE(inOne.calls.empty()) << "the session it left hears nothing";
        EXPECT_EQ(inTwo.calls, (Strings{"will", "param"}));

        // A plain setParam on another thread tells nobody directly. The listeners hear of it only
        // through deliverMoves, called here on both hubs to show which of them was marked.
        std::thread audio([&] { inner->setParam(0, inner->paramInfo(0).max); });
        audio.join();
        one.deliverMoves();
        two.deliverMoves();
        EXPECT_TRUE(inOne.calls.empty());
        EXPECT_EQ(inTwo.calls, (Strings{"will", "param", "moved"})) << "its own move marks the new session";

        effect->useEditHub(nullptr);
        EffectEdit::write(*inner, 0, inner->paramInfo(0).min);
        // The count stays at the three calls recorded so far: will, param and moved.
        EXPECT_EQ(inTwo.calls.size(), 3u) << "taken out of every session, it tells nobody";
    }
}

TEST(EditHub, EachEngineHandsItsOwnHubToTheEffectItPlaysAsMonitor)
{
    // The links are declared before the engines that refer to them, so they are destroyed after
    // them.
    PeerAudioLink bridgeA, bridgeB;
    AudioEngine a{bridgeA}, b{bridgeB};
    EXPECT_NE(&a.editHub(), &b.editHub());
    auto monitor = std::make_unique<TableEffect>(1, "Test", oneGain());
    // Ownership passes to the engine in the next step, so this plain pointer is kept for the
    // check. It must not be used once the monitor effect has been replaced.
    auto* placed = monitor.get();
    a.setMonitorEffect(std::move(monitor));
    EXPECT_EQ(placed->editHub(), &a.editHub());
    a.setMonitorEffect(nullptr);
}

TEST(EditHub, LooksForMarksByItselfOnlyWhileAnyoneListens)
{
    // The test binary runs a message loop, as the program does.
    EffectEdit::Hub hub;
    EXPECT_FALSE(hub.relaying()) << "nobody listens: no wake-ups";
    {
        // The two listeners leave in different ways: the second by joining no hub, the first by
        // being destroyed at the end of the scope. The hub has to count both as gone.
        Heard first(hub), second(hub);
        EXPECT_TRUE(hub.relaying());
        second.membership.join(nullptr);
        EXPECT_TRUE(hub.relaying()) << "one still listens";
    }
    EXPECT_FALSE(hub.relaying()) << "the last one went";
}

TEST(EditHub, AnOwnerThatDeliversOnItsOwnTickTakesTheLookingOverAndCanHandItBack)
{
    EffectEdit::Hub hub;
    Heard heard(hub);
    ASSERT_TRUE(hub.relaying());
    hub.setDeliveredByOwner(true);
    EXPECT_FALSE(hub.relaying()) << "the owner's tick looks instead";
    {
        Heard late(hub);
        EXPECT_FALSE(hub.relaying()) << "a listener joining later starts no timer either";
    }
    // Sets the mark directly, without an effect or a second thread, since only the delivery is of
    // interest here.
    hub.noteMovedElsewhere();
    hub.deliverMoves();
    EXPECT_EQ(heard.calls, Strings{"moved"}) << "the owner's call tells the listeners";
    hub.setDeliveredByOwner(false);
    EXPECT_TRUE(hub.relaying()) << "given back while someone listens, the hub looks by itself again";
    // The only remaining listener leaves first, so handing the job back must not start the hub's
    // own looking again.
    heard.membership.join(nullptr);
    hub.setDeliveredByOwner(true);
    hub.setDeliveredByOwner(false);
    EXPECT_FALSE(hub.relaying()) << "nobody listens: no wake-ups";
}

TEST(EditHub, AListenerThatOutlivesItsHubGoesDeaf)
{
    TableEffect effect(1, "Test", oneGain());
    // Held by pointer so that the hub can be destroyed while the listener is still alive, the
    // reverse of the usual order.
    auto hub = std::make_unique<EffectEdit::Hub>();
    Heard heard(*hub);
    ASSERT_EQ(heard.membership.hub(), hub.get());
    hub.reset();
    // The hub clears the membership's pointer when it goes. Otherwise joining another hub, or
    // destroying the listener, would reach into freed memory.
    EXPECT_EQ(heard.membership.hub(), nullptr) << "it leaves no hub it is no longer in when it goes";
    EffectEdit::Hub next;
    heard.membership.join(&next);
    effect.useEditHub(&next);
    EffectEdit::write(effect, 0, 1.0f);
    EXPECT_EQ(heard.calls, (Strings{"will", "param"})) << "and may join another";
}
