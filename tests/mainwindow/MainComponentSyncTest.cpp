// The tempo sync menu on input lists of the tests' own (this machine has no ALSA sequencer): its items and
// ticks, the stored choice by identifier, and what the internal clock does to the tempo.
#include <gtest/gtest.h>

#include "engine/BeatClock.h"
#include "mainwindow/MainComponent.h"
#include "support/MenuItems.h"
#include "support/MidiPorts.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

namespace
{
// Each test gets a fresh mixer window over a temporary home. The menu is built from the list
// handed to syncMenu, so the tests need no real MIDI devices.
class MainSync : public ::testing::Test
{
protected:
    void SetUp() override { main = std::make_unique<SessionMain>(); }

    /** The ids of the ticked items of the menu as it is built now. */
    std::vector<int> ticked()
    {
        // The ids come out in menu order, and the iterator also enters submenus. Comparing the
        // whole vector therefore shows a missing tick as well as one too many.
        std::vector<int> ids;
        const auto menu = main->syncMenu(inputs);
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().isTicked)
                ids.push_back(it.getItem().itemID);
        return ids;
    }

    // Declared before the window: members are destroyed in reverse order, so the window goes while
    // its home still exists.
    TempHome home;
    std::unique_ptr<MainComponent> main;
    // Two devices of one name: told apart by their identifiers.
    const juce::Array<juce::MidiDeviceInfo> inputs =
        midiPorts({{"Keystation 49 MIDI 1", "28-0"}, {"USB MIDI 1", "20-0"}, {"USB MIDI 1", "24-0"}});
};
} // namespace

TEST_F(MainSync, TheMenuListsEveryInputTwiceAndTicksTheStoredChoice)
{
    main->setClockPort({}, false);
    EXPECT_EQ(MenuItems::topLevelTexts(main->syncMenu(inputs)),
              (juce::StringArray{"Internal clock (no sync)", "-", "MIDI Clock: all ports",
                                 "MIDI Clock: Keystation 49 MIDI 1", "MIDI Clock: USB MIDI 1",
                                 "MIDI Clock: USB MIDI 1", "-", "MTC: all ports", "MTC: Keystation 49 MIDI 1",
                                 "MTC: USB MIDI 1", "MTC: USB MIDI 1"}));
    // Ids run in two blocks: 1 is the internal clock, 2 all clock ports and 3 + index one input.
    // MTC has 500 for all ports and 501 + index for one input. Three inputs thus end at 5 and 503.
    for (const int id : {1, 2, 3, 4, 5, 500, 501, 502, 503})
    {
        const auto item = MenuItems::find(main->syncMenu(inputs), id);
        ASSERT_TRUE(item.has_value()) << id;
        EXPECT_TRUE(item->isEnabled) << id;
    }

    struct Case
    {
        juce::String value;
        std::vector<int> ticks;
    };
    // "20-0" has index 1 and ticks 3 + 1 = 4; "mtc:24-0" has index 2 and ticks 501 + 2 = 503. A
    // value that matches no listed identifier ticks nothing, and a device name does not count as
    // one: "USB MIDI 1" would fit two inputs.
    const Case cases[] = {
        {"", {1}},        {"*", {2}},          {"**", {}},          {"20-0", {4}},  {"24-0", {5}},
        {"mtc:*", {500}}, {"mtc:28-0", {501}}, {"mtc:24-0", {503}}, {"gone-0", {}}, {"USB MIDI 1", {}},
    };
    for (const auto& c : cases)
    {
        main->setClockPort(c.value, false);
        EXPECT_EQ(ticked(), c.ticks) << c.value;
    }
}

TEST_F(MainSync, AChosenInputIsStoredByItsIdentifierAndTickedAgain)
{
    // 503 - 501 = 2 picks the third input, "24-0". The "mtc:" prefix is part of the setting and
    // selects the mode; the port name comes back without it.
    main->chooseSyncItem(503, inputs);
    EXPECT_EQ(main->getEngine().midiSync().getPortSetting(), "mtc:24-0");
    EXPECT_TRUE(main->getEngine().midiSync().isMtcMode());
    EXPECT_EQ(main->getEngine().midiSync().getPortName(), "24-0");
    EXPECT_EQ(MixerSettingsFile::saved(home, "clockPort"), "mtc:24-0");
    EXPECT_EQ(ticked(), std::vector<int>{503});

    main->chooseSyncItem(4, inputs);
    EXPECT_EQ(MixerSettingsFile::saved(home, "clockPort"), "20-0");
    EXPECT_FALSE(main->getEngine().midiSync().isMtcMode());
    main->chooseSyncItem(2, inputs);
    EXPECT_EQ(MixerSettingsFile::saved(home, "clockPort"), "*");
    main->chooseSyncItem(500, inputs);
    EXPECT_EQ(MixerSettingsFile::saved(home, "clockPort"), "mtc:*");
    EXPECT_EQ(main->getEngine().midiSync().getPortName(), "*");

    // Dismissed and stale items change nothing.
    for (const int stale : {0, -1, 6, 504, 499, 1000})
    {
        // With three inputs, 6 and 504 lie one past the end of their blocks and 499 one before the
        // second. Zero is what a JUCE popup menu returns when it is dismissed.
        main->chooseSyncItem(stale, inputs);
        EXPECT_EQ(main->getEngine().midiSync().getPortSetting(), "mtc:*") << stale;
    }

    main->chooseSyncItem(1, inputs);
    EXPECT_EQ(MixerSettingsFile::saved(home, "clockPort"), "");
    EXPECT_FALSE(main->getEngine().midiSync().isEnabled());
}

