/*
 * Loads kit files into SamplePads through the pads' own kitLoad, whose task decodes the samples
 * before anything is applied. A TaskHold stops the task part of the way through, so the tests can
 * see that the pads, the MIDI channel and the change count are untouched until the load completes.
 * Releasing it and pumping messages brings the callback, after which the pads are read. A load
 * that is cancelled, or given something that is no kit, must leave the pads exactly as they were.
 */
#include <gtest/gtest.h>

#include "pads/PadKitLoad.h"
#include "pads/SamplePads.h"
#include "support/MessagePump.h"
#include "support/PadChanges.h"
#include "support/TempFolder.h"
#include "support/TaskHold.h"
#include "support/TestAudio.h"
#include "support/SampleFiles.h"

#include <sys/stat.h>

#include <optional>

namespace
{
// What the load's callback reported. A cancelled load and a failed one both have loaded false;
// cancelled tells them apart.
struct Told
{
    bool loaded = false, cancelled = false;
    juce::String error;
};

/** A kit file whose pads name the given paths in order. */
juce::File writeKit(const juce::File& file, const juce::StringArray& paths, int midiChannel)
{
    juce::Array<juce::var> list;
    for (const auto& path : paths)
    {
        // The object is reference counted, and the var made from it below takes it over, so it is
        // not deleted here.
        auto* pad = new juce::DynamicObject();
        pad->setProperty("path", path);
        // A value other than zero, so that the test can see the gain reach the pad.
        pad->setProperty("gain", -6.0);
        list.add(juce::var(pad));
    }
    auto* kit = new juce::DynamicObject();
    kit->setProperty("midiChannel", midiChannel);
    kit->setProperty("pads", list);
    EXPECT_TRUE(file.replaceWithText(juce::JSON::toString(juce::var(kit))));
    return file;
}

// Starts a load and pumps messages until it has reported. The result is empty if the load was
// refused at the start or did not report in time.
std::optional<Told> load(SamplePads& pads, const juce::File& kit)
{
    std::optional<Told> told;
    if (!pads.kitLoad().start(kit,
                              [&](bool loaded, bool cancelled, const juce::String& error) {
                                  told = Told{loaded, cancelled, error};
                              }))
        return std::nullopt;
    pumpMessagesUntil([&] { return told.has_value(); }, 60000);
    return told;
}
} // namespace

TEST(PadKitLoad, AKitOfLongSamplesIsDecodedOnItsTaskAndAppliedInOneStepOnTheMessageThread)
{
    TempFolder temp;
    SamplePads pads;
    const auto old = writeSampleFile(temp.file("old.wav"), 0.1f, 4800);
    ASSERT_TRUE(pads.loadSample(0, old));
    // Kept to show that pad 0 still holds this very sample while the new ones are being decoded.
    const auto* oldSample = pads.pad(0).sample.load();

    juce::StringArray paths;
    // The levels run from 0.05 for file 0 to 0.6 for file 11, so the sound on a pad tells which
    // file it came from.
    for (int i = 0; i < 12; ++i)
        paths.add(
            writeSampleFile(temp.file("long " + juce::String(i) + ".wav"), 0.05f * (float) (i + 1), 48000 * 3)
                .getFullPathName());
    paths.add(paths[2]); // one file on two pads
    paths.add(temp.file("missing.wav").getFullPathName());
    const auto notSound = temp.file("notes.wav");
    notSound.replaceWithText("these are words, not sound");
    paths.add(notSound.getFullPathName());
    // Pads 0 to 11 name the long files, 12 repeats the file of pad 2, 13 names a missing file and
    // 14 a text file. The channel, 9, differs from the 0 that the pads start with.
    const auto kit = writeKit(temp.file("Long.tessarokit"), paths, 9);

    int changes = 0;
    PadChanges heard(pads, changes);
    // Stops the load between its first and its last sample, so that the progress below is neither
    // 0 nor 1.
    TaskHold hold(6);
    pads.kitLoad().backgroundTask().betweenSteps = hold.step();
    std::optional<Told> told;
    ASSERT_TRUE(pads.kitLoad().start(kit,
                                     [&](bool loaded, bool cancelled, const juce::String& error) {
                                         told = Told{loaded, cancelled, error};
                                     }));
    EXPECT_FALSE(pads.kitLoad().start(kit, {})) << "one load at a time";
    ASSERT_TRUE(hold.reached.wait(30000));

    // Half way through the samples: the message loop delivers other work, the pads are as they were.
    auto delivered = std::make_shared<int>(0);
    for (int i = 0; i < 25; ++i)
        juce::MessageManager::callAsync([delivered] { ++*delivered; });
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(*delivered, 25);
    EXPECT_FALSE(told.has_value());
    const auto progress = pads.kitLoad().backgroundTask().progress();
    EXPECT_GT(progress, 0.0f);
    EXPECT_LT(progress, 1.0f);
    EXPECT_EQ(pads.pad(0).sample.load(), oldSample);
    EXPECT_EQ(pads.pad(1).sample.load(), nullptr);
    // The kit's channel waits for the final step too; it may not run ahead of the samples.
    EXPECT_EQ(pads.getMidiChannel(), 0);
    EXPECT_EQ(changes, 0);

    hold.release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
    pads.kitLoad().backgroundTask().betweenSteps = nullptr;
    // The load counts as done, with no error, although two of its pads get no sample.
    EXPECT_TRUE(told->loaded);
    EXPECT_FALSE(told->cancelled);
    EXPECT_TRUE(told->error.isEmpty());
    EXPECT_EQ(changes, 1) << "the kit is applied in one step";
    EXPECT_EQ(pads.getMidiChannel(), 9);
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        const auto* sample = pads.pad(i).sample.load();
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->length, 48000 * 3);
        EXPECT_NEAR(sample->left[1000], 0.05f * (float) (i + 1), 1.0e-3f);
        EXPECT_EQ(pads.pad(i).path, paths[i]);
        EXPECT_FLOAT_EQ(pads.pad(i).gainDb, -6.0f);
    }
    EXPECT_EQ(pads.pad(12).sample.load()->left, pads.pad(2).sample.load()->left);
    EXPECT_EQ(pads.pad(13).sample.load(), nullptr);
    EXPECT_EQ(pads.pad(13).path, paths[13]) << "a missing sample keeps its path";
    EXPECT_EQ(pads.pad(14).sample.load(), nullptr);
    // Only the file that exists but holds no sound is refused. The missing one is not reported
    // here, so two empty pads give one refusal.
    const auto refusals = pads.takeRefusals();
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].contains(notSound.getFullPathName())) << refusals[0];
}

