// The sync choice on a window of the test's own and input lists of the test's own (this machine has no
// ALSA sequencer): the menu's ticks, the stored choice by identifier, and what the own clock takes back.
#include <gtest/gtest.h>

#include "docks/SyncIndicator.h"
#include "engine/BeatClock.h"
#include "engine/MidiSyncReader.h"
#include "app/SettingsFile.h"
#include "setup/SyncController.h"
#include "support/MidiPorts.h"
#include "support/TempFolder.h"

#include <vector>

namespace
{
/** A window without a main component: the settings file and a count of the tempo it was asked to take
    back. */
struct SyncFrame : SyncController::OwnTempo
{
    void takeBackOwnTempo() override { ++ownTempoTaken; }

    /** The choice as the settings file on disk holds it. */
    juce::String saved()
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue("clockPort", "<none>");
    }

    TempFolder folder;
    SettingsFile settings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    int ownTempoTaken = 0;
};

/** Puts the process-wide clock-valid flag back as it was. */
struct RunningGuard
{
    bool running = BeatClock::running().load();
    ~RunningGuard() { BeatClock::running().store(running); }
};

class SyncControllerTest : public ::testing::Test
{
protected:
    std::vector<int> ticked(const juce::Array<juce::MidiDeviceInfo>& list)
    {
        std::vector<int> ids;
        const auto menu = controller.syncMenu(list);
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().isTicked)
                ids.push_back(it.getItem().itemID);
        return ids;
    }

    RunningGuard runningGuard;
    MidiSyncReader reader;
    SyncIndicator indicator;
    SyncFrame frame;
    SyncController controller{reader, indicator, frame, frame.settings};
    // Two devices of one name: told apart by their identifiers.
    const juce::Array<juce::MidiDeviceInfo> inputs =
        midiPorts({{"Keystation 49 MIDI 1", "28-0"}, {"USB MIDI 1", "20-0"}, {"USB MIDI 1", "24-0"}});
};
} // namespace

TEST_F(SyncControllerTest, TheMenuTicksOnlyTheEntryOfTheStoredChoice)
{
    struct Case
    {
        juce::String value;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {"", {1}},
        {"*", {2}},
        {"**", {}},
        {"28-0", {3}},
        {"20-0", {4}},
        {"24-0", {5}},
        {"mtc:*", {500}},
        {"mtc:28-0", {501}},
        {"mtc:24-0", {503}},
        {"mtc:", {}},
        {"gone-0", {}},
        {"USB MIDI 1", {}},
        {"mtc:USB MIDI 1", {}},
    };
    for (const auto& c : cases)
    {
        controller.setClockPort(c.value, false);
        EXPECT_EQ(ticked(inputs), c.ticks) << c.value;
    }
    // Without inputs only the "all ports" entries are left to tick.
    controller.setClockPort("mtc:*", false);
    EXPECT_EQ(ticked({}), std::vector<int>{500});
}

TEST_F(SyncControllerTest, EachItemStoresItsChoiceByIdentifierAndStaleItemsChangeNothing)
{
    struct Case
    {
        int item;
        const char* setting;
        bool timecode;
        const char* port;
    };
    const Case cases[] = {
        {2, "*", false, "*"},      {3, "28-0", false, "28-0"},      {5, "24-0", false, "24-0"},
        {500, "mtc:*", true, "*"}, {501, "mtc:28-0", true, "28-0"}, {503, "mtc:24-0", true, "24-0"},
        {1, "", false, ""},
    };
    for (const auto& c : cases)
    {
        controller.chooseSyncItem(c.item, inputs);
        EXPECT_EQ(reader.getPortSetting(), c.setting) << c.item;
        EXPECT_EQ(reader.isMtcMode(), c.timecode) << c.item;
        EXPECT_EQ(reader.getPortName(), c.port) << c.item;
        EXPECT_EQ(reader.isEnabled(), juce::String(c.port).isNotEmpty()) << c.item;
        EXPECT_EQ(frame.saved(), c.setting) << c.item;
        EXPECT_EQ(ticked(inputs), std::vector<int>{c.item}) << c.item;
    }

    controller.chooseSyncItem(500, inputs);
    for (const int stale : {0, -1, 6, 499, 504, 1000})
    {
        controller.chooseSyncItem(stale, inputs);
        EXPECT_EQ(reader.getPortSetting(), "mtc:*") << stale;
        EXPECT_EQ(frame.saved(), "mtc:*") << stale;
    }
    // An input of a longer list than the one that was shown is stale too.
    controller.chooseSyncItem(4, midiPorts({{"Keystation 49 MIDI 1", "28-0"}}));
    EXPECT_EQ(reader.getPortSetting(), "mtc:*");
}

TEST_F(SyncControllerTest, OnlyTheOwnClockTakesBackTheMixersTempoAndIsValidAtOnce)
{
    const juce::String externals[] = {"*", "20-0", "mtc:*", "mtc:24-0"};
    for (const auto& value : externals)
    {
        BeatClock::running().store(false);
        controller.setClockPort(value, false);
        EXPECT_EQ(frame.ownTempoTaken, 0) << value;
        EXPECT_FALSE(BeatClock::running().load()) << "the lock state says so, not the choice: " << value;
    }
    EXPECT_EQ(frame.saved(), "<none>") << "restored choices are not written again";

    controller.setClockPort({}, true);
    EXPECT_EQ(frame.ownTempoTaken, 1);
    EXPECT_TRUE(BeatClock::running().load());
    EXPECT_EQ(frame.saved(), "");
    EXPECT_FALSE(reader.isEnabled());
}

TEST_F(SyncControllerTest, TheIndicatorShowsTheChosenKindAndWhetherAnyInputCouldDeliverIt)
{
    controller.installSyncIndicator();
    ASSERT_TRUE((bool) indicator.onClick);
    struct Case
    {
        int item;
        bool noInputs;
        int mode;
        bool timecode;
    };
    const Case cases[] = {
        {1, false, SyncIndicator::internalClock, false}, {2, true, SyncIndicator::silent, false},
        {500, true, SyncIndicator::silent, true},        {503, false, SyncIndicator::silent, true},
        {3, false, SyncIndicator::silent, false},        {1, true, SyncIndicator::internalClock, false},
    };
    for (const auto& c : cases)
    {
        controller.chooseSyncItem(c.item, c.noInputs ? juce::Array<juce::MidiDeviceInfo>() : inputs);
        controller.updateSyncIndicator();
        EXPECT_EQ(indicator.getMode(), c.mode) << c.item;
        EXPECT_EQ(indicator.isTimecode(), c.timecode) << c.item;
        EXPECT_EQ(indicator.hasNoMidiInput(), c.noInputs) << c.item;
    }
}

// Guards against a restart that forgets the chosen clock, and against a restored own clock that takes the
// tempo back before the stored tempo is in place.
TEST_F(SyncControllerTest, TheStoredChoiceReachesTheReaderAtTheStartAsItStands)
{
    for (const juce::String value : {"mtc:24-0", "20-0", "*", ""})
    {
        controller.setClockPort(value == "*" ? "20-0" : "*", false);
        frame.settings.get()->setValue("clockPort", value);
        controller.loadClockPort();
        EXPECT_EQ(reader.getPortSetting(), value);
        EXPECT_EQ(reader.isMtcMode(), value.startsWith("mtc:")) << value;
    }
    EXPECT_EQ(frame.ownTempoTaken, 0);
}
