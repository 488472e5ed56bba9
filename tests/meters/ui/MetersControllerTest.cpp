// The CPU meter as the meters controller feeds it, with a frame that is no main window: what the
// snapshot shows with and without a device, the status line the engine's modes give, and its hooks.
#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "app/VellHelp.h"
#include "engine/AudioEngine.h"
#include "engine/PeerAudioLink.h"
#include "meters/ui/MetersController.h"
#include "setup/DeviceLoad.h"
#include "support/FakeAudioDevice.h"
#include "support/LanguageScope.h"
#include "support/TempFolder.h"

#include <functional>
#include <map>

namespace
{
/** A device that is at most a fake one, and a settings file that may be missing. */
struct FakeFrame : DeviceLoad
{
    FakeFrame() { folder.file("plain.txt").replaceWithText("not a folder"); }
    juce::AudioIODevice* openDevice() const override { return device; }
    double callbackLoad() const override { return usage; }
    /** The settings file as it is on disk now. */
    juce::String written(const juce::String& key) const
    {
        return juce::PropertiesFile(present, juce::PropertiesFile::Options{}).getValue(key, "none");
    }

    TempFolder folder;
    juce::PropertiesFile::Options options = []
    {
        // Written only when the controller saves, never on a timer of its own.
        juce::PropertiesFile::Options o;
        o.millisecondsBeforeSaving = -1;
        return o;
    }();
    juce::File present = folder.file("settings.xml");
    SettingsFile settings{present, options};
    SettingsFile missing{folder.file("plain.txt").getChildFile("settings.xml"), options};
    juce::AudioIODevice* device = nullptr;
    double usage = 0.0;
};

struct Rig
{
    explicit Rig(bool withSettings = true)
        : meters{engine, meter, frame, withSettings ? frame.settings : frame.missing}
    {
    }
    FakeFrame frame;
    PeerAudioLink bridge;
    AudioEngine engine{bridge};
    CpuMeter meter;
    MetersController meters;
};
} // namespace

TEST(MetersController, SnapshotWithoutADeviceShowsNoLoadAndNoBudget)
{
    Rig rig;
    // The device manager may still report the last device's usage once it is closed.
    rig.frame.usage = 0.7;
    rig.meter.statusText = "XR 0  32";
    const auto snapshot = rig.meters.cpuSnapshot();
    EXPECT_EQ(snapshot.load, 0.0f);
    EXPECT_EQ(snapshot.budgetMs, 0.0f);
    EXPECT_EQ(snapshot.xrCount, 0);
    EXPECT_EQ(snapshot.statusText, "XR 0  32");
    EXPECT_NE(snapshot.takenAt, 0);
}

TEST(MetersController, SnapshotWithADeviceClampsTheLoadAndGivesTheBlockBudget)
{
    struct Case
    {
        int block;
        double rate, usage;
        float load, budgetMs;
    };
    const Case cases[] = {
        {128, 48000.0, 0.25, 0.25f, 128.0f * 1000.0f / 48000.0f},
        {256, 44100.0, 1.7, 1.0f, 256.0f * 1000.0f / 44100.0f},
        {64, 96000.0, -0.2, 0.0f, 64.0f * 1000.0f / 96000.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.block) + " at " + juce::String(c.rate));
        Rig rig;
        FakeAudioDevice device(c.block, c.rate);
        rig.frame.device = &device;
        rig.frame.usage = c.usage;
        const auto snapshot = rig.meters.cpuSnapshot();
        EXPECT_FLOAT_EQ(snapshot.load, c.load);
        EXPECT_FLOAT_EQ(snapshot.budgetMs, c.budgetMs);
        EXPECT_FLOAT_EQ(rig.meters.engineLoad(), c.load);
    }
}

