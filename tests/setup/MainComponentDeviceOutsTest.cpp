// The main window's Output Router outputs: restored from the settings, chosen and edited from their
// menus, and stored again, on fake shared output devices.
#include <gtest/gtest.h>

#include "engine/CableOut.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/FakeAudioDeviceType.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "strip/OutputPickerHolder.h"

namespace
{
// Runs a real main window whose Output Router devices are fakes. SetUp starts the window first and
// plugs the fakes in afterwards; restartWith replaces the window with one that reads prepared
// settings. Outputs count from 1 in menus and setting names but from 0 in the engine, so
// "deviceOut2Gain" belongs to deviceOut(1).
class DeviceOuts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the tests choose Speakers by menu id 100 and Headphones by 101.
        for (const char* name : {"Speakers", "Headphones"})
            setups.push_back({name, 2, {48000.0}, 256});
        rig = std::make_unique<MainWindowRig>();
        plugFakes(rig->main->getEngine());
    }
    void TearDown() override { rig.reset(); }
    /** The engine's device outputs open the fakes. */
    void plugFakes(AudioEngine& engine) const
    {
        // The factory keeps its own copy of the list, so it does not depend on the fixture's
        // vector, and it makes a new device type at each call.
        engine.cableDevices().setDeviceTypeFactory([list = setups]
                                                   { return std::make_unique<FakeAudioDeviceType>(list); });
    }
    // Looked up at each call, as restartWith replaces the window; a reference taken before a
    // restart must not be used after it.
    MainComponent& main() const { return *rig->main; }
    /** Starts the main window again after writing these settings, as a start would read them. */
    void restartWith(const juce::StringPairArray& values)
    {
        // The old window goes before the file is written, so that nothing it may store on its way
        // out can replace the new values.
        rig->main.reset();
        MixerSettingsFile::write(rig->home, values);
        // The fakes are plugged in through the session callback and not after construction,
        // because the stored device names are restored while the window starts.
        rig->main = std::make_unique<SessionMain>(
            [] {}, juce::File(), [this](AppSession& session) { plugFakes(session.engine()); });
    }
    juce::String saved(const juce::String& key) const { return MixerSettingsFile::saved(rig->home, key); }

    std::vector<FakeDeviceSetup> setups;
    std::unique_ptr<MainWindowRig> rig;
};
} // namespace

TEST_F(DeviceOuts, StoredGainsAndDelaysAreRestoredWithinTheirRanges)
{
    // Outputs 2 and 3 are stored beyond both ends of the ranges: a gain of 20 is cut to 12 and -90
    // to -60, a delay of 1500 to 1000 and -4 to 0. Output 4 is within them and keeps its values.
    // Output 1 has no settings and shows the defaults.
    juce::StringPairArray values;
    values.set("deviceOut2Gain", "20");
    values.set("deviceOut2Delay", "1500");
    values.set("deviceOut3Gain", "-90");
    values.set("deviceOut3Delay", "-4");
    values.set("deviceOut4Gain", "-7.5");
    values.set("deviceOut4Delay", "12.25");
    values.set("deviceOut4Name", "Headphones");
    restartWith(values);
    auto& engine = main().getEngine();
    struct Case
    {
        int index;
        float gain, delay;
        const char* name;
        bool connected;
    };
    for (const auto& c : {Case{0, 0.0f, 0.0f, "", false}, Case{1, 12.0f, 1000.0f, "", false},
                          Case{2, -60.0f, 0.0f, "", false}, Case{3, -7.5f, 12.25f, "Headphones", true}})
    {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(engine.deviceOut(c.index).gainDb.load(), c.gain);
        EXPECT_FLOAT_EQ(engine.deviceOut(c.index).delayMs.load(), c.delay);
        EXPECT_EQ(engine.deviceOut(c.index).deviceName, c.name);
        EXPECT_EQ(engine.deviceOut(c.index).route.isConnected(), c.connected);
        // An output is enabled exactly when its device is connected.
        EXPECT_EQ(engine.deviceOut(c.index).enabled.load(), c.connected);
    }
    auto* host = engine.ioNames().host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->deviceOutName(4), "Headphones");
    // The host counts outputs from 1, so 0 and 5 lie just outside and give an empty name.
    EXPECT_EQ(host->deviceOutName(0), "");
    EXPECT_EQ(host->deviceOutName(5), "");
}

