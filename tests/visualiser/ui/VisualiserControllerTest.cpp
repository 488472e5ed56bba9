// The visualiser as its controller hosts it, in a frame that is no main window: its window and where it
// opens, the host record's settings, pinning into a real right sidebar and back through the message
// loop, the pin kept from the last run, and the channel it shares with the Meter Strip.
#include <gtest/gtest.h>

#include "docks/RightBar.h"
#include "meters/ui/MeterStripParts.h"
#include "support/MessagePump.h"
#include "support/MeterHostFrame.h"
#include "support/ScreenReaderRunning.h"
#include "visualiser/ui/VisualiserContent.h"
#include "visualiser/ui/VisualiserController.h"

namespace
{
/** The Meter Strip's frame with the visualiser's side: the sidebar it pins into and a count of the
    layouts a pin asked for. */
struct VisualiserFrame : MeterHostFrame
{
    juce::TextButton visualiserButton;
    CountedLayout visualiserLayout;
    // Bound to the counter inside visualiserLayout, so it has to be declared after it.
    int& pinLayouts = visualiserLayout.placed;
};

// The controller with everything it refers to. Members are destroyed in reverse order, so the
// controller goes first, while the sidebar, the meters and the frame still exist.
struct Rig
{
    Rig() { sidebar.setBounds(0, 0, 260, 700); }

    VisualiserFrame frame;
    SideDocks::RightBar sidebar{frame.engine.meterSuites()};
    MeterStripController meters{frame.engine,  frame.mixer.model(), frame.docks,      frame.windowSettings,
                                frame.content, frame.metersButton,  frame.meterLayout};
    // Held by pointer so that a test can destroy the controller early and look at what it leaves
    // behind in the frame.
    std::unique_ptr<VisualiserController> visualiser = std::make_unique<VisualiserController>(
        frame.engine, frame.docks, sidebar, meters, frame.windowSettings, frame.content,
        frame.visualiserButton, frame.visualiserLayout);
};
} // namespace

TEST(VisualiserController, TheWindowOpensOnceAt720By480OverTheFrameAndItsCloseIsPosted)
{
    Rig rig;
    rig.visualiser->showVisualiser();
    auto* window = rig.visualiser->getVisualiserWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getWidth(), 720);
    EXPECT_EQ(window->getHeight(), 480);
    EXPECT_EQ(window->getBounds().getCentre(), rig.frame.content.getScreenBounds().getCentre());
    ASSERT_NE(window->content(), nullptr);
    EXPECT_FALSE(window->content()->pinButton.getToggleState());
    EXPECT_EQ(rig.visualiser->getPinnedVisualiser(), nullptr);

    rig.visualiser->showVisualiser();
    EXPECT_EQ(rig.visualiser->getVisualiserWindow(), window)
        << "asked again, the same window comes to the front";
    // The press is handled inside the window, which therefore cannot be deleted during the call;
    // it goes only once the message loop runs.
    window->closeButtonPressed();
    EXPECT_EQ(rig.visualiser->getVisualiserWindow(), window) << "the close comes from inside the window";
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.visualiser->getVisualiserWindow() == nullptr; }));
}

// Guards against a Visualiser button that does nothing, or that still reaches a controller that went.
TEST(VisualiserController, TheVisualiserButtonShowsItWhereItLivesWhileTheControllerLives)
{
    Rig rig;
    rig.frame.visualiserButton.triggerClick();
    // The click is posted, so the window appears while messages are pumped and not right after
    // triggerClick.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.visualiser->getVisualiserWindow() != nullptr; }));
    EXPECT_TRUE(rig.visualiser->getVisualiserWindow()->isVisible());

    rig.visualiser.reset();
    // An empty std::function converts to false, so this checks that the controller's destructor
    // took its handler off a button that lives on.
    EXPECT_FALSE(rig.frame.visualiserButton.onClick) << "the toolbar no longer reaches the controller";
}

TEST(VisualiserController, AStoredPlaceOpensTheWindowThereAndNotOverTheFrame)
{
    Rig rig;
    // Stored before the window is first shown. Position and size both differ from the default of
    // 720 by 480 centred over the frame, so neither can match by accident.
    rig.frame.saveSetting("visBounds", "60 70 820 540");
    rig.visualiser->showVisualiser();
    auto* window = rig.visualiser->getVisualiserWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(60, 70, 820, 540));
}

