/*
 * Takes folders of real files through listing, slot planning and import into SamplePads. A
 * TaskHold set as the task's betweenSteps stops the background work at a known point, where the
 * tests check that messages still flow and that no pad has changed. After the release they pump
 * messages until the callback has reported, and only then read the result. The same hold gives a
 * cancel a fixed moment to arrive, and keeps a kit load or an import running while the other one
 * is refused.
 */
#include <gtest/gtest.h>

#include "pads/PadFolderImport.h"
#include "pads/PadKitLoad.h"
#include "pads/SamplePads.h"
#include "support/MessagePump.h"
#include "support/PadChanges.h"
#include "support/TaskHold.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"
#include "support/SampleFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <tuple>

namespace
{
/** A pipe that a reader blocked on it is let go from when the test ends, so a test that opened it
    fails instead of hanging. */
struct Pipe
{
    // Makes a named pipe that only its owner may read and write. It has no writer, so a plain open
    // for reading would block until one comes.
    explicit Pipe(const juce::File& where) : file(where)
    {
        EXPECT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
    }
    ~Pipe()
    {
        // Opening for writing without blocking succeeds only if some reader has the pipe open or
        // waits to open it, and that lets a waiting reader go on. With no reader the open fails at
        // once and there is nothing to close.
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    const juce::File file;
};

/** The files' paths inside the folder, "|" between them, so a failure shows them. */
std::string names(const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray out;
    for (const auto& f : files)
        out.add(f.getRelativePathFrom(root));
    return out.joinIntoString("|").toStdString();
}

// What the import's callback reported. The tests keep it in an optional, because a cancelled
// import also reports, with 0 loaded, and must not look like one that has not reported yet.
struct Imported
{
    int loaded = -1;
    bool cancelled = false;
};

/** Delivers 25 messages: the window's thread is free while a task is held. */
bool messageLoopIsFree()
{
    // Shared with the posted messages, so that one delivered after this function has given up
    // still writes to live memory.
    auto delivered = std::make_shared<int>(0);
    for (int i = 0; i < 25; ++i)
        juce::MessageManager::callAsync([delivered] { ++*delivered; });
    return pumpPostedMessages() && *delivered == 25;
}
} // namespace

// A folder on a slow mount, or a pipe or device named like a sample, must not hold the window: the
// listing and the decoding run on the import's task and the pads change in one step at the end.
TEST(PadFolderImport, AFolderWithAPipeAndADeviceNamedAsSamplesImportsTheRealSamplesAndReturns)
{
    // Declared first and so destroyed last, after the pads and the pipe that use files in it.
    TempFolder temp;
    const auto kit = temp.file("Kit");
    // Each file has its own level, which later tells which file landed on which pad. The hat lies
    // one folder down, so only the deep list may name it.
    writeSampleFile(kit.getChildFile("a kick.wav"), 0.3f, 4800);
    writeSampleFile(kit.getChildFile("b snare.wav"), 0.6f, 9600);
    writeSampleFile(kit.getChildFile("deep/c hat.wav"), 0.1f, 2400);
    SamplePads pads;
    // After the pads, so a reader of their task held on the pipe is let go before the task is stopped.
    const Pipe pipe(kit.getChildFile("x.wav"));
    const auto device = kit.getChildFile("zero.wav");
    // This device never runs out of bytes, so reading it to its end would not finish.
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(device, false));
    // Pad 1 is taken before the import, so a plan that fills only free pads has to step over it.
    ASSERT_TRUE(pads.loadSample(1, writeSampleFile(temp.file("kept.wav"), 0.9f, 480)));
    const auto* kept = pads.pad(1).sample.load();
    auto& import = pads.folderImport();

