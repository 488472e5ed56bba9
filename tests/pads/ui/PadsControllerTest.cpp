// The pads controller over a plain window of the test's own: no main window, pads of the test's own and a
// settings file in a fresh home.
#include "pads/PadMidi.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadWindow.h"
#include "docks/PadPin.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/MixerModel.h"
#include "pads/ui/PadChannel.h"
#include "pads/ui/PadsController.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/HostileSoundFiles.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/PadChanges.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{

/** The window the controller sits in: a plain component, a settings file and what was placed in the
    sidebar. */
struct TestFrame : PadListingPlace, PadPin, PadChannel
{
    TestFrame() { window.setSize(900, 600); }

    // Stands in for the sidebar. It keeps the pointer without owning it; null means the listing
    // was taken out.
    void placePadDock(PadDock* dock) override
    {
        placed = dock;
        ++placements;
    }
    // The pin is kept where the docks keep it: here in the settings themselves.
    bool padsPinned() const noexcept override { return settings.getBoolValue("padsPinned", false); }
    void setPadsPinned(bool pinned) override { settings.setValue("padsPinned", pinned); }
    // Counts the two reasons for asking apart and reports success without making a channel.
    bool ensurePadChannel(bool reveal) override
    {
        // Shown from the toolbar, the channel is revealed; heard, it is only made.
        ++(reveal ? channelsAsked : channelsHeard);
        return true;
    }

    // The order of these members matters: the settings file is located inside the home, and the
    // two references below point into windowSettings, so each must be declared after what it uses.
    TempHome home;
    TestSettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = windowSettings.file();
    /** How often a key was written at once. */
    int& saves = windowSettings.saves;
    juce::Component window;
    PadDock* placed = nullptr;
    int placements = 0, channelsHeard = 0;
    juce::TextButton padsButton;
    /** How often the pads asked for the channel they play through. */
    int channelsAsked = 0;
};

// A controller with all it needs, built in the order it needs it. Members are destroyed in
// reverse, so the controller goes first, while the pads, mixer, names and button it refers to
// still exist.
struct ControllerRig
{
    // This body runs once the members are built, the controller included. That is early enough for
    // the pad window, which the tests open later.
    ControllerRig()
    {
        // The framework's windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
    }

    TestFrame frame;
    SamplePads pads;
    MixerModel mixer;
    IoNames names;
    // The frame is handed over three times, once for each interface it implements: the place of
    // the listing, the pin and the channel.
    PadsController controller{
        pads, frame, frame, mixer, names, frame.windowSettings, frame.window, frame.padsButton, frame};
};

// Parses the kit from the settings at each call, so a test sees what was stored and not what the
// pads hold in memory.
juce::var storedKit(juce::PropertiesFile& settings)
{
    return juce::JSON::parse(settings.getValue("samplePads"));
}

/** For the tests that open the pad window: a window manager frames it. */
class PadsControllerWindows : public WindowManagedTest
{
};

} // namespace

TEST(PadsController, ASampleOfTheStoredKitThatIsRefusedIsNamedToTheUser)
{
    // Guards against a hostile sample that the start loaded silently (taking gigabytes) or crashed on:
    // now it is refused, its pad stays empty and the user is told which file it was.
    ControllerRig rig;
    const auto sample = rig.frame.home.folder().getChildFile("fast.wav");
    ASSERT_TRUE(HostileSoundFiles::save(sample, HostileSoundFiles::wavClaimingEndlessData(1000000)));
    // A second set of pads writes a kit in the valid format, and only the path of pad 0 is then
    // replaced. The path can't be set by loading, since the file is one that gets refused.
    SamplePads stored;
    stored.setPadNote(0, 40);
    auto kit = stored.toVar();
    // A var holding an object shares it by reference, so setting the property here changes the kit
    // that is written out below.
    kit["pads"][0].getDynamicObject()->setProperty("path", sample.getFullPathName());
    rig.frame.settings.setValue("samplePads", juce::JSON::toString(kit, true));
    rig.controller.loadSettings();
    EXPECT_EQ(rig.pads.pad(0).sample.load(), nullptr);
    // The path stays although the sample is empty, so the pad still knows which file it was meant
    // to have.
    EXPECT_EQ(rig.pads.pad(0).path, sample.getFullPathName());

    rig.controller.tick(1);
    // The alert is waited for after a tick, as it may need the message loop to appear.
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    EXPECT_TRUE(Alerts::message(*alert).contains(sample.getFullPathName())) << Alerts::message(*alert);
    EXPECT_TRUE(Alerts::press(*alert, "OK"));
    rig.controller.tick(2);
    // Gives a second alert the chance to show. Without the pump a count of 0 could just mean that
    // it had not appeared yet.
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(Alerts::count(), 0) << "told once";
}