TEST(VisualiserController, TheHostReadsItsSettingsWithTheirDefaultsAndWritesEachAtOnce)
{
    // One state of the settings and the values the host must then load; the saves further down are
    // the same in each case, apart from the two switches.
    struct Case
    {
        const char* name;
        // False imitates a program without a settings file: loads must give the defaults, and
        // saves must do nothing.
        bool withSettings;
        bool stored;
        int mode, tempoSource, autoEvery;
        bool followBpm, autoCycle;
        float intensity;
    };
    const Case cases[] = {{"no settings file", false, false, 0, 0, 1, false, false, 1.0f},
                          {"nothing stored", true, false, 0, 0, 1, false, false, 1.0f},
                          {"stored values", true, true, 10, 2, 3, true, true, 0.4f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so that nothing saved by one is found by the next.
        Rig rig;
        rig.frame.windowSettings.present = c.withSettings;
        if (c.stored)
        {
            rig.frame.settings.setValue("visMode", 10);
            rig.frame.settings.setValue("visTempoSource", 2);
            rig.frame.settings.setValue("visAutoEvery", 3);
            rig.frame.settings.setValue("visFollowBpm", true);
            rig.frame.settings.setValue("visAuto", true);
            rig.frame.settings.setValue("visIntensity", 0.4);
        }
        auto host = rig.visualiser->makeVisHost();
        EXPECT_EQ(host.loadMode(), c.mode);
        EXPECT_EQ(host.loadTempoSource(), c.tempoSource);
        EXPECT_EQ(host.loadAutoEvery(), c.autoEvery);
        EXPECT_EQ(host.loadFollowBpm(), c.followBpm);
        EXPECT_EQ(host.loadAutoCycle(), c.autoCycle);
        EXPECT_FLOAT_EQ(host.loadIntensity(), c.intensity);

        host.saveMode(5);
        host.saveTempoSource(1);
        host.saveAutoEvery(2);
        // Saves the opposite of what was loaded, so the check cannot pass on a value that was
        // already there.
        host.saveFollowBpm(!c.followBpm);
        host.saveAutoCycle(!c.autoCycle);
        // 0.75 is exact in binary, so its text has no rounding digits when the float is stored.
        host.saveIntensity(0.75f);
        host.saveBounds({1, 2, 400, 300});
        // The stored texts: switches as 0 or 1, and the bounds as four numbers with spaces between
        // them, a form that Window::parseBounds splits again.
        const std::pair<const char*, juce::String> written[] = {{"visMode", "5"},
                                                                {"visTempoSource", "1"},
                                                                {"visAutoEvery", "2"},
                                                                {"visFollowBpm", c.followBpm ? "0" : "1"},
                                                                {"visAuto", c.autoCycle ? "0" : "1"},
                                                                {"visIntensity", "0.75"},
                                                                {"visBounds", "1 2 400 300"}};
        // Without settings each key must still read as empty, which shows that the saves were
        // dropped.
        for (const auto& [key, value] : written)
            EXPECT_EQ(rig.frame.saved(key), c.withSettings ? value : juce::String()) << key;
    }
}

TEST(VisualiserController, PinningMovesItIntoTheSidebarWhereItStaysUntilUnpinned)
{
    Rig rig;
    rig.visualiser->showVisualiser();
    ASSERT_NE(rig.visualiser->getVisualiserWindow(), nullptr);
    // Called directly, this takes effect at once; the pin buttons further down go through the
    // message loop instead.
    rig.visualiser->setVisualiserPinned(true);
    EXPECT_EQ(rig.visualiser->getVisualiserWindow(), nullptr) << "one form at a time";
    auto* pinned = rig.visualiser->getPinnedVisualiser();
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(pinned->getParentComponent(), &rig.sidebar);
    EXPECT_TRUE(pinned->pinButton.getToggleState());
    // Bottom tab 1 is the Visualiser tab. Pinning has to bring it to the front, or the picture
    // would sit hidden behind tab 0.
    EXPECT_EQ(rig.sidebar.getBottomTab(), 1);
    EXPECT_TRUE(rig.frame.docks.pins().visPinned);
    EXPECT_EQ(rig.frame.saved("visPinned"), "1");
    EXPECT_EQ(rig.frame.pinLayouts, 1);

    // Asked for again while pinned, the same visualiser stays and the Visualiser tab shows again.
    rig.sidebar.setBottomTab(0, false);
    // Must neither open a window nor build a second content; it brings the tab back and asks for
    // one more layout, which makes two.
    rig.visualiser->showVisualiser();
    EXPECT_EQ(rig.visualiser->getVisualiserWindow(), nullptr);
    EXPECT_EQ(rig.visualiser->getPinnedVisualiser(), pinned);
    EXPECT_EQ(rig.sidebar.getBottomTab(), 1);
    EXPECT_EQ(rig.frame.pinLayouts, 2);

    // Its own pin button brings the window back once its click is over.
    pinned->onPin(false);
    // Still pinned, because the button belongs to the very content that unpinning takes out of the
    // sidebar.
    EXPECT_EQ(rig.visualiser->getPinnedVisualiser(), pinned);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.visualiser->getVisualiserWindow() != nullptr; }));
    EXPECT_EQ(rig.visualiser->getPinnedVisualiser(), nullptr);
    // Searches the sidebar's children instead of using the old pointer, which must not be followed
    // once the content has been unpinned.
    for (auto* child : rig.sidebar.getChildren())
        EXPECT_EQ(dynamic_cast<VisualiserUi::Content*>(child), nullptr) << "the sidebar lost the visualiser";
    EXPECT_EQ(rig.sidebar.getBottomTab(), 0);
    EXPECT_FALSE(rig.frame.docks.pins().visPinned);
    EXPECT_EQ(rig.frame.saved("visPinned"), "0");
    // Three layouts in all: the pin, the request while pinned and the unpin.
    EXPECT_EQ(rig.frame.pinLayouts, 3);
    EXPECT_FALSE(rig.visualiser->getVisualiserWindow()->content()->pinButton.getToggleState());

    // The window's pin button, too; a pin still on its way when the controller goes is dropped.
    rig.visualiser->getVisualiserWindow()->content()->onPin(true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.visualiser->getPinnedVisualiser() != nullptr; }));
    rig.visualiser->getPinnedVisualiser()->onPin(false);
    // The unpin is queued but not yet handled; the pump after this would run it against a
    // destroyed controller if it were not dropped.
    rig.visualiser.reset();
    pumpPostedMessages();
    // The pin is still set, so a pin request cut off by closing the program does not change where
    // the visualiser lives.
    EXPECT_TRUE(rig.frame.docks.pins().visPinned);
}