TEST_F(DeviceOuts, AnAbsentStoredDeviceIsShownTickedAndUnavailable)
{
    juce::StringPairArray values;
    values.set("deviceOut1Name", "USB Box");
    values.set("deviceOut1Gain", "-3");
    restartWith(values);
    // With -1 the menu has its plain ids and no item for using the output in a channel.
    const auto menu = main().buildDeviceOutMenu(1, -1);
    EXPECT_EQ(MenuItems::topLevelTexts(menu),
              juce::StringArray({"Output Router 1", "- None (off) -", "Speakers", "Headphones",
                                 "USB Box  (not available)", "-", "Gain: -3.0 dB...", "Delay: 0.0 ms...",
                                 "Refresh Devices"}));
    // The absent device gets the id 999, apart from the ids of real devices. It stays ticked so
    // that the stored choice remains visible, but it cannot be chosen.
    const auto missing = MenuItems::find(menu, 999);
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->isEnabled);
    EXPECT_TRUE(missing->isTicked);
    EXPECT_FALSE(MenuItems::find(menu, 1)->isTicked);
    EXPECT_FALSE(MenuItems::find(menu, 100)->isTicked);
    // Output numbers outside 1 to 4 offer nothing to choose.
    EXPECT_TRUE(main().buildDeviceOutMenu(0, -1).containsAnyActiveItems() == false);
    EXPECT_EQ(main().buildDeviceOutMenu(5, -1).getNumItems(), 0);
}

TEST_F(DeviceOuts, InAChannelsMenuTheIdsCarryTheOutputAndUseNeedsADevice)
{
    // A channel's menu adds this base to the plain ids, so that a chosen id also tells which
    // output it belongs to: Headphones, plain id 101, becomes 3002101 for output 2.
    const int base = 3000000 + 1000 * 2;
    auto menu = main().buildDeviceOutMenu(2, 0);
    auto use = MenuItems::find(menu, base + 5);
    ASSERT_TRUE(use.has_value());
    EXPECT_FALSE(use->isEnabled);
    EXPECT_TRUE(MenuItems::find(menu, base + 1)->isTicked);
    ASSERT_TRUE(MenuItems::find(menu, base + 101).has_value());
    EXPECT_EQ(MenuItems::find(menu, base + 101)->text, "Headphones");

    // chooseDeviceOut takes the output and the plain id separately, without the base. An empty
    // callback is accepted.
    main().chooseDeviceOut(2, 101, {});
    menu = main().buildDeviceOutMenu(2, 1);
    use = MenuItems::find(menu, base + 5);
    EXPECT_TRUE(use->isEnabled);
    EXPECT_TRUE(use->isTicked);
    EXPECT_TRUE(MenuItems::find(menu, base + 101)->isTicked);
}