TEST(PadsController, LoadsTheKitOfTheSettingsAndStoresAChangedKitAtMostOnceASecond)
{
    ControllerRig rig;
    // Used only to produce the stored kit; the rig's own pads have to take these values from the
    // settings.
    SamplePads stored;
    stored.setPadNote(3, 99);
    stored.setMidiChannel(5);
    rig.frame.settings.setValue("samplePads", juce::JSON::toString(stored.toVar(), true));
    rig.frame.settings.setValue("rec32Float", false);
    // Placed in the mixer before loadSettings, so that the recording sources can already list the
    // channel.
    ASSERT_TRUE(rig.mixer.setChannelRecord(channelRecord((int) ChannelType::audio, 3, "Vocal")));
    rig.controller.loadSettings();
    EXPECT_EQ(rig.pads.pad(3).note.load(), 99);
    EXPECT_EQ(rig.pads.getMidiChannel(), 5);
    EXPECT_FALSE(rig.pads.isRecord32Float());
    EXPECT_TRUE(rig.pads.getRecordingFolder().getFileName() == "Recording");
    const auto sources = rig.pads.recordSources();
    // One channel plus four buses. The channel comes first, so the buses fill positions 1 to 4.
    ASSERT_EQ(sources.size(), 5u) << "the mixer's channels, then the buses";
    EXPECT_EQ(sources[0].id, SamplePads::recordSourceIdOf((int) ChannelType::audio, 3));
    EXPECT_EQ(sources[0].label, "Vocal");
    EXPECT_EQ(sources[1].id, IoRouting::recordingBusId(1));
    EXPECT_EQ(sources[4].label, "Bus 4");

    // The controller has no timer of its own running here: the test passes the tick number and so
    // decides how much time has gone by. Thirty ticks stand for a second.
    for (int n = 0; n < 30; ++n)
        rig.controller.tick(n);
    EXPECT_EQ(rig.frame.saves, 0) << "an unchanged kit is not written again";

    rig.pads.setPadNote(3, 42);
    rig.controller.tick(4);
    // The pads already hold 42, but the settings still show the loaded 99: tick 4 is too early to
    // write the change.
    EXPECT_EQ(storedKit(rig.frame.settings)["pads"][3]["note"], juce::var(99)) << "only once a second";
    rig.controller.tick(35);
    EXPECT_EQ(storedKit(rig.frame.settings)["pads"][3]["note"], juce::var(42));
    // Together with the 0 above, this shows that one change costs one write.
    EXPECT_EQ(rig.frame.saves, 1);
}