TEST(MetersController, StatusLineNamesTheEngineModesInTheirOrder)
{
    struct Case
    {
        bool wide, live, pdc;
        const char* line;
    };
    const Case cases[] = {
        {false, false, false, "XR 0  32"},      {true, false, false, "XR 0  64"},
        {false, true, false, "XR 0  32  LIVE"}, {true, true, true, "XR 0  64  LIVE  PDC"},
        {false, false, true, "XR 0  32  PDC"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        Rig rig;
        auto& switches = rig.engine.effectSwitches();
        switches.processing64.store(c.wide);
        switches.liveMode.store(c.live);
        switches.pdcEnabled.store(c.pdc);
        rig.meters.refreshCpuMeter();
        EXPECT_EQ(rig.meters.getStatusLine(), c.line);
        // The CPU panel's copy of the line is the one the snapshot carries.
        EXPECT_EQ(rig.meters.cpuSnapshot().statusText, c.line);
        EXPECT_TRUE(rig.meter.getTooltip().contains("Overruns: 0"));
    }
}

TEST(MetersController, HooksReachTheControllerAndTheSettings)
{
    Rig rig;
    rig.meters.installCpuMeterHooks();
    ASSERT_TRUE(rig.meter.getSnapshot != nullptr);
    ASSERT_TRUE(rig.meter.resetCounters != nullptr);
    ASSERT_TRUE(rig.meter.onDetailsChanged != nullptr);

    FakeAudioDevice device(128, 48000.0);
    rig.frame.device = &device;
    rig.frame.usage = 0.5;
    EXPECT_FLOAT_EQ(rig.meter.getSnapshot().load, 0.5f);

    // Written through to the file at once.
    rig.meter.onDetailsChanged(true);
    EXPECT_EQ(rig.frame.written("cpuDetails"), "1");
    rig.meter.onDetailsChanged(false);
    EXPECT_EQ(rig.frame.written("cpuDetails"), "0");

    rig.meter.resetCounters();
    EXPECT_EQ(rig.engine.loadFigures().overruns, 0);
    EXPECT_EQ(rig.engine.loadFigures().lastCallbackTicks, 0);
}

// Guards against CPU details that close at each start whatever was left, and a start that writes back what
// it read or opens them without a settings file.
TEST(MetersController, TheStartShowsTheDetailsAsTheSettingsKeepThem)
{
    struct Case
    {
        const char* stored; // nullptr: never chosen
        bool withSettings, shown;
    };
    for (const auto c :
         {Case{"1", true, true}, Case{"0", true, false}, Case{nullptr, true, false}, Case{"1", false, false}})
    {
        SCOPED_TRACE(juce::String(c.stored != nullptr ? c.stored : "none") +
                     (c.withSettings ? "" : " no file"));
        Rig rig{c.withSettings};
        // The stored choice is in the settings that are read, not yet on disk.
        if (c.stored != nullptr)
            rig.frame.settings.get()->setValue("cpuDetails", c.stored);
        rig.meter.setDetailsShown(!c.shown);
        rig.meters.loadDetailsShown();
        EXPECT_EQ(rig.meter.detailsShown, c.withSettings ? c.shown : !c.shown);
        EXPECT_FALSE(rig.frame.present.existsAsFile()) << "nothing written";
    }
}

// Guards against a status line or a tooltip left as the last refresh made it once the refresh no longer
// makes them again while nothing they show moved.
TEST(MetersController, AChangeAfterRestReachesTheStatusLineAndTheTooltipAtTheNextRefresh)
{
    Rig rig;
    auto& switches = rig.engine.effectSwitches();
    switches.processing64.store(false);
    switches.liveMode.store(false);
    switches.pdcEnabled.store(false);
    rig.meters.refreshCpuMeter();
    rig.meters.refreshCpuMeter();
    ASSERT_EQ(rig.meters.getStatusLine(), "XR 0  32");
    ASSERT_TRUE(rig.meter.getTooltip().contains("Overruns: 0  Lock misses: 0  Worst block: 0%"))
        << rig.meter.getTooltip();

    struct Case
    {
        const char* name;
        std::function<void()> change;
        const char* line;
        const char* inTip;
    };
    const Case cases[] = {
        {"a mode", [&] { rig.engine.effectSwitches().pdcEnabled.store(true); }, "XR 0  32  PDC",
         "Overruns: 0"},
        {"an overrun and the worst block",
         [&]
         {
             auto figures = rig.engine.loadFigures();
             figures.overruns = 2;
             figures.peakLoad = 1.5f;
             rig.engine.setLoadFigures(figures);
         },
         "XR 2  32  PDC", "Overruns: 2  Lock misses: 0  Worst block: 150%"},
        {"a lock miss",
         [&]
         {
             auto figures = rig.engine.loadFigures();
             figures.skippedLockBlocks = 1;
             rig.engine.setLoadFigures(figures);
         },
         "XR 3  32  PDC", "Lock misses: 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change();
        rig.meters.refreshCpuMeter();
        EXPECT_EQ(rig.meters.getStatusLine(), c.line);
        EXPECT_EQ(rig.meters.cpuSnapshot().statusText, c.line);
        EXPECT_TRUE(rig.meter.getTooltip().contains(c.inTip)) << rig.meter.getTooltip();
    }

    // The language: the tooltip's help text is the other language's.
    const auto english = rig.meter.getTooltip();
    LanguageScope indonesian(1);
    rig.meters.refreshCpuMeter();
    EXPECT_NE(rig.meter.getTooltip(), english);
    EXPECT_TRUE(rig.meter.getTooltip().startsWith(VellHelp::text("h.st.cpu"))) << rig.meter.getTooltip();
}
