// The MIDI router on its own: messages fed in as the framework's input threads would (this machine has no
// ALSA sequencer, so the port identifiers are the tests' own), route swaps under load, the channel filter
// for system messages, and the switched-off ports.
#include <gtest/gtest.h>

#include "setup/MidiRouter.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
using Routes = std::vector<MidiRouter::Route>;

/** Routes that count what reaches them, one "*" route per list like the learn route of the main window. */
Routes countingRoutes(std::atomic<int>& all, std::atomic<int>& noteOffs, int generation)
{
    Routes routes;
    // A route that wants another port, so every list differs and the walk has something to skip.
    routes.push_back({"other-" + juce::String(generation), 0, nullptr, [](const juce::MidiMessage&) {}});
    routes.push_back({MidiRouter::anyPort, 0, nullptr,
                      [&all, &noteOffs](const juce::MidiMessage& m)
                      {
                          all.fetch_add(1);
                          if (m.isNoteOff())
                              noteOffs.fetch_add(1);
                      }});
    return routes;
}
} // namespace

TEST(MidiRouter, NoMessageIsLostWhileTheRoutesAreSwapped)
{
    // Guards against the try-lock that dropped a message (a lost note-off leaves a note hanging) while
    // the message thread replaced the routes.
    MidiRouter router;
    std::atomic<int> all{0}, noteOffs{0};
    router.setRoutes(countingRoutes(all, noteOffs, 0));

    constexpr int senders = 2;
    constexpr int perSender = 50000;
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < senders; ++t)
        threads.emplace_back(
            [&, t]
            {
                while (!go.load())
                    std::this_thread::yield();
                const juce::String port = "port-" + juce::String(t);
                for (int i = 0; i < perSender; i += 2)
                {
                    router.dispatch(port, juce::MidiMessage::noteOn(1 + t, 60, (juce::uint8) 100));
                    router.dispatch(port, juce::MidiMessage::noteOff(1 + t, 60));
                }
                finished.fetch_add(1);
            });

    go.store(true);
    int swaps = 0;
    while (finished.load() < senders)
        router.setRoutes(countingRoutes(all, noteOffs, ++swaps));
    for (auto& thread : threads)
        thread.join();

    EXPECT_GT(swaps, 10);
    EXPECT_EQ(all.load(), senders * perSender);
    EXPECT_EQ(noteOffs.load(), senders * perSender / 2);
}

TEST(MidiRouter, AMessageWithoutASourceGoesNowhereAndLeavesTheRoutesReplaceable)
{
    // Guards against an early return for a missing source that left the route lock held for good.
    MidiRouter router;
    std::atomic<int> received{0};
    router.setRoutes(
        {{MidiRouter::anyPort, 0, nullptr, [&](const juce::MidiMessage&) { received.fetch_add(1); }}});
    router.handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100));
    EXPECT_EQ(received.load(), 0);
    EXPECT_EQ(router.lastActivity(), 0u);

    // The swap runs on a thread of its own so that a held lock fails the test instead of hanging it.
    auto swap =
        std::async(std::launch::async,
                   [&]
                   {
                       router.setRoutes({{MidiRouter::anyPort, 0, nullptr,
                                          [&](const juce::MidiMessage&) { received.fetch_add(10); }}});
                   });
    ASSERT_EQ(swap.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(router.dispatch("keys", juce::MidiMessage::noteOff(1, 60)));
    EXPECT_EQ(received.load(), 10);
    EXPECT_NE(router.lastActivity(), 0u);
}

TEST(MidiRouter, AChannelRouteTakesItsChannelAndEverySystemMessageOfItsPort)
{
    MidiRouter router;
    std::vector<juce::MidiMessage> got;
    router.setRoutes({{"drums", 10, nullptr, [&](const juce::MidiMessage& m) { got.push_back(m); }},
                      // Neither collector nor callback: skipped, not called.
                      {MidiRouter::anyPort, 0, nullptr, {}}});

    const juce::uint8 sysex[] = {0x7E, 0x7F, 0x06, 0x01};
    struct Case
    {
        const char* what;
        juce::String port;
        juce::MidiMessage message;
        bool taken;
    };
    const Case cases[] = {
        {"note on channel 10", "drums", juce::MidiMessage::noteOn(10, 36, (juce::uint8) 90), true},
        {"note on channel 1", "drums", juce::MidiMessage::noteOn(1, 36, (juce::uint8) 90), false},
        {"controller on channel 10", "drums", juce::MidiMessage::controllerEvent(10, 7, 64), true},
        {"timing clock", "drums", juce::MidiMessage::midiClock(), true},
        {"start", "drums", juce::MidiMessage::midiStart(), true},
        {"time code quarter frame", "drums", juce::MidiMessage::quarterFrame(3, 5), true},
        {"system exclusive", "drums", juce::MidiMessage::createSysExMessage(sysex, (int) sizeof(sysex)),
         true},
        {"timing clock of another port", "keys", juce::MidiMessage::midiClock(), false},
    };
    for (const auto& c : cases)
    {
        got.clear();
        router.dispatch(c.port, c.message);
        EXPECT_EQ(got.size(), c.taken ? 1u : 0u) << c.what;
    }
}