TEST_F(MainSync, TheInternalClockTakesBackTheMixersOwnTempo)
{
    main->setTempo(96.0);
    main->chooseSyncItem(2, inputs);
    // An external source leaves the own tempo alone; the clock's tempo now comes from elsewhere.
    BeatClock::bpm().store(140.0f);
    // Plays the part of an incoming clock by writing the shared values directly. Going back to the
    // internal clock has to reset tempo, source and running state alike.
    BeatClock::tempoSource().store(BeatClock::midiClockTempo);
    BeatClock::running().store(false);
    EXPECT_DOUBLE_EQ(main->getTempo(), 96.0);

    main->setClockPort({}, false);
    EXPECT_DOUBLE_EQ(main->getTempo(), 96.0);
    EXPECT_FLOAT_EQ(BeatClock::bpm().load(), 96.0f);
    EXPECT_EQ(BeatClock::tempoSource().load(), (int) BeatClock::manualTempo);
    EXPECT_TRUE(BeatClock::running().load());
    // Not saved: the start restores the stored choice without writing it again.
    EXPECT_EQ(MixerSettingsFile::saved(home, "clockPort"), "*");
}

TEST_F(MainSync, TheChosenInputsClockReachesTheReaderThroughTheRouter)
{
    auto& sync = main->getEngine().midiSync();
    // Id 4 is the input "20-0". The choice comes before the reconcile, and both come before the
    // first message.
    main->chooseSyncItem(4, inputs);
    main->reconcileMidiInputs();
    // A start from an input that was not chosen must not set the reader running; only the same
    // message from "20-0" does.
    main->getMidiRouter().dispatch("28-0", juce::MidiMessage::midiStart());
    EXPECT_FALSE(sync.isRunning());
    main->getMidiRouter().dispatch("20-0", juce::MidiMessage::midiStart());
    EXPECT_TRUE(sync.isRunning());
}

// Guards against "EXT" waiting for a clock on a system without a single MIDI input, with no word that
// nothing can come.
TEST_F(MainSync, WithNoMidiInputTheMenuAndTheIndicatorSayNoClockWillArrive)
{
    const juce::Array<juce::MidiDeviceInfo> none;
    const auto texts = MenuItems::topLevelTexts(main->syncMenu(none));
    EXPECT_TRUE(texts.contains("No MIDI input on this system: MIDI Clock and MTC cannot arrive"))
        << texts.joinIntoString("|");
    EXPECT_FALSE(
        MenuItems::topLevelTexts(main->syncMenu(inputs)).joinIntoString("|").contains("No MIDI input"));

    auto& indicator = main->getSyncIndicator();
    // Read before the first choice, so it is the plain help text that the cases below compare
    // with.
    const auto help = indicator.getTooltip();
    struct Case
    {
        int item;
        bool noInputs;
        const char* words;
    };
    // The third case follows two warnings and so shows that the internal clock clears them. The
    // last one shows that an external clock alone, with inputs present, gives no warning.
    const Case cases[] = {
        {2, true, "No MIDI input on this system: no clock will arrive."},
        {500, true, "No MIDI input on this system: no time code will arrive."},
        {1, true, ""},
        {2, false, ""},
    };
    for (const auto& c : cases)
    {
        // The update takes no list of its own; whether inputs exist is known from the list given
        // with the choice.
        main->chooseSyncItem(c.item, c.noInputs ? none : inputs);
        main->updateSyncIndicator();
        const juce::String words(c.words);
        if (words.isEmpty())
        {
            EXPECT_EQ(indicator.getTooltip(), help) << c.item;
            EXPECT_FALSE(indicator.getDescription().contains("No MIDI input")) << c.item;
        }
        else
        {
            EXPECT_EQ(indicator.getTooltip(), words + "\n" + help) << c.item;
            EXPECT_TRUE(indicator.getDescription().endsWith(words)) << indicator.getDescription();
        }
    }
}