TEST_F(DeviceOuts, ChoosingADeviceOrNoneConnectsAndStoresAtOnce)
{
    int done = 0;
    main().buildDeviceOutMenu(1, -1);
    main().chooseDeviceOut(1, 100, [&] { ++done; });
    // The callback has run before chooseDeviceOut returns, so no messages are pumped here, unlike
    // for the gain and delay windows.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(main().getEngine().deviceOut(0).route.isConnected());
    EXPECT_EQ(saved("deviceOut1Name"), "Speakers");

    main().chooseDeviceOut(1, 1, [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(main().getEngine().deviceOut(0).route.isConnected());
    EXPECT_FALSE(main().getEngine().deviceOut(0).enabled.load());
    auto* s = main().settingsFile();
    ASSERT_NE(s, nullptr);
    // Choosing none keeps the key in the file with an empty value instead of removing it.
    EXPECT_TRUE(s->containsKey("deviceOut1Name"));
    EXPECT_EQ(saved("deviceOut1Name"), "");

    // Outside 1..4, or no item: done at once, nothing stored.
    main().chooseDeviceOut(5, 100, [&] { ++done; });
    // A JUCE menu closed without a choice gives 0. The callback must still run, so that a caller
    // waiting for it can go on.
    main().chooseDeviceOut(1, 0, [&] { ++done; });
    EXPECT_EQ(done, 4);
}

TEST_F(DeviceOuts, TheGainWindowReadsItsNumberAndCancelStillSaves)
{
    // The rows run in order on the same output and build on each other: the gain of 12 left by
    // "99" is still expected in both delay rows, and the cancelled 5000 leaves the 250 from the
    // row before. Reordering them changes the expected values.
    struct Case
    {
        int item;
        const char* typed;
        bool ok;
        float gain, delay;
    };
    // Letters read as 0; values beyond the ranges are clamped; Cancel keeps the value but saves.
    for (const auto& c : {Case{2, "-4.5", true, -4.5f, 0.0f}, Case{2, "loud", true, 0.0f, 0.0f},
                          Case{2, "99", true, 12.0f, 0.0f}, Case{3, "250ms", true, 12.0f, 250.0f},
                          Case{3, "5000", false, 12.0f, 250.0f}})
    {
        SCOPED_TRACE(c.typed);
        int done = 0;
        main().chooseDeviceOut(3, c.item, [&] { ++done; });
        auto* editor = main().getDeviceOutEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getName(), c.item == 2 ? "Gain" : "Delay");
        editor->getTextEditor("v")->setText(c.typed);
        // True for the "250ms" row alone, so one picture is stored.
        if (c.item == 3 && c.ok)
        {
            const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            EXPECT_TRUE(saveArtefact(image, "setup/device-out-delay").existsAsFile());
        }
        // The window is open but unanswered, so the callback must not have run yet.
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(Alerts::press(*editor, c.ok ? "OK" : "Cancel"));
        // The answer arrives through the message queue, so messages are pumped until the callback
        // has run, for at most five seconds.
        ASSERT_TRUE(pumpMessagesUntil([&] { return done == 1; }, 5000));
        // Output 3 in the menus is index 2 in the engine.
        EXPECT_FLOAT_EQ(main().getEngine().deviceOut(2).gainDb.load(), c.gain);
        EXPECT_FLOAT_EQ(main().getEngine().deviceOut(2).delayMs.load(), c.delay);
        EXPECT_EQ(saved("deviceOut3Gain").getFloatValue(), c.gain);
        EXPECT_EQ(saved("deviceOut3Delay").getFloatValue(), c.delay);
    }
}

// A strip's output picker reaches the set-up's device menus through its mixer, which the window hands
// the set-up as it is built, not by looking for the window above it.
TEST_F(DeviceOuts, AStripsOutputPickerOffersTheSetUpsDeviceMenusThroughItsMixer)
{
    auto* strip = main().findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(main().mixerScreen().deviceOutHost(), &main().setupControl());
    strip->showOutputMenu();
    const auto picker = strip->openPicker.lock();
    ASSERT_NE(picker, nullptr);
    const int router = IoRouting::outputRouterId(2);
    // Both callbacks must be set before they are called; calling an empty std::function throws.
    ASSERT_TRUE(picker->hasSubMenu != nullptr && picker->subMenuFor != nullptr);
    EXPECT_TRUE(picker->hasSubMenu(router));
    const auto menu = picker->subMenuFor(router);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuItems::ids(*menu), MenuItems::ids(main().buildDeviceOutMenu(2, 0)));
    // Two empty menus would also compare equal above.
    EXPECT_GT(MenuItems::ids(*menu).size(), 0);
    juce::PopupMenu::dismissAllActiveMenus();
    // Delivers what closing the menu posted, before the strip opens its next picker.
    pumpPostedMessages();

    // Without the set-up handed over, the picker offers no device menus.
    main().mixerScreen().useDeviceOutHost(nullptr);
    strip->showOutputMenu();
    // The strip's weak pointer now leads to the second picker, built without a host; the first is
    // still held by the local pointer above.
    const auto bare = strip->openPicker.lock();
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->hasSubMenu(router));
    EXPECT_EQ(bare->subMenuFor(router), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpPostedMessages();
    // Puts the host back so that the window is torn down in the state it was built in.
    main().mixerScreen().useDeviceOutHost(&main().setupControl());
}
