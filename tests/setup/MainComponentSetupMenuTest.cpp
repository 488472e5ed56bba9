// The Setup menu's processing choices, through the menu's own items and handler.
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "engine/AppCaptureManager.h"
#include "karaoke/LyricsEngine.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/EffectBlocks.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "support/Signals.h"
#include "support/TempHome.h"
#include "support/WizardDriving.h"
#include "support/MainWindowOnScreen.h"
#include "support/WindowManagedTest.h"

#include <chrono>
#include <thread>

namespace
{
/** The threads of this process that are audio workers, by the short name the kernel shows for them. */
int audioWorkerThreads()
{
    // Linux keeps one directory per thread under /proc/self/task, and its comm file holds at most
    // 15 characters of the thread's name. The 12-character prefix "Tessaro wkr " survives that
    // cut, which leaves three characters for whatever follows it. A longer prefix could stop
    // matching.
    int n = 0;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        if (task.getChildFile("comm").loadFileAsString().startsWith("Tessaro wkr "))
            ++n;
    return n;
}

/** Waits, with a generous limit, until there are n audio workers; returns the last count. */
int audioWorkersSettleAt(int n)
{
    // At most 2000 sleeps of 10 ms, so about 20 seconds, and no sleep at all when the count
    // already fits. After a timeout the last count goes back to the caller, whose EXPECT_EQ then
    // shows the wrong number.
    int seen = audioWorkerThreads();
    for (int i = 0; i < 2000 && seen != n; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = audioWorkerThreads();
    }
    return seen;
}

// Drives a whole main window in a home directory of its own. The tests choose items through
// handleSetupMenuResult() or call the window directly, then compare up to three places that must
// agree: the running engine, a freshly built menu and the settings file.
class SetupMenu : public ::testing::Test
{
protected:
    MainComponent& main() const { return *rig.main; }
    juce::String saved(const char* key) const { return MixerSettingsFile::saved(rig.home, key); }
    // Builds the menu anew at each call, so ticks and texts are those of that moment. The item
    // comes back by value because the menu it was found in is gone when the function returns.
    std::optional<juce::PopupMenu::Item> item(int id) const
    {
        return MenuItems::find(main().setupMenu(), id);
    }
    /** The switches of the window's engine, which its Setup menu sets. */
    const EffectSwitches& switches() const { return main().getEngine().effectSwitches(); }
    /** Ends the program's window and starts it again in the same home, as a restart does. */
    void restart()
    {
        // The old window must be gone before the new one is made; assigning alone would construct
        // the second while the first still ran. Every pointer or reference taken from main()
        // before this call dangles afterwards and has to be fetched again.
        rig.main.reset();
        rig.main = std::make_unique<SessionMain>();
    }

    MainWindowRig rig;
};
} // namespace

TEST_F(SetupMenu, ItsProcessingSubmenuOffersOnlyThePrecisions)
{
    // Held in a variable because the submenu pointer below is used after the lookup and must not
    // outlive the menu.
    const auto menu = main().setupMenu();
    // The complete top level in its order, with "-" for a separator. The compiler joins the
    // adjacent string pieces, so an item that is added, renamed or moved changes this text.
    EXPECT_EQ(
        MenuItems::topLevelTexts(menu).joinIntoString("|"),
        "Hardware|Audio Device (driver, device, sample rate, buffer)|Plug-Ins|Language|Processing|Live Mode "
        "(no "
        "lookahead)|Reverse Mouse Wheel|Knob Direction|Key "
        "Commands|Veyra notification sound|Veyra|Web Remote|Recording|-|Pan Law (mono pan + Stereo "
        "Pan)|-|Check "
        "for Updates|Check for updates automatically|Make karaoke lyrics");
    const auto* processing = MenuItems::submenu(menu, "Processing");
    ASSERT_NE(processing, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(*processing),
              juce::StringArray({"64-bit (best quality)", "32-bit (light CPU)"}));
}