TEST(PadsController, EveryKindOfKitChangeIsStoredWithinASecondAndARestingKitIsNotWrittenAgain)
{
    // One way to change a kit: the words for a failure, the change itself and a check of the
    // stored JSON.
    struct Case
    {
        const char* what;
        std::function<void(SamplePads&)> change;
        std::function<bool(const juce::var&)> stored;
    };
    // Gains and trims are compared with a small tolerance because they pass from float through
    // JSON text. The learn case changes the pads from another thread and joins it, so the change
    // is complete before the next tick. The applied kit sets two values, so a store that kept just
    // one of them would fail.
    const std::vector<Case> cases{
        {"a pad's note", [](SamplePads& p) { p.setPadNote(7, 61); },
         [](const juce::var& kit) { return kit["pads"][7]["note"] == juce::var(61); }},
        {"the master gain", [](SamplePads& p) { p.setMasterGainDb(-12.0f); },
         [](const juce::var& kit) { return std::abs((double) kit["masterGain"] + 12.0) < 1.0e-6; }},
        {"a pad's trim", [](SamplePads& p) { p.setTrim(2, 0.25f, 0.75f); },
         [](const juce::var& kit) { return std::abs((double) kit["pads"][2]["start"] - 0.25) < 1.0e-6; }},
        {"a whole kit applied",
         [](SamplePads& p)
         {
             SamplePads other;
             other.setMidiChannel(9);
             other.setPadChoke(4, 3);
             p.fromVar(other.toVar());
         },
         [](const juce::var& kit)
         { return kit["midiChannel"] == juce::var(9) && kit["pads"][4]["choke"] == juce::var(3); }},
        {"a learn finished on the MIDI thread",
         [](SamplePads& p)
         {
             p.setLearnTarget(5);
             std::thread midi(
                 [&p] { PadMidi::handleMessage(p, juce::MidiMessage::noteOn(1, 70, (juce::uint8) 90)); });
             midi.join();
         },
         [](const juce::var& kit) { return kit["pads"][5]["note"] == juce::var(70); }},
    };
    for (const auto& c : cases)
    {
        // A fresh rig for each case, so neither the pads nor the count of saves carries over from
        // the one before.
        ControllerRig rig;
        rig.controller.loadSettings();
        for (int n = 0; n < 30; ++n)
            rig.controller.tick(n);
        // The settings are empty in this test, so the kit counts as new and the first second
        // writes it once. Later counts are measured from here.
        const int savesAtStart = rig.frame.saves;
        EXPECT_EQ(savesAtStart, 1) << c.what << ": the first second stores the kit the settings lacked";

        c.change(rig.pads);
        // Another thirty ticks, one second, within which the change must be written exactly once.
        for (int n = 30; n < 60; ++n)
            rig.controller.tick(n);
        EXPECT_EQ(rig.frame.saves, savesAtStart + 1) << c.what;
        EXPECT_TRUE(c.stored(storedKit(rig.frame.settings))) << c.what;

        // A change message that changes nothing the kit holds, then seconds at rest.
        rig.pads.setLearnTarget(-1);
        // Ninety ticks are three seconds, enough for several writes if a mere change message, or
        // the passing of time, were taken for a changed kit.
        for (int n = 60; n < 150; ++n)
            rig.controller.tick(n);
        EXPECT_EQ(rig.frame.saves, savesAtStart + 1) << c.what << ": nothing is written at rest";
    }
}

TEST_F(PadsControllerWindows, PinningMovesThePadsBetweenTheirWindowAndTheSidebar)
{
    ControllerRig rig;
    rig.controller.loadSettings();
    // Loading the settings alone creates neither view, as nothing stored says the pads are pinned.
    EXPECT_EQ(rig.controller.window(), nullptr);
    EXPECT_EQ(rig.controller.dock(), nullptr);

    rig.controller.showPads();
    ASSERT_NE(rig.controller.window(), nullptr);
    EXPECT_TRUE(rig.controller.window()->isVisible());
    EXPECT_EQ(rig.controller.dock(), nullptr) << "an unpinned kit opens its window only";

    rig.controller.setPinned(true);
    EXPECT_TRUE(rig.controller.isPinned());
    // Pinning hides the window but keeps it, so unpinning can show it again.
    EXPECT_FALSE(rig.controller.window()->isVisible());
    ASSERT_NE(rig.controller.dock(), nullptr);
    // The object the controller reports is the one the sidebar was given.
    EXPECT_EQ(rig.frame.placed, rig.controller.dock());
    EXPECT_TRUE(rig.frame.settings.getBoolValue("padsPinned"));
    EXPECT_TRUE(rig.frame.settings.getBoolValue("padDockShown"));

    rig.controller.setPinned(false);
    EXPECT_EQ(rig.frame.placed, nullptr) << "the listing left the sidebar";
    EXPECT_NE(rig.controller.dock(), nullptr) << "the listing object stays";
    EXPECT_TRUE(rig.controller.window()->isVisible());
    // The default is true here, so the check passes only if false was really stored; a missing key
    // would read as true and fail.
    EXPECT_FALSE(rig.frame.settings.getBoolValue("padsPinned", true));
    EXPECT_FALSE(rig.frame.settings.getBoolValue("padDockShown", true));

    // Unlike unpinning, closing gives up both views.
    rig.controller.close();
    EXPECT_EQ(rig.controller.window(), nullptr);
    EXPECT_EQ(rig.controller.dock(), nullptr);
}

