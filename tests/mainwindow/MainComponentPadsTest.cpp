/*
 * Checks that the sample pad kit survives a restart, a project save and an undo snapshot, and that
 * the main window looks after the kit while it runs. A shared pair of helpers fills a kit and
 * later compares it, so the restart and project tests judge the same values. A rig owns one main
 * window at a time; the home folder is declared outside it, and that is how state passes from one
 * window to the next. Work that the window does on its timer is driven by calling its tick
 * directly, while loads and recalls that finish later are awaited by pumping messages.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/TestAudio.h"
#include "support/X11Support.h"

namespace
{
/** A kit with one real sample and settings on pads 0 and 9, and a pad whose file went missing. */
void makeKit(SamplePads& kit, const TempHome& home)
{
    // 4800 frames at 48 kHz make a tenth of a second; one non-zero sample on the left channel
    // keeps the file from being pure silence.
    juce::AudioBuffer<float> audio(2, 4800);
    audio.clear();
    audio.setSample(0, 100, 0.5f);
    const auto file = home.file("samples/kick.wav");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(writeWav(file, audio, 48000.0));
    ASSERT_TRUE(kit.loadSample(0, file));
    kit.setPadGainDb(0, -70.0f);
    kit.setTrim(0, 0.25f, 0.75f);
    kit.setPadChoke(9, 2);
    kit.setPadColour(9, 5);
    // A kit that names a file no longer there: the pad keeps the path and the name.
    auto state = kit.toVar();
    // getDynamicObject returns the object that the state itself refers to, so the two setProperty
    // calls below change `state` in place and fromVar sees them.
    auto* missing = state["pads"][9].getDynamicObject();
    missing->setProperty("path", home.file("samples/missing.wav").getFullPathName());
    missing->setProperty("name", "missing");
    kit.fromVar(state);
    // Set after fromVar, so whatever channel the edited state carries cannot replace the 10 that
    // expectKit looks for.
    kit.setMidiChannel(10);
}

// Expects what makeKit set, so the two change together. Pad 0 must already have its sample: a
// caller whose kit comes back through the message loop waits for that pointer first.
void expectKit(const SamplePads& kit, const TempHome& home)
{
    EXPECT_NE(kit.pad(0).sample.load(), nullptr);
    EXPECT_EQ(kit.pad(0).path, home.file("samples/kick.wav").getFullPathName());
    EXPECT_EQ(kit.pad(0).gainDb, -70.0f);
    EXPECT_FLOAT_EQ(kit.pad(0).start.load(), 0.25f);
    EXPECT_EQ(kit.pad(9).choke.load(), 2);
    EXPECT_EQ(kit.pad(9).colour, 5);
    EXPECT_EQ(kit.pad(9).path, home.file("samples/missing.wav").getFullPathName())
        << "a missing sample keeps its path";
    EXPECT_EQ(kit.getMidiChannel(), 10);
}

struct PadsRig
{
    PadsRig() { X11Support::tolerateXErrors(); }
    ~PadsRig()
    {
        // Open alerts go while the window still exists; the explicit reset then destroys the
        // window inside this body rather than during member destruction.
        Alerts::closeAll();
        main.reset();
    }
    // The reference belongs to the engine inside `main` and is valid as long as that window lives.
    SamplePads& kit() { return main->getEngine().samplePads(); }
    std::unique_ptr<MainComponent> main = std::make_unique<SessionMain>();
};
} // namespace

TEST(MainComponentPads, TheKitComesBackAtTheNextStartFromTheSettings)
{
    // Outside the inner block on purpose: the first window is destroyed at the closing brace, and
    // the second one starts on the same home and its settings.
    TempHome home;
    {
        PadsRig r;
        makeKit(r.kit(), home);
        // Ticks by hand instead of waiting for the timer, so the window gets its periodic work
        // done before it closes.
        for (int i = 0; i < 31; ++i)
            r.main->mainTick();
    }
    PadsRig next;
    expectKit(next.kit(), home);
}

// The project keeps the kit once, at its root, and undo's snapshots carry it; a scene does not.
TEST(MainComponentPads, TheKitTravelsInProjectsAndUndoSnapshots)
{
    TempHome home;
    const auto project = home.file("Show.vellnomi");
    {
        PadsRig r;
        makeKit(r.kit(), home);
        // The argument picks the form of the state: with true the kit is left out, with false it
        // is carried. The local named `scene` below therefore holds the form that does include the
        // kit.
        EXPECT_FALSE(r.main->getMixerState(true).hasProperty("samplePads"));
        const auto scene = r.main->getMixerState(false);
        // Emptied first, so a sample on pad 0 afterwards can have come from the applied state
        // alone.
        r.kit().reset();
        r.main->applyMixerState(scene);
        ASSERT_TRUE(pumpMessagesUntil([&] { return r.kit().pad(0).sample.load() != nullptr; }, 10000));
        expectKit(r.kit(), home);
        ASSERT_TRUE(r.main->saveProject(project));
    }
    PadsRig r;
    // This window starts on the same home, whose settings may already have brought the kit back;
    // the reset makes the project the source that is tested.
    r.kit().reset();
    r.main->loadProject(project);
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.kit().pad(0).sample.load() != nullptr; }, 10000));
    expectKit(r.kit(), home);
}