TEST_F(SetupMenu, AWorkerCountRunsThatManyWorkersIsStoredAndTheNextStartIsSingleCore)
{
    // Two workers, or fewer where defaultWorkerCount() is lower, so the test does not ask for more
    // than the default.
    const int count = std::min(2, AudioEngine::defaultWorkerCount());

    // Every start is single-core.
    EXPECT_EQ(main().getEngine().getWorkerCount(), 0);
    // The engine's own count is not enough: the threads are counted from the kernel's side too,
    // and waited for, because threads start and end some time after the call.
    EXPECT_EQ(audioWorkersSettleAt(0), 0);

    main().setMultiCoreWorkers(count);
    EXPECT_EQ(main().getEngine().getWorkerCount(), count);
    EXPECT_TRUE(
        main().getEngine().describePool().contains("pool: mcActive 1, workers " + juce::String(count)));
    EXPECT_EQ(audioWorkersSettleAt(count), count);
    EXPECT_EQ(saved("mcThreads"), juce::String(count));

    restart();
    EXPECT_EQ(main().getEngine().getWorkerCount(), 0);
    EXPECT_EQ(audioWorkersSettleAt(0), 0);
    EXPECT_EQ(saved("mcThreads"), juce::String(count)) << "the choice is kept, only not applied at start";

    // No workers stops them again.
    main().setMultiCoreWorkers(count);
    // An assertion, since the fall to zero below would show nothing if no worker had been running.
    ASSERT_EQ(audioWorkersSettleAt(count), count);
    main().setMultiCoreWorkers(0);
    EXPECT_EQ(main().getEngine().getWorkerCount(), 0);
    EXPECT_EQ(audioWorkersSettleAt(0), 0);
    EXPECT_EQ(saved("mcThreads"), "0");
}

TEST_F(SetupMenu, LatencyCompensationDelaysTheOtherLiveChannelsByTheLatencyOfAnInsert)
{
    // Two live inputs: the device offers the inputs the strips take.
    WizardDriving::setDeviceChannels(main().hardwareControl(), 2, 2);
    auto* slow = main().findStrip(ChannelType::audio, 1);
    auto* other = main().findStrip(ChannelType::audio, 2);
    // The engine's channel may take the strip's input only after messages are handled, so the test
    // pumps until the two agree.
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return other->engineChannel().inputId.load() == other->inputId(); }, 5000));
    const auto* limiter = EffectRegistry::findNamed("Limiter");
    ASSERT_NE(limiter, nullptr);
    // The strip's settings are captured and applied whole, so the first insert slot is the one
    // thing that changes.
    auto settings = slow->captureSettings();
    settings.insertId[0] = limiter->typeId; // reports at least one sample of latency
    slow->applySettings(settings);
    // The wait demands a latency above zero: with zero, the delay expected below would also be met
    // without any compensation.
    ASSERT_TRUE(pumpMessagesUntil([&] { return slow->engineChannel().insertLatency.load() > 0; }, 5000));
    const int latency = slow->engineChannel().insertLatency.load();
    EXPECT_EQ(other->engineChannel().inputDelay.load(), 0) << "a start runs without compensation";

    auto compensate = [&](bool on)
    {
        // The switch is stored first, then updatePdc() works out the delays; the other order would
        // calculate with the old choice.
        main().getEngine().effectSwitches().pdcEnabled.store(on);
        main().getEngine().updatePdc();
    };
    compensate(true);
    // If the insert reports 100 samples, the other channel is held back by 100 and the slow one by
    // 0, because its insert already makes it that late.
    EXPECT_EQ(other->engineChannel().inputDelay.load(), latency);
    EXPECT_EQ(slow->engineChannel().inputDelay.load(), 0);
    compensate(false);
    EXPECT_EQ(other->engineChannel().inputDelay.load(), 0);
}

TEST_F(SetupMenu, TheOtherPrecisionAnsweredLaterIsPendingUntilThePrecisionInUseIsChosenAgain)
{
    // The question below comes only when the chosen precision differs from the one in use, so the
    // test needs a 64-bit start.
    ASSERT_TRUE(switches().processing64.load());
    main().handleSetupMenuResult(MainComponent::setupProcessing32Item);
    MainWindowRig::answer("Processing", "Later");
    EXPECT_EQ(saved("processing64"), "0");
    // Fixed while the program runs: the tick stays, the chosen item says when it comes.
    EXPECT_TRUE(switches().processing64.load());
    EXPECT_TRUE(item(MainComponent::setupProcessing64Item)->isTicked);
    EXPECT_EQ(item(MainComponent::setupProcessing32Item)->text, "32-bit (light CPU) - after restart");
    EXPECT_EQ(item(MainComponent::setupProcessing64Item)->text, "64-bit (best quality)");

    // The precision in use withdraws the pending change without a question.
    main().handleSetupMenuResult(MainComponent::setupProcessing64Item);
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_EQ(saved("processing64"), "1");
    EXPECT_EQ(item(MainComponent::setupProcessing32Item)->text, "32-bit (light CPU)");

    // Cancel stores nothing.
    main().handleSetupMenuResult(MainComponent::setupProcessing32Item);
    // The file still holds "1" from the step before, so a "0" here would mean the choice was
    // stored before the answer came.
    MainWindowRig::answer("Processing", "Cancel");
    EXPECT_EQ(saved("processing64"), "1");
}