TEST(PadKitLoad, ACancelledLoadLeavesThePadsAsTheyWere)
{
    TempFolder temp;
    SamplePads pads;
    // Sample, name and channel are all set before the load, so that a kit applied in part would
    // show in the text compared below.
    ASSERT_TRUE(pads.loadSample(3, writeSampleFile(temp.file("snare.wav"), 0.2f, 4800)));
    pads.setPadName(3, "Snare");
    pads.setMidiChannel(5);
    const auto before = juce::JSON::toString(pads.toVar());
    juce::StringArray paths;
    for (int i = 0; i < 10; ++i)
        paths.add(
            writeSampleFile(temp.file("hit " + juce::String(i) + ".wav"), 0.3f, 48000).getFullPathName());
    const auto kit = writeKit(temp.file("Hits.tessarokit"), paths, 2);

    int changes = 0;
    PadChanges heard(pads, changes);
    TaskHold hold(4);
    pads.kitLoad().backgroundTask().betweenSteps = hold.step();
    std::optional<Told> told;
    ASSERT_TRUE(pads.kitLoad().start(kit,
                                     [&](bool loaded, bool cancelled, const juce::String& error) {
                                         told = Told{loaded, cancelled, error};
                                     }));
    // The cancel is sent while the task is held, so it is certain to be waiting when the task goes
    // on.
    ASSERT_TRUE(hold.reached.wait(30000));
    pads.kitLoad().cancel();
    hold.release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
    pads.kitLoad().backgroundTask().betweenSteps = nullptr;
    EXPECT_FALSE(told->loaded);
    EXPECT_TRUE(told->cancelled);
    // The hold is set at 4 and the count may reach 5 at most, so the ten samples cannot all have
    // been gone through.
    EXPECT_LT(hold.steps.load(), 6) << "the load stopped at its next sample";
    EXPECT_EQ(juce::JSON::toString(pads.toVar()), before);
    EXPECT_EQ(changes, 0);

    // The same kit loads in full afterwards.
    const auto again = load(pads, kit);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->loaded);
    // Channel 2 comes from the kit and replaces the 5 that the cancelled load had to leave.
    EXPECT_EQ(pads.getMidiChannel(), 2);
    EXPECT_NE(pads.pad(9).sample.load(), nullptr);
}

// Guards against a file that is no kit, or a pipe picked in the chooser, changing the pads or holding
// the load.
TEST(PadKitLoad, AFileThatIsNoKitSaysWhyAndChangesNothing)
{
    TempFolder temp;
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, writeSampleFile(temp.file("kick.wav"), 0.4f, 4800)));
    pads.setMidiChannel(7);
    const auto before = juce::JSON::toString(pads.toVar());
    const auto bad = temp.file("bad.tessarokit");
    // This is valid JSON but a list, not an object with pads, so the file has to be turned down
    // for its content and not for its syntax.
    bad.replaceWithText("[]");
    const auto pipe = temp.file("pipe.tessarokit");
    // Nothing ever writes to this pipe, so a load that simply opened it to read would wait and
    // never report.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    for (const auto& [file, said] : {std::pair{bad, juce::String("bad.tessarokit is not a sample pad kit.")},
                                     {pipe, pipe.getFullPathName() + " was not read: it is a pipe"}})
    {
        SCOPED_TRACE(file.getFileName().toStdString());
        const auto told = load(pads, file);
        ASSERT_TRUE(told.has_value());
        EXPECT_FALSE(told->loaded);
        EXPECT_FALSE(told->cancelled);
        // Only the start of the message is fixed, so more text may follow it.
        EXPECT_TRUE(told->error.startsWith(said)) << told->error;
        EXPECT_EQ(juce::JSON::toString(pads.toVar()), before);
    }
}
