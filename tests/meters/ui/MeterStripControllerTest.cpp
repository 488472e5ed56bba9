// The Meter Strip as its controller hosts it, in a frame that is no main window: the host record's
// strips and settings, the monitor Meter Suite's channel, the docked form, the window with its stored
// place and its close, and the switches between the two forms, which go through the message loop.
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "meters/ui/MeterStripContent.h"
#include "meters/ui/MeterStripController.h"
#include "meters/ui/MeterStripParts.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/MeterHostFrame.h"
#include "support/ScreenReaderRunning.h"

namespace
{
// Checks the controller from outside: a test sets up the frame's settings, pins and channels,
// drives the controller, and reads back the saved settings, the engine's monitor channel and
// whichever form is open. The frame supplies all that the controller is built from, so no main
// window is needed. Some tests call the functions of the host record directly, as the Meter Strip
// would; others show, hide or pin the strip. Direct calls on the controller to show or switch a
// form take effect at once, while requests from inside a form are posted, so those tests pump
// messages before they look.
struct Rig
{
    MeterHostFrame frame;
    // Declared after the frame, so it is destroyed first, while the button, docks and settings it
    // was built from still exist. The pointer lets a test end the controller early with reset()
    // and look at what the frame is left with.
    std::unique_ptr<MeterStripController> meters = std::make_unique<MeterStripController>(
        frame.engine, frame.mixer.model(), frame.docks, frame.windowSettings, frame.content,
        frame.metersButton, frame.meterLayout);
};

// Gives a strip's key in the shape the host record uses, the type as an integer and then the
// number, so that lists and inputs compare directly.
MeterStripUi::ChannelKey keyOf(const ChannelStrip& strip)
{
    return {(int) strip.getType(), strip.getNumber()};
}
} // namespace

TEST(MeterStripController, TheHostListsTheStripsByTheirPlaceWithTheListKeepingTies)
{
    Rig rig;
    auto& a = rig.frame.addStrip(ChannelType::audio, 1, 100);
    auto& b = rig.frame.addStrip(ChannelType::audio, 2, 20);
    auto& c = rig.frame.addStrip(ChannelType::audio, 3, 100);
    auto& m = rig.frame.addStrip(ChannelType::master, 1, 400);
    // The places are 100, 20, 100 and 400: b comes first, a and c tie at 100 and stay in the order
    // they were added, and the master ends the list. A sort that is not stable could swap a and c.
    EXPECT_EQ(rig.meters->makeMeterHost().channels(),
              (std::vector<MeterStripUi::ChannelKey>{keyOf(b), keyOf(a), keyOf(c), keyOf(m)}));
}