TEST_F(SetupMenu, KaraokeLyricsAreSwitchedStoredAndReadBackAtTheNextStart)
{
    auto* lyrics = &main().getSession().lyricsEngine();
    EXPECT_TRUE(lyrics->isEnabled());
    EXPECT_TRUE(item(MainComponent::setupLyricsItem)->isTicked);
    // One item switches both ways: the handler turns the current state round, so the same id
    // switches the lyrics on again further down.
    main().handleSetupMenuResult(MainComponent::setupLyricsItem);
    EXPECT_FALSE(lyrics->isEnabled());
    EXPECT_FALSE(item(MainComponent::setupLyricsItem)->isTicked);
    EXPECT_EQ(saved("karaokeLyrics"), "0");

    restart();
    // The engine belonged to the session that restart() ended, so the pointer is fetched again.
    // Lyrics start enabled when nothing is stored, which means the disabled state now can only
    // come from the file.
    lyrics = &main().getSession().lyricsEngine();
    EXPECT_FALSE(lyrics->isEnabled());
    main().handleSetupMenuResult(MainComponent::setupLyricsItem);
    EXPECT_TRUE(lyrics->isEnabled());
    EXPECT_EQ(saved("karaokeLyrics"), "1");
}

TEST_F(SetupMenu, LiveModeAndPanLawAreSwitchedAndStoredAndTheCaptureMuteIsReadAtStart)
{
    // Read instead of assumed, so the test holds for either starting value. From true, the switch
    // becomes false, "0" is stored and the tick goes.
    const bool live = switches().liveMode.load();
    main().handleSetupMenuResult(MainComponent::setupLiveModeItem);
    EXPECT_EQ(switches().liveMode.load(), !live);
    EXPECT_EQ(saved("liveMode"), !live ? "1" : "0");
    EXPECT_EQ(item(MainComponent::setupLiveModeItem)->isTicked, !live);

    // The items run in half-decibel steps from -3.0 dB at the base id, so offset 3 is -3.0 - 3 *
    // 0.5 = -4.5 dB.
    main().handleSetupMenuResult(MainComponent::setupPanLawBase + 3);
    EXPECT_FLOAT_EQ(switches().panLawDb.load(), -4.5f);
    EXPECT_EQ(saved("panLawDb").getDoubleValue(), -4.5);
    const auto menu = main().setupMenu();
    const auto* panLaw = MenuItems::submenu(menu, "Pan Law (mono pan + Stereo Pan)");
    ASSERT_NE(panLaw, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(*panLaw).joinIntoString("|"),
              "-3.0 dB|-3.5 dB|-4.0 dB|-4.5 dB|-5.0 dB|-5.5 dB|-6.0 dB");
    // The seven ids match the seven texts above, and exactly one of them may be ticked.
    for (int id = MainComponent::setupPanLawBase; id <= MainComponent::setupPanLawBase + 6; ++id)
        EXPECT_EQ(item(id)->isTicked, id == MainComponent::setupPanLawBase + 3) << id;

    // The mute has to be on without a stored value, or the false at the end would not prove that
    // the file was read.
    ASSERT_TRUE(main().getAppCapture().muteCaptured);
    // restart() does not fit here: the file has to be written after the old window ends and before
    // the new one reads it.
    rig.main.reset();
    juce::StringPairArray stored;
    stored.set("appCaptureMute", "0");
    MixerSettingsFile::write(rig.home, stored);
    rig.main = std::make_unique<SessionMain>();
    EXPECT_FALSE(main().getAppCapture().muteCaptured) << "the mute choice is read back at start";
}

namespace
{
class AudioDeviceCallOut : public WindowManagedTest
{
};
} // namespace