// Loading over a pad retires its former sample instead of freeing it at once; a later tick frees
// it when enough time has passed on the retire clock.
TEST(MainComponentPads, RetiredSamplesAreReleasedByTheTimer)
{
    TempHome home;
    PadsRig r;
    juce::AudioBuffer<float> audio(1, 480);
    audio.clear();
    ASSERT_TRUE(writeWav(home.file("a.wav"), audio, 48000.0));
    ASSERT_TRUE(r.kit().loadSample(0, home.file("a.wav")));
    // A weak pointer watches the first sample without keeping it alive, so expired() tells whether
    // the kit let go of the last reference.
    std::weak_ptr<const PadSample> first = r.kit().pad(0).sampleRef;
    ASSERT_TRUE(r.kit().loadSample(0, home.file("a.wav")));
    ASSERT_EQ(r.kit().retiredCount(), 1);
    // Static, so the clock below can read it without a capture and it outlives the rig that holds
    // the clock.
    static juce::uint32 offset = 0;
    offset = 3000;
    // The clock now runs 3000 ms ahead of the one in force when the sample was retired, so the
    // next tick sees it as at least three seconds old without the test sleeping.
    r.kit().setRetireClock([] { return juce::Time::getMillisecondCounter() + offset; });
    r.main->mainTick();
    EXPECT_EQ(r.kit().retiredCount(), 0);
    EXPECT_TRUE(first.expired());
}

TEST(MainComponentPads, PadRecordingsFollowTheRecordingFormatSetting)
{
    TempHome home;
    PadsRig r;
    EXPECT_TRUE(r.kit().isRecord32Float()) << "32-bit float when the setting is absent";
    EXPECT_EQ(r.kit().getRecordingFolder(), home.file("Music/Kestrow/Recording"));
    r.main->saveSetting("rec32Float", false);
    // The window picks the changed setting up from its tick; the kit is checked after 30 of them,
    // so no immediate effect is demanded.
    for (int i = 0; i < 30; ++i)
        r.main->mainTick();
    EXPECT_FALSE(r.kit().isRecord32Float());
}

// Guards against pads that sound into no channel after a recalled scene, stored before the Pads button
// made the Sample Pad channel, took that channel away: a pad that sounds makes it again.
TEST(MainComponentPads, APadThatSoundsAfterARecallThatRemovedItsChannelMakesTheChannelAgain)
{
    TempHome home;
    PadsRig rig;
    auto& main = *rig.main;
    juce::AudioBuffer<float> audio(2, 48000);
    // A step of 0.05 radians per sample at 48 kHz gives about 382 Hz, and 48000 frames last one
    // second, long enough for the pad to be sounding when the window looks.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(0, i, 0.5f * std::sin(0.05f * (float) i));
    audio.copyFrom(1, 0, audio, 0, 0, audio.getNumSamples());
    const auto file = home.file("samples/tone.wav");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(writeWav(file, audio, 48000.0));
    ASSERT_TRUE(rig.kit().loadSample(0, file));
    // Counts strips whose input is the sample pads. The null test comes first because the list may
    // hold empty entries.
    auto padChannels = [&]
    {
        int count = 0;
        for (const auto& strip : main.getStrips())
            count += strip != nullptr && strip->inputId() == IoRouting::samplePadsId;
        return count;
    };
    ASSERT_EQ(padChannels(), 0);
    // Captured before the pad channel exists, so recalling a scene made from it takes the channel
    // away.
    const auto withoutPads = main.getMixerState(true);
    main.setScenes({{"Before", withoutPads}, {"Later", withoutPads}}, 1);
    main.ensurePadChannel();
    ASSERT_EQ(padChannels(), 1);
    main.recallScene(0);
    // The recalled scene does not remove the strip at once, hence the wait. Without it the trigger
    // could find the old channel still there and the last check would prove nothing.
    ASSERT_TRUE(pumpMessagesUntil([&] { return padChannels() == 0; }, 5000))
        << "the scene has no pad channel";

    rig.kit().trigger(0, 1.0f);
    // Each poll also ticks the window, so the channel can be made again without relying on the
    // timer's own pace.
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            main.mainTick();
            return padChannels() == 1;
        },
        5000))
        << "the sounding pad made its channel again";
}