    // Stops the listing before it can report, which gives the checks below a fixed moment at which
    // the task is busy.
    TaskHold listingHold(1);
    import.backgroundTask().betweenSteps = listingHold.step();
    std::optional<PadFolderImport::Listing> listing;
    ASSERT_TRUE(import.list({kit},
                            [&](const PadFolderImport::Listing& found, bool cancelled)
                            {
                                EXPECT_FALSE(cancelled);
                                listing = found;
                            }));
    EXPECT_FALSE(import.list({kit}, {})) << "one listing or import at a time";
    ASSERT_TRUE(listingHold.reached.wait(30000));
    EXPECT_TRUE(messageLoopIsFree());
    EXPECT_FALSE(listing.has_value());
    listingHold.release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return listing.has_value(); }, 60000));
    // The pipe and the device end in .wav as well, yet neither list may hold them.
    EXPECT_EQ(names(listing->flat, kit), "a kick.wav|b snare.wav");
    EXPECT_EQ(names(listing->deep, kit), "a kick.wav|b snare.wav|deep/c hat.wav");

    // The pipe and the device handed in as if they had become so after the listing are not opened either.
    auto files = listing->deep;
    files.add(pipe.file);
    files.add(device);
    // Five files from pad 0, without replacing: pad 1 is taken, so files 0 to 4 are planned for
    // pads 0, 2, 3, 4 and 5. The pipe and the device are files 3 and 4, which gives them pads 4
    // and 5.
    const auto slots = PadImport::planSlots(files.size(), 0, false, true,
                                            [&](int p) { return pads.pad(p).sample.load() != nullptr; });
    ASSERT_EQ(slots.size(), 5u);
    int changes = 0;
    PadChanges heard(pads, changes);
    TaskHold importHold(2);
    import.backgroundTask().betweenSteps = importHold.step();
    std::optional<Imported> told;
    ASSERT_TRUE(import.start(files, slots,
                             [&](int loaded, bool cancelled) {
                                 told = Imported{loaded, cancelled};
                             }));
    ASSERT_TRUE(importHold.reached.wait(30000));
    EXPECT_TRUE(messageLoopIsFree());
    EXPECT_FALSE(told.has_value());
    const auto progress = import.backgroundTask().progress();
    // The hold stops the import after it has begun and before its five files are done, so the
    // progress lies strictly between the two ends.
    EXPECT_GT(progress, 0.0f);
    EXPECT_LT(progress, 1.0f);
    // Pad 0 is the target of the first file and must still be empty: samples decoded so far wait
    // for the single step at the end.
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr);
    EXPECT_EQ(changes, 0);

    importHold.release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
    import.backgroundTask().betweenSteps = nullptr;
    // Three of the five planned files load. The two that are not opened lower the count, but they
    // neither cancel the import nor stop the others.
    EXPECT_EQ(told->loaded, 3);
    EXPECT_FALSE(told->cancelled);
    EXPECT_EQ(changes, 1) << "the samples are placed in one step";
    const std::tuple<int, float, const char*> placed[] = {
        {0, 0.3f, "a kick.wav"}, {2, 0.6f, "b snare.wav"}, {3, 0.1f, "deep/c hat.wav"}};
    for (const auto& [pad, level, name] : placed)
    {
        SCOPED_TRACE(pad);
        const auto* sample = pads.pad(pad).sample.load();
        ASSERT_NE(sample, nullptr);
        // One frame is enough to know the file, since the levels 0.3, 0.6 and 0.1 lie much further
        // apart than the tolerance.
        EXPECT_NEAR(sample->left[100], level, 1.0e-3f);
        EXPECT_EQ(pads.pad(pad).path, kit.getChildFile(name).getFullPathName());
    }
    // The same pointer as before the import, so the sample was neither replaced nor loaded again.
    EXPECT_EQ(pads.pad(1).sample.load(), kept);
    EXPECT_EQ(pads.pad(4).sample.load(), nullptr);
    EXPECT_EQ(pads.pad(5).sample.load(), nullptr);
}