TEST(MeterStripController, TheHostReadsItsSettingsWithTheirDefaultsAndWritesEachAtOnce)
{
    struct Case
    {
        const char* name;
        bool withSettings;
        juce::StringPairArray stored;
        int columnWidth;
        bool large;
        const char* panels;
    };
    // Each value differs from its default, so a host that ignored the stored settings fails the
    // third case.
    juce::StringPairArray some;
    some.set("meterStripZoom", "500");
    some.set("meterStripLarge", "0");
    some.set("meterStripPanels", "1,3");
    some.set("meterStripSizes", "40;60");
    const Case cases[] = {{"no settings file", false, {}, 74, true, ""},
                          {"nothing stored", true, {}, 74, true, ""},
                          // The record carries what was stored; the Meter Strip limits the width itself.
                          {"stored values", true, some, 500, false, "1,3"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        // With no settings file the loads must fall back to their defaults, and the saves further
        // down must pass without leaving anything behind.
        rig.frame.windowSettings.present = c.withSettings;
        for (const auto& key : c.stored.getAllKeys())
            rig.frame.settings.setValue(key, c.stored[key]);
        // Made only after the settings are filled: the column width is a plain value in the
        // record, while the other settings are read when their load functions are called.
        auto host = rig.meters->makeMeterHost();
        EXPECT_EQ(host.columnWidth, c.columnWidth);
        EXPECT_EQ(host.loadLarge(), c.large);
        EXPECT_EQ(host.loadPanels(), c.panels);
        // A key missing from the array reads as an empty string, so this line also expects empty
        // sizes in the two cases that store none.
        EXPECT_EQ(host.loadSizes(), c.stored["meterStripSizes"]);

        host.saveColumnWidth(90);
        // The opposite of the loaded value is written, so a save that did nothing cannot pass for
        // one that worked.
        host.saveLarge(!c.large);
        host.savePanels("2");
        host.saveSizes("10;20");
        const juce::String expected[] = {"90", c.large ? "0" : "1", "2", "10;20"};
        const char* keys[] = {"meterStripZoom", "meterStripLarge", "meterStripPanels", "meterStripSizes"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rig.frame.saved(keys[i]), c.withSettings ? expected[i] : juce::String()) << keys[i];
    }
}

TEST(MeterStripController, TheMonitorSuiteListensToTheStoredChannelElseTheLastMaster)
{
    struct Case
    {
        // The channel's type value, a colon and its number. "0:2" finds audio 2; "0:9" names a
        // channel that is not there and falls back to master 2, the last one; "4:1" finds master
        // 1, which shows that a stored choice wins over the last master.
        const char* stored;
        ChannelType type;
        int number;
    };
    // Audio 1, master 1, audio 2, master 2 in list order.
    const Case cases[] = {{"0:2", ChannelType::audio, 2},
                          {"", ChannelType::master, 2},
                          {"0:9", ChannelType::master, 2},
                          {"4:1", ChannelType::master, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Rig rig;
        rig.frame.settings.setValue("meterSuiteSource", c.stored);
        rig.frame.addStrip(ChannelType::audio, 1);
        rig.frame.addStrip(ChannelType::master, 1);
        rig.frame.addStrip(ChannelType::audio, 2);
        rig.frame.addStrip(ChannelType::master, 2);
        auto host = rig.meters->makeMeterHost();
        EXPECT_EQ(host.inputChannel(), std::nullopt) << "nothing is monitored before the suite is asked for";
        // Asking for the suite is also what picks the channel, so inputChannel() is empty before
        // this call and filled after it.
        ASSERT_NE(host.meterSuite(), nullptr);
        const auto input = host.inputChannel();
        ASSERT_TRUE(input.has_value());
        EXPECT_EQ(input->first, (int) c.type);
        EXPECT_EQ(input->second, c.number);
        auto* strip = rig.frame.mixer.findStrip(input->first, input->second);
        ASSERT_NE(strip, nullptr);
        // Compares the channel objects themselves: the engine must listen to this strip's channel,
        // not merely report a matching key.
        EXPECT_EQ(rig.frame.engine.getMonitorChannel(), &strip->engineChannel());
        // The setValue above does not show up in saved(), so even the "0:2" case expects an empty
        // string here, and any text would come from a write by the host.
        EXPECT_EQ(rig.frame.saved("meterSuiteSource"), juce::String())
            << "the choice made here is not stored";
    }
}

TEST(MeterStripController, TheSuiteMadeBeforeAnyStripPicksItsChannelOnALaterCall)
{
    Rig rig;
    auto host = rig.meters->makeMeterHost();
    auto* suite = host.meterSuite();
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(rig.frame.engine.getMonitorChannel(), nullptr);

    auto& master = rig.frame.addStrip(ChannelType::master, 1);
    // The second call hands back the same suite and also makes the choice that was impossible
    // while there was no channel.
    EXPECT_EQ(host.meterSuite(), suite) << "the engine keeps the one suite";
    EXPECT_EQ(host.inputChannel(), keyOf(master));
}

// Guards against a Meter Suite that only follows strips: a master the model holds without a strip is
// listed after the strips and is the last master the suite listens to.
TEST(MeterStripController, AMasterHeldWithoutAStripIsListedAndMonitored)
{
    Rig rig;
    auto& audio = rig.frame.addStrip(ChannelType::audio, 1);
    auto& model = rig.frame.mixer.model();
    // Puts the master into the model alone; with no addStrip for it, a lookup through the strips
    // would not find it.
    ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::master, 1, "Master")));
    const MeterStripUi::ChannelKey master{(int) ChannelType::master, 1};
    auto host = rig.meters->makeMeterHost();
    EXPECT_EQ(host.channels(), (std::vector<MeterStripUi::ChannelKey>{keyOf(audio), master}));
    ASSERT_NE(host.meterSuite(), nullptr);
    EXPECT_EQ(host.inputChannel(), master);
    ASSERT_NE(model.findChannel(master.first, master.second), nullptr);
    EXPECT_EQ(rig.frame.engine.getMonitorChannel(),
              &model.findChannel(master.first, master.second)->engineChannel());
}