// Guards against the call-out that pointed at the whole window and so opened at the top of the screen,
// over the window's title bar.
TEST_F(AudioDeviceCallOut, OpensOverTheMainWindowInsideTheWorkArea)
{
    // Declared before the window, so the home exists when the window starts and is removed after
    // the window is destroyed.
    TempHome home;
    MainWindowOnScreen shown({1200, 800});
    ASSERT_TRUE(pumpMessagesUntil([&] { return shown.main->isShowing(); }));
    auto& setup = shown.main->setupControl();
    setup.showAudioDeviceSelector();
    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            // The call-out opens some time after the request. Until then the selector or its
            // enclosing box may be missing, so the condition searches again at each try and leaves
            // box null.
            if (auto* selector = setup.audioDeviceSelector())
                box = selector->findParentComponentOfClass<juce::CallOutBox>();
            return box != nullptr && box->isShowing();
        }));
    const auto window = shown.main->getScreenBounds();
    // userArea is the part of the window's display that is left beside panels and docks.
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window)->userArea;
    EXPECT_TRUE(window.contains(box->getScreenBounds()))
        << box->getScreenBounds().toString() << " over the window at " << window.toString();
    EXPECT_TRUE(area.contains(box->getScreenBounds())) << area.toString();
    // dismiss() only posts the closing, so messages are pumped until the selector is gone, while
    // the window that owns it still exists.
    box->dismiss();
    pumpMessagesUntil([&] { return setup.audioDeviceSelector() == nullptr; });
}

namespace
{
/** A Limiter at its own settings (2 ms look-ahead, following live mode) in the first strip's first slot. */
InsertEffect& limiterInFirstStrip(MainComponent& main)
{
    auto& strip = *main.getStrips().front();
    auto settings = strip.captureSettings();
    settings.insertId[0] = EffectTypeId::limiter;
    // The order matters: the settings go to the strip, the channels are published, and the update
    // is run by hand before the slot is read. The returned reference is valid only while the strip
    // keeps this effect.
    strip.applySettings(settings);
    main.mixerModel().publishChannels();
    strip.periodicUpdate();
    return *strip.insertEffect(0);
}

/** The samples a click takes through the effect. */
int clickDelay(InsertEffect& effect)
{
    // The click sits at sample 1000 with level 0.5, and the first output above half that level
    // marks its arrival. Found at 1001, the delay is 1.
    const auto out = EffectBlocks::runMono(effect, Signals::impulse(4800, 1000, 0.5f)).left;
    return Signals::firstAbove(out, 0.25f) - 1000;
}
} // namespace

// Guards against the Setup menu of one window switching the live mode or pan law of another window's
// session.
TEST(MainComponentSetupMenu, EachWindowsChoicesSwitchOnlyItsOwnSession)
{
    TempHome home;
    // Both windows live at once in one home, so any state they shared would show in the other.
    auto first = std::make_unique<SessionMain>(), second = std::make_unique<SessionMain>();
    auto& firstLimiter = limiterInFirstStrip(*first);
    auto& secondLimiter = limiterInFirstStrip(*second);
    ASSERT_EQ(firstLimiter.typeId(), EffectTypeId::limiter);
    ASSERT_EQ(secondLimiter.typeId(), EffectTypeId::limiter);
    const auto& firstSwitches = first->getEngine().effectSwitches();
    const auto& secondSwitches = second->getEngine().effectSwitches();
    auto ticked = [](MainComponent& main, int id) { return MenuItems::find(main.setupMenu(), id)->isTicked; };

    // Nothing stored: both sessions start in live mode, so neither Limiter looks ahead.
    ASSERT_TRUE(firstSwitches.liveMode.load() && secondSwitches.liveMode.load());
    EXPECT_EQ(clickDelay(firstLimiter), 1);
    EXPECT_EQ(clickDelay(secondLimiter), 1);

    first->handleSetupMenuResult(MainComponent::setupLiveModeItem);
    // 2 ms at 48 kHz is 96 samples, so 90 is a lower bound with some room. The measured click must
    // then match the reported figure exactly.
    const int lookAhead = firstLimiter.latencySamples();
    EXPECT_GT(lookAhead, 90) << "2 ms at 48 kHz and the inter-sample detection";
    EXPECT_EQ(clickDelay(firstLimiter), lookAhead) << "the window whose live mode went off";
    EXPECT_EQ(clickDelay(secondLimiter), 1) << "the other window";
    EXPECT_FALSE(ticked(*first, MainComponent::setupLiveModeItem));
    EXPECT_TRUE(ticked(*second, MainComponent::setupLiveModeItem));

    first->handleSetupMenuResult(MainComponent::setupPanLawBase + 3);
    EXPECT_FLOAT_EQ(firstSwitches.panLawDb.load(), -4.5f);
    // The second window keeps its starting law, -3.0 - 6 * 0.5 = -6.0 dB, which is the item at
    // offset 6.
    EXPECT_FLOAT_EQ(secondSwitches.panLawDb.load(), -6.0f);
    EXPECT_TRUE(ticked(*second, MainComponent::setupPanLawBase + 6)) << "-6.0 dB";
    EXPECT_FALSE(ticked(*second, MainComponent::setupPanLawBase + 3));
}