// Guards against a Pads button that does nothing, shows the pads without the channel they play through, or
// still reaches a controller that went.
TEST_F(PadsControllerWindows, ThePadsButtonShowsThePadsWhereTheyLiveWhileTheControllerLives)
{
    ControllerRig rig;
    auto& frame = rig.frame;
    rig.controller.loadSettings();
    frame.padsButton.triggerClick();
    // triggerClick posts its click, so the window appears only after the message loop has run.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.controller.window() != nullptr; }));
    EXPECT_TRUE(rig.controller.window()->isVisible());
    EXPECT_EQ(rig.controller.dock(), nullptr);
    // The click asked for the channel exactly once, with the request to reveal it.
    EXPECT_EQ(frame.channelsAsked, 1);

    rig.controller.setPinned(true);
    // Pinning has just placed the listing. It is taken out again so that the next click has
    // something to show.
    rig.controller.showDock(false);
    ASSERT_EQ(frame.placed, nullptr);
    frame.padsButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return frame.placed != nullptr; }));
    EXPECT_EQ(frame.placed, rig.controller.dock()) << "pinned, the listing shows in the sidebar";
    // The window made by the first click still exists, and the button must leave it hidden while
    // the pads are pinned.
    EXPECT_FALSE(rig.controller.window()->isVisible());
    EXPECT_EQ(frame.channelsAsked, 2);

    // A second frame with its own button, which outlives the controller made for it below.
    TestFrame other;
    SamplePads otherPads;
    auto gone = std::make_unique<PadsController>(otherPads, other, other, rig.mixer, rig.names,
                                                 other.windowSettings, other.window, other.padsButton, other);
    // The constructor alone connects the button; loadSettings has not been called for this
    // controller.
    EXPECT_TRUE(other.padsButton.onClick);
    // The button remains after this, so a callback left in place would call into a destroyed
    // controller.
    gone.reset();
    EXPECT_FALSE(other.padsButton.onClick) << "the toolbar no longer reaches the controller";
}

TEST(PadsController, PadsPinnedAndShownAtTheLastRunComeBackInTheSidebar)
{
    ControllerRig rig;
    // Two separate keys: one says that the pads live in the sidebar, the other that the listing
    // was showing there.
    rig.frame.settings.setValue("padsPinned", true);
    rig.frame.settings.setValue("padDockShown", true);
    rig.controller.loadSettings();
    ASSERT_NE(rig.controller.dock(), nullptr);
    EXPECT_EQ(rig.frame.placed, rig.controller.dock());
    // The pinned listing comes back without a call to showPads, and no window is opened beside it.
    EXPECT_EQ(rig.controller.window(), nullptr);
}

TEST(PadsController, ALearnFinishedOnTheMidiThreadReachesTheViewsAtTheNextTick)
{
    ControllerRig rig;
    rig.controller.loadSettings();
    rig.pads.setLearnTarget(2);
    int told = 0;
    // Starts counting after the learn target is set, so that call's own notice is not in the
    // count.
    const PadChanges counted(rig.pads, told);
    std::thread midi(
        [&rig] { PadMidi::handleMessage(rig.pads, juce::MidiMessage::noteOn(1, 80, (juce::uint8) 100)); });
    midi.join();
    // The note was handled, yet no view was told from the MIDI thread. The notice waits for the
    // tick, which runs on the thread the views belong to.
    EXPECT_EQ(told, 0);
    rig.controller.tick(1);
    // One tick passes on one notice.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(rig.pads.pad(2).note.load(), 80);
}