TEST(VisualiserController, APinKeptFromTheLastRunComesBackUnlessTakenBackBeforeItsRestore)
{
    // The restore is posted, which leaves a gap in which the user can already decide otherwise;
    // the second round unpins in that gap.
    for (const bool takenBack : {false, true})
    {
        SCOPED_TRACE(takenBack ? "taken back" : "kept");
        Rig rig;
        rig.frame.saveSetting("visPinned", true);
        // Takes the stored pin into the docks' own state, which the restore goes by; saving the
        // setting alone would not be enough.
        rig.frame.docks.loadPins();
        rig.visualiser->restoreVisualiserPin();
        EXPECT_EQ(rig.visualiser->getPinnedVisualiser(), nullptr) << "posted";
        if (takenBack)
            rig.visualiser->setVisualiserPinned(false);
        pumpPostedMessages();
        EXPECT_EQ(rig.visualiser->getPinnedVisualiser() != nullptr, !takenBack);
        // Unpinning opens the window even though the content had not reached the sidebar yet, and
        // the late restore must not pull it back in.
        EXPECT_EQ(rig.visualiser->getVisualiserWindow() != nullptr, takenBack);
        EXPECT_EQ(rig.frame.saved("visPinned"), takenBack ? "0" : "1");
    }

    // A fresh rig with no stored pin: restoring must open neither form.
    Rig rig;
    rig.visualiser->restoreVisualiserPin();
    pumpPostedMessages();
    EXPECT_EQ(rig.visualiser->getPinnedVisualiser(), nullptr) << "nothing pinned, nothing restored";
    EXPECT_EQ(rig.visualiser->getVisualiserWindow(), nullptr);
}

TEST(VisualiserController, ItFollowsTheMeterStripsChannelBothWays)
{
    Rig rig;
    auto& audio = rig.frame.addStrip(ChannelType::audio, 1, 0);
    auto& master = rig.frame.addStrip(ChannelType::master, 1, 100);
    auto host = rig.visualiser->makeVisHost();
    const VisualiserUi::ChannelKey audioKey{(int) audio.getType(), audio.getNumber()},
        masterKey{(int) master.getType(), master.getNumber()};
    EXPECT_EQ(host.channels(), (std::vector<VisualiserUi::ChannelKey>{audioKey, masterKey}));
    ASSERT_NE(host.meterEffect(), nullptr);
    // With nothing chosen yet, the master channel is the one in use.
    EXPECT_EQ(host.currentChannel(), masterKey);

    host.setChannel(audioKey);
    // Asks a newly made meter host, so the choice must have reached the Meter Strip's controller
    // and not just this host record.
    EXPECT_EQ(rig.meters.makeMeterHost().inputChannel(), audioKey);
    // The choice is stored under the Meter Strip's own setting; the visualiser keeps no channel of
    // its own here.
    EXPECT_EQ(rig.frame.saved("meterSuiteSource"), MeterStripUi::channelKey(audio));
    rig.meters.makeMeterHost().setInputChannel(masterKey);
    // The host was made before this change, so it has to look the channel up at each call instead
    // of remembering it.
    EXPECT_EQ(host.currentChannel(), masterKey);
}

TEST(VisualiserController, AScreenReaderHearsWhereTheVisualiserWentEachTime)
{
    // Declared before the rig, so it is still there while the rig is being destroyed.
    ScreenReaderRunning reader;
    Rig rig;
    reader.listensTo(rig.frame.content);
    rig.visualiser->setVisualiserPinned(true);
    rig.visualiser->showVisualiser();
    rig.visualiser->setVisualiserPinned(false);
    // The first two texts are alike on purpose: showing a visualiser that is already pinned opens
    // no window, so it has to say again where it is.
    EXPECT_EQ(reader.spokenTexts(3), (std::vector<std::string>{"Visualiser pinned to the sidebar",
                                                               "Visualiser pinned to the sidebar",
                                                               "Visualiser back in its window"}));
}