TEST(MidiRouter, TheActivityTimeIsZeroUntilTheFirstMessage)
{
    MidiRouter router;
    EXPECT_EQ(router.lastActivity(), 0u);
    // With no routes at all the message still counts as activity.
    router.dispatch("keys", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 1));
    EXPECT_NE(router.lastActivity(), 0u);
}

TEST(MidiRouterPorts, TwoPortsOfOneNameAreSwitchedOffApart)
{
    MidiRouter router;
    const juce::MidiDeviceInfo first{"USB MIDI Interface MIDI 1", "20-0"};
    const juce::MidiDeviceInfo second{"USB MIDI Interface MIDI 1", "24-0"};
    const juce::Array<juce::MidiDeviceInfo> both{first, second};
    router.setDisabled(first, true);
    EXPECT_TRUE(router.isDisabled(first, both));
    EXPECT_FALSE(router.isDisabled(second, both));
    // The first one unplugged, the second alone under that name: it is taken for the first come back.
    EXPECT_TRUE(router.isDisabled(second, juce::Array<juce::MidiDeviceInfo>{second}));
    router.setDisabled(first, false);
    EXPECT_FALSE(router.isDisabled(first, both));
    EXPECT_TRUE(router.disabledPorts().empty());
}

TEST(MidiRouterPorts, APortSwitchedOffInOneRouterIsOnInAnother)
{
    // Guards against one set for every router: the mixers of two sessions switched their ports together.
    MidiRouter first, second;
    const juce::MidiDeviceInfo keys{"Keystation 49 MIDI 1", "28-0"};
    const juce::MidiDeviceInfo replugged{"Keystation 49 MIDI 1", "32-0"};
    first.setDisabled(keys, true);
    EXPECT_TRUE(first.isDisabled(keys));
    EXPECT_FALSE(second.isDisabled(keys));
    EXPECT_FALSE(second.isDisabled(replugged)) << "nor by its name";
    EXPECT_TRUE(second.disabledPorts().empty());
    second.setDisabled(keys, true);
    first.setDisabled(keys, false);
    EXPECT_TRUE(second.isDisabled(keys)) << "switched on in one router, still off in the other";
    EXPECT_FALSE(first.isDisabled(keys));
}

TEST(MidiRouter, TheLatestTimeGoesForwardAndOverTheWrapButNeverBackByLessThanASecond)
{
    struct Case
    {
        const char* what;
        juce::uint32 latest, reading, result;
    };
    const Case cases[] = {
        {"the first reading", 0, 500, 500},
        {"a reading of 0 stays distinct from none", 0, 0, 1},
        {"ahead", 5000, 5200, 5200},
        {"the same", 5000, 5000, 5000},
        {"just behind: another thread stored later", 5000, 4999, 5000},
        {"behind by less than a second", 5000, 4001, 5000},
        {"behind by a second: the counter started again", 5000, 4000, 4000},
        {"far behind", 5000, 100, 100},
        {"ahead across the wrap", 0xFFFFFF00u, 0x10, 0x10},
        {"behind across the wrap", 0x10, 0xFFFFFF00u, 0x10},
    };
    for (const auto& c : cases)
    {
        std::atomic<juce::uint32> latest{c.latest};
        MidiRouter::advanceTime(latest, c.reading);
        EXPECT_EQ(latest.load(), c.result) << c.what;
    }
}

TEST(MidiRouter, ConcurrentAdvancesOfTheLatestTimeEndOnTheLatestReading)
{
    // Guards against a plain store, with which a thread that read the clock first but stored last
    // moved the shared time back.
    std::atomic<juce::uint32> latest{0};
    std::atomic<juce::uint32> clock{100000};
    constexpr juce::uint32 readings = 900; // all within a second of each other
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (;;)
                {
                    const auto reading = clock.fetch_add(1);
                    if (reading >= 100000 + readings)
                        return;
                    MidiRouter::advanceTime(latest, reading);
                }
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(latest.load(), 100000 + readings - 1);
}

TEST(MidiRouter, TwoRoutersSideBySideKeepTheirOwnLatestMidiTime)
{
    MidiRouter first, second;
    const auto before = juce::Time::getMillisecondCounter();
    first.dispatch("keys", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100));
    const auto afterFirst = juce::Time::getMillisecondCounter();
    EXPECT_GE(first.lastActivity(), before);
    EXPECT_LE(first.lastActivity(), afterFirst);
    EXPECT_EQ(second.lastActivity(), 0u) << "another window's router heard nothing";

    const auto firstTime = first.lastActivity();
    second.dispatch("drums", juce::MidiMessage::midiClock());
    EXPECT_GE(second.lastActivity(), firstTime);
    EXPECT_EQ(first.lastActivity(), firstTime);
}