TEST(MeterStripController, AChosenInputIsStoredAndChoosingNoneKeepsTheStoredChoice)
{
    Rig rig;
    auto& audio = rig.frame.addStrip(ChannelType::audio, 3);
    // With a master present, audio 3 is not what the fallback would pick, so the checks below can
    // only pass through the explicit choice.
    rig.frame.addStrip(ChannelType::master, 1);
    auto host = rig.meters->makeMeterHost();
    host.setInputChannel(keyOf(audio));
    EXPECT_EQ(host.inputChannel(), keyOf(audio));
    EXPECT_EQ(rig.frame.saved("meterSuiteSource"), MeterStripUi::channelKey(audio));

    // Choosing none clears the engine's monitor channel but must not overwrite the stored key with
    // an empty one.
    host.setInputChannel(std::nullopt);
    EXPECT_EQ(host.inputChannel(), std::nullopt);
    EXPECT_EQ(rig.frame.engine.getMonitorChannel(), nullptr);
    EXPECT_EQ(rig.frame.saved("meterSuiteSource"), MeterStripUi::channelKey(audio));
}

TEST(MeterStripController, DockedItShowsInTheFrameAndAskedAgainItHides)
{
    Rig rig;
    // Sets only the pin, on the docks. The controller's own setMeterDocked would open the form as
    // well, and showMeterStrip is what this test is about.
    rig.frame.docks.setMeterDocked(true);
    rig.meters->showMeterStrip();
    auto* docked = rig.meters->getDockedMeterStrip();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(rig.meters->getMeterStripWindow(), nullptr);
    EXPECT_EQ(docked->getParentComponent(), &rig.frame.content);
    EXPECT_TRUE(docked->isVisible());
    EXPECT_TRUE(docked->pinBottomButton.getToggleState());
    EXPECT_FALSE(docked->onTopButton.isVisible());
    EXPECT_EQ(rig.frame.saved("meterDockShown"), "1");
    EXPECT_EQ(rig.frame.dockLayouts, 1);

    // The same call toggles the docked form, whereas an open window stays open. The docked pointer
    // must not be used after this line.
    rig.meters->showMeterStrip();
    EXPECT_EQ(rig.meters->getDockedMeterStrip(), nullptr);
    EXPECT_EQ(rig.frame.content.getNumChildComponents(), 0);
    EXPECT_EQ(rig.frame.saved("meterDockShown"), "0");
    EXPECT_EQ(rig.frame.dockLayouts, 2);

    // Nothing to hide: nothing is written and nothing laid out.
    rig.frame.saveSetting("meterDockShown", "untouched");
    // The marker is neither "0" nor "1", so even a repeated write of "0" would show.
    rig.meters->hideMeterDock();
    EXPECT_EQ(rig.frame.saved("meterDockShown"), "untouched");
    EXPECT_EQ(rig.frame.dockLayouts, 2);
}

// Guards against a window set that records a docked Meter Strip as shown when it is not, or the other way
// round, and a dock divider that starts its drag from a height the docked form does not have.
TEST(MeterStripController, ItSaysWhetherTheDockedFormIsShownAndHowTallItIs)
{
    Rig rig;
    EXPECT_FALSE(rig.meters->isDockShown());
    // -1 stands for no docked form, which keeps it apart from any real height.
    EXPECT_EQ(rig.meters->dockedHeight(), -1);

    rig.meters->showMeterStrip();
    ASSERT_NE(rig.meters->getMeterStripWindow(), nullptr);
    EXPECT_FALSE(rig.meters->isDockShown()) << "the window is not the docked form";
    EXPECT_EQ(rig.meters->dockedHeight(), -1);

    // Called on the controller directly, the switch is done when the call returns, so nothing is
    // pumped before the next check.
    rig.meters->setMeterDocked(true);
    ASSERT_NE(rig.meters->getDockedMeterStrip(), nullptr);
    EXPECT_TRUE(rig.meters->isDockShown());
    // Sets bounds by hand to show that dockedHeight() reports the component's present height, 260.
    rig.meters->getDockedMeterStrip()->setBounds(0, 400, 1200, 260);
    EXPECT_EQ(rig.meters->dockedHeight(), 260);

    rig.meters->hideMeterDock();
    EXPECT_FALSE(rig.meters->isDockShown());
    EXPECT_EQ(rig.meters->dockedHeight(), -1);

    // Hiding the dock left the pin set, so showing the strip again brings back the docked form and
    // not the window.
    rig.meters->showMeterStrip();
    EXPECT_TRUE(rig.meters->isDockShown());
    rig.meters->closeForLayout();
    EXPECT_FALSE(rig.meters->isDockShown());
}