TEST(PadFolderImport, ACancelLeavesThePadsAsTheyWere)
{
    TempFolder temp;
    const auto folder = temp.file("Hits");
    for (int i = 0; i < 8; ++i)
        writeSampleFile(folder.getChildFile("hit " + juce::String(i) + ".wav"), 0.2f, 48000);
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(3, writeSampleFile(temp.file("snare.wav"), 0.5f, 4800)));
    pads.setPadName(3, "Snare");
    // The pads' state as text. Comparing it after the cancel covers all that toVar writes, not
    // just the samples.
    const auto before = juce::JSON::toString(pads.toVar());
    auto& import = pads.folderImport();
    int changes = 0;
    PadChanges heard(pads, changes);

    // Cancelled while listing: nothing is listed.
    {
        TaskHold hold(1);
        import.backgroundTask().betweenSteps = hold.step();
        std::optional<PadFolderImport::Listing> listing;
        bool wasCancelled = false;
        ASSERT_TRUE(import.list({folder},
                                [&](const PadFolderImport::Listing& found, bool cancelled)
                                {
                                    listing = found;
                                    wasCancelled = cancelled;
                                }));
        // The order matters: wait until the task is held, cancel, then release. A cancel sent
        // without the hold could come after the listing had finished.
        ASSERT_TRUE(hold.reached.wait(30000));
        import.cancel();
        hold.release.signal();
        ASSERT_TRUE(pumpMessagesUntil([&] { return listing.has_value(); }, 60000));
        EXPECT_TRUE(wasCancelled);
        EXPECT_TRUE(listing->flat.isEmpty());
        EXPECT_TRUE(listing->deep.isEmpty());
    }

    // Cancelled while decoding: no pad changes.
    import.backgroundTask().betweenSteps = nullptr;
    const auto files = PadFolderImport::listFolders(pads, {folder}).flat;
    ASSERT_EQ(files.size(), 8);
    // Pads may be replaced here, so files 0 to 7 go to pads 0 to 7 whatever these hold, and no
    // check for taken pads is passed. File 3 is meant for the pad named Snare.
    const auto slots = PadImport::planSlots(files.size(), 0, true, true, nullptr);
    TaskHold hold(3);
    import.backgroundTask().betweenSteps = hold.step();
    std::optional<Imported> told;
    ASSERT_TRUE(import.start(files, slots,
                             [&](int loaded, bool cancelled) {
                                 told = Imported{loaded, cancelled};
                             }));
    ASSERT_TRUE(hold.reached.wait(30000));
    import.cancel();
    hold.release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
    import.backgroundTask().betweenSteps = nullptr;
    EXPECT_TRUE(told->cancelled);
    EXPECT_EQ(told->loaded, 0);
    // The hold is set at 3, so a count below 5 leaves room for one more step after the release,
    // far short of all eight files.
    EXPECT_LT(hold.steps.load(), 5) << "the import stopped at its next file";
    EXPECT_EQ(juce::JSON::toString(pads.toVar()), before);
    EXPECT_EQ(changes, 0);
    // Files that the cancel kept from loading must not turn up as refused ones.
    EXPECT_TRUE(pads.takeRefusals().isEmpty());

    // The same import runs in full afterwards.
    told.reset();
    // Uses the same files and slots, so a cancel that lingered in the import would show here. The
    // old result is cleared first, or the wait below would end at once on it.
    ASSERT_TRUE(import.start(files, slots,
                             [&](int loaded, bool cancelled) {
                                 told = Imported{loaded, cancelled};
                             }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
    EXPECT_EQ(told->loaded, 8);
    // The name Snare gives way to that of the file, which shows that the import reached the pad
    // the cancelled one had left alone.
    EXPECT_EQ(pads.pad(3).name, "hit 3");
    EXPECT_EQ(changes, 1);
}

TEST(PadFolderImport, AKitLoadAndAFolderImportNeverRunTogether)
{
    // Each places samples on pads chosen against the pads as they were: run together, the later one
    // would scatter its samples over what the other just placed.
    TempFolder temp;
    const auto folder = temp.file("Hits");
    for (int i = 0; i < 4; ++i)
        writeSampleFile(folder.getChildFile("hit " + juce::String(i) + ".wav"), 0.2f, 48000);
    const auto kitSample = writeSampleFile(temp.file("kick.wav"), 0.4f, 4800);
    const auto kit = temp.file("One.tessarokit");
    // The path goes through the JSON writer, which adds the quotes and escapes what needs it.
    ASSERT_TRUE(kit.replaceWithText("{\"midiChannel\": 0, \"pads\": [{\"path\": " +
                                    juce::JSON::toString(kitSample.getFullPathName()) + "}]}"));
    SamplePads pads;
    auto& import = pads.folderImport();
    auto& load = pads.kitLoad();
    const auto files = PadFolderImport::listFolders(pads, {folder}).flat;
    ASSERT_EQ(files.size(), 4);
    const auto slots = PadImport::planSlots(files.size(), 0, true, true, nullptr);

    {
        TaskHold hold(1);
        load.backgroundTask().betweenSteps = hold.step();
        bool loaded = false, told = false;
        ASSERT_TRUE(load.start(kit, [&](bool ok, bool, const juce::String&) { loaded = ok, told = true; }));
        ASSERT_TRUE(hold.reached.wait(30000));
        // Both calls must return false at once: the kit load is held, and it blocks a listing as
        // well as an import.
        EXPECT_FALSE(import.start(files, slots, {})) << "no import while a kit loads";
        EXPECT_FALSE(import.list({folder}, {})) << "no listing while a kit loads";
        hold.release.signal();
        ASSERT_TRUE(pumpMessagesUntil([&] { return told; }, 60000));
        // Taken away before the hold goes out of scope, so that no later load calls into it.
        load.backgroundTask().betweenSteps = nullptr;
        EXPECT_TRUE(loaded);
    }
    {
        TaskHold hold(1);
        import.backgroundTask().betweenSteps = hold.step();
        std::optional<Imported> told;
        ASSERT_TRUE(import.start(files, slots,
                                 [&](int n, bool cancelled) {
                                     told = Imported{n, cancelled};
                                 }));
        ASSERT_TRUE(hold.reached.wait(30000));
        // The same rule the other way round. The kit load of the block above has reported by now,
        // so only the held import can be the reason for the refusal.
        EXPECT_FALSE(load.start(kit, {})) << "no kit load while an import runs";
        hold.release.signal();
        ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
        import.backgroundTask().betweenSteps = nullptr;
        // All four files still load, so the refused kit load did not disturb the running import.
        EXPECT_EQ(told->loaded, 4);
    }
}