// Guards against a Meters button that does nothing, or that still reaches a controller that went.
TEST(MeterStripController, TheMetersButtonShowsTheMeterStripWhileTheControllerLives)
{
    Rig rig;
    // triggerClick only posts the click, so the window cannot be expected before messages are
    // pumped.
    rig.frame.metersButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.meters->getMeterStripWindow() != nullptr; }));
    EXPECT_TRUE(rig.meters->getMeterStripWindow()->isVisible());

    // The button belongs to the frame and outlives the controller, so a callback left on it would
    // call into a destroyed object.
    rig.meters.reset();
    EXPECT_FALSE(rig.frame.metersButton.onClick) << "the toolbar no longer reaches the controller";
}

TEST(MeterStripController, TheWindowOpensOnceOverTheFrameKeepsItsOnTopChoiceAndItsCloseIsPosted)
{
    Rig rig;
    rig.frame.saveSetting("meterStripOnTop", true);
    rig.meters->showMeterStrip();
    auto* window = rig.meters->getMeterStripWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(rig.meters->getDockedMeterStrip(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Meter Strip");
    // No place is stored in this test, so the window opens centred over the frame.
    EXPECT_EQ(window->getBounds().getCentre(), rig.frame.content.getScreenBounds().getCentre());
    EXPECT_TRUE(window->isAlwaysOnTop());
    auto* content = window->content();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->onTopButton.getToggleState());
    EXPECT_FALSE(content->pinBottomButton.getToggleState());
    rig.meters->showMeterStrip();
    EXPECT_EQ(rig.meters->getMeterStripWindow(), window) << "asked again, the same window comes to the front";

    content->onTopButton.triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(rig.frame.saved("meterStripOnTop"), "0");

    // The place the window reports is written once it settled, or at the latest as the window closes.
    content->host.saveBounds({40, 50, 700, 500});
    // The reported place is held back for now: it is pending, and the setting is still empty.
    EXPECT_TRUE(rig.meters->getMeterWindowPlace().isPending());
    EXPECT_EQ(rig.frame.saved("meterStripBounds"), juce::String());
    // Only posts the close. Destroying the window here would free it while its own handler is
    // still running; after the pump below, window and content are gone and must not be used.
    window->closeButtonPressed();
    EXPECT_EQ(rig.meters->getMeterStripWindow(), window) << "the close comes from inside the window";
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.meters->getMeterStripWindow() == nullptr; }));
    // The close writes the pending place as x, y, width and height with spaces between, the same
    // form in which a stored place is read.
    EXPECT_EQ(rig.frame.saved("meterStripBounds"), "40 50 700 500");
}

TEST(MeterStripController, AStoredPlaceOpensTheWindowThereAndNotOverTheFrame)
{
    Rig rig;
    rig.frame.saveSetting("meterStripBounds", "120 90 760 520");
    rig.meters->showMeterStrip();
    auto* window = rig.meters->getMeterStripWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(120, 90, 760, 520));
    // Nothing is stored for the on-top choice here, so it starts off.
    EXPECT_FALSE(window->isAlwaysOnTop());
    EXPECT_FALSE(window->content()->onTopButton.getToggleState());
}

TEST(MeterStripController, ThePinButtonsSwitchTheFormThroughTheMessageLoop)
{
    Rig rig;
    // Made a window while closed, it opens.
    rig.meters->setMeterDocked(false);
    auto* window = rig.meters->getMeterStripWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(rig.frame.saved("meterDocked"), "0");

    window->content()->pinBottomButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.meters->getDockedMeterStrip() != nullptr; }));
    EXPECT_EQ(rig.meters->getMeterStripWindow(), nullptr) << "one form at a time";
    EXPECT_TRUE(rig.frame.docks.pins().meterDocked);
    EXPECT_EQ(rig.frame.saved("meterDocked"), "1");
    EXPECT_EQ(rig.frame.saved("meterDockShown"), "1");

    // Asked for from inside the docked form, the switch waits until the form's own handler is done.
    rig.meters->getDockedMeterStrip()->onPinBottom(false);
    // The callback was called directly, without a button click that would itself be posted, so the
    // form can only still be here because the controller delays the switch.
    ASSERT_NE(rig.meters->getDockedMeterStrip(), nullptr);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.meters->getMeterStripWindow() != nullptr; }));
    EXPECT_EQ(rig.meters->getDockedMeterStrip(), nullptr);
    EXPECT_FALSE(rig.frame.docks.pins().meterDocked);
    EXPECT_EQ(rig.frame.saved("meterDockShown"), "0");

    // A switch still on its way when the controller goes is dropped.
    rig.meters->getMeterStripWindow()->content()->onPinBottom(true);
    // The posted switch is now in the queue with no controller behind it. Pumping must neither
    // reach the destroyed object nor change the pin.
    rig.meters.reset();
    pumpPostedMessages();
    EXPECT_FALSE(rig.frame.docks.pins().meterDocked);
}

TEST(MeterStripController, ADockShownAtTheLastQuitComesBackOnceTheWindowIsBuilt)
{
    struct Case
    {
        // The dock comes back only if it was both pinned and shown; shown without the pin restores
        // nothing.
        bool docked, shown, restored;
    };
    for (const auto& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}})
    {
        SCOPED_TRACE(juce::String((int) c.docked) + " " + juce::String((int) c.shown));
        Rig rig;
        rig.frame.saveSetting("meterDocked", c.docked);
        rig.frame.saveSetting("meterDockShown", c.shown);
        // Loads the two saved values' pin into the docks, so it has to follow the saves and come
        // before the restore.
        rig.frame.docks.loadPins();
        rig.meters->restoreMeterDock();
        EXPECT_EQ(rig.meters->getDockedMeterStrip(), nullptr) << "posted";
        pumpPostedMessages();
        EXPECT_EQ(rig.meters->getDockedMeterStrip() != nullptr, c.restored);
        EXPECT_EQ(rig.meters->getMeterStripWindow(), nullptr) << "a window open at the quit is not reopened";
    }

    // Shown already by the time the posted restore runs, it stays shown.
    Rig rig;
    rig.frame.saveSetting("meterDocked", true);
    rig.frame.saveSetting("meterDockShown", true);
    rig.frame.docks.loadPins();
    rig.meters->restoreMeterDock();
    // Since showMeterStrip toggles a docked form, a posted restore that simply called it again
    // would hide the strip; it has to notice that the form is already there.
    rig.meters->showMeterStrip();
    pumpPostedMessages();
    EXPECT_NE(rig.meters->getDockedMeterStrip(), nullptr);
}

TEST(MeterStripController, ClosingForALayoutTakesBothFormsAndClosingAllStoresNothing)
{
    Rig rig;
    rig.frame.docks.setMeterDocked(true);
    rig.meters->showMeterStrip();
    rig.meters->closeForLayout();
    EXPECT_EQ(rig.meters->getDockedMeterStrip(), nullptr);
    EXPECT_EQ(rig.frame.saved("meterDockShown"), "0");

    rig.meters->showMeterStrip();
    // Unlike closeForLayout, which stores "0", this takes the form away and leaves the "1" written
    // by the show before it.
    rig.meters->closeAll();
    EXPECT_EQ(rig.meters->getDockedMeterStrip(), nullptr);
    EXPECT_EQ(rig.frame.saved("meterDockShown"), "1")
        << "the window's end keeps what was shown for the next start";
}

TEST(MeterStripController, AScreenReaderHearsWhereTheMeterStripWent)
{
    // Declared before the rig, so the reader is already running when the controller is built and
    // is still there when it goes.
    ScreenReaderRunning reader;
    Rig rig;
    reader.listensTo(rig.frame.content);
    // Nothing is open yet, so opening straight into the docked form must be announced just like
    // the later switch to a window.
    rig.meters->setMeterDocked(true);
    rig.meters->setMeterDocked(false);
    EXPECT_EQ(reader.spokenTexts(2),
              (std::vector<std::string>{"Meter Strip pinned to the bottom of the mixer",
                                        "Meter Strip is a window again"}));
}
