/*
 * Tests the steps of a pad import one by one, called directly and without a background task:
 * collecting files from folders, planning a pad for each, wording the plan and applying it to
 * SamplePads. A plan pairs an index into the file list with a pad, so the order in which files are
 * collected decides where each one lands. The listing tests get by with one-letter files, as their
 * filter looks at the name alone; the last test writes real audio because its files are loaded.
 */
#include <gtest/gtest.h>

#include "pads/PadImport.h"
#include "pads/SamplePads.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
juce::File touch(const juce::File& file)
{
    // Some names lie in folders that do not exist yet, such as sub/snare.wav, and writing the file
    // needs its folder.
    file.getParentDirectory().createDirectory();
    file.replaceWithText("x");
    return file;
}

bool audioName(const juce::File& f)
{
    return f.hasFileExtension(".wav");
}

juce::StringArray names(const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray out;
    for (const auto& f : files)
        out.add(f.getRelativePathFrom(root));
    return out;
}
} // namespace

TEST(PadImport, FilesAreListedInNaturalOrderOnceWithoutHiddenOnes)
{
    TempFolder temp;
    const auto drums = temp.file("Drums");
    for (const char* name : {"kick 2.wav", "kick 10.wav", "Kick 1.wav", ".hidden.wav", ".cache/x.wav",
                             "notes.txt", "sub/snare.wav"})
        touch(drums.getChildFile(name));
    // Numbers inside names count as numbers, so 2 comes before 10, and the capital K does not set
    // its file apart.
    EXPECT_EQ(names(PadImport::collectFiles({drums}, false, audioName), drums),
              juce::StringArray({"Kick 1.wav", "kick 2.wav", "kick 10.wav"}));
    const auto deep = PadImport::collectFiles({drums.getChildFile("sub"), drums}, true, audioName);
    EXPECT_EQ(names(deep, drums),
              juce::StringArray({"sub/snare.wav", "Kick 1.wav", "kick 2.wav", "kick 10.wav"}))
        << "a folder and its parent list each file once, in the order of the first";

    // The only .wav files here are hidden or inside a hidden folder, so even a deep listing comes
    // back empty.
    const auto empty = temp.file("Empty");
    touch(empty.getChildFile(".hidden.wav"));
    touch(empty.getChildFile(".cache/a.wav"));
    touch(empty.getChildFile("readme.txt"));
    EXPECT_TRUE(PadImport::collectFiles({empty}, true, audioName).isEmpty());

    // Of the four paths only the existing folder is kept; a file, a relative path and a path to
    // nothing are dropped.
    EXPECT_EQ(
        PadImport::foldersIn({drums.getFullPathName(), drums.getChildFile("kick 2.wav").getFullPathName(),
                              "relative", temp.file("none").getFullPathName()}),
        juce::Array<juce::File>({drums}));
}

// Guards against a link back to its own folder filling the pads with the same files under other paths.
TEST(PadImport, FolderLinksAreNotWalkedAndALinkedFileCountsOnce)
{
    TempFolder temp;
    const auto kit = temp.file("Kit");
    touch(kit.getChildFile("a.wav"));
    touch(kit.getChildFile("sub/b.wav"));
    const auto outside = temp.file("Elsewhere");
    touch(outside.getChildFile("far.wav"));
    // A link to itself, one out of the tree, and two file links (to a file inside and one outside).
    ASSERT_TRUE(kit.createSymbolicLink(kit.getChildFile("again"), true));
    ASSERT_TRUE(outside.createSymbolicLink(kit.getChildFile("away"), true));
    ASSERT_TRUE(kit.getChildFile("a.wav").createSymbolicLink(kit.getChildFile("0 alias.wav"), true));
    ASSERT_TRUE(outside.getChildFile("far.wav").createSymbolicLink(kit.getChildFile("z far.wav"), true));

    // The folder links add nothing. "0 alias.wav" sorts first, but its target is listed as a.wav,
    // so the link is dropped. "z far.wav" stays, since its target is met in no other way.
    EXPECT_EQ(names(PadImport::collectFiles({kit}, true, audioName), kit),
              juce::StringArray({"a.wav", "sub/b.wav", "z far.wav"}));
    EXPECT_EQ(names(PadImport::collectFiles({kit, outside}, false, audioName), kit),
              juce::StringArray({"a.wav", "../Elsewhere/far.wav"}))
        << "a file met under its own name is listed under it, not under a link to it";
}

TEST(PadImport, PlansFillFreePadsOrReplaceWithinTheChosenBanks)
{
    const auto occupiedAt = [](std::initializer_list<int> pads)
    {
        // The set is copied into the returned function, which is called after the list of pads
        // passed in is gone.
        std::set<int> set(pads);
        return [set](int pad) { return set.count(pad) != 0; };
    };
    const auto padsOf = [](const std::vector<PadImport::Slot>& slots)
    {
        std::vector<int> pads;
        for (size_t i = 0; i < slots.size(); ++i)
        {
            // A plan must use the files in order and without gaps, so each planned list checks
            // this on the way.
            EXPECT_EQ(slots[i].file, (int) i);
            pads.push_back(slots[i].pad);
        }
        return pads;
    };
    // Pads 46 and 47 are the last two of bank C. The plan may not go on into the next bank, so
    // three of the five files get no slot.
    EXPECT_EQ(padsOf(PadImport::planSlots(5, 46, false, false, occupiedAt({}))), (std::vector<int>{46, 47}));
    EXPECT_EQ(padsOf(PadImport::planSlots(3, 0, true, true, occupiedAt({0, 1}))),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(padsOf(PadImport::planSlots(3, 0, false, true, occupiedAt({0, 1}))),
              (std::vector<int>{2, 3, 4}));
    // Starts at 64 and -1 lie outside the pads and give an empty plan instead of being moved
    // inside.
    EXPECT_TRUE(PadImport::planSlots(3, 64, true, true, occupiedAt({})).empty());
    EXPECT_TRUE(PadImport::planSlots(3, -1, true, true, occupiedAt({})).empty());
}

TEST(PadImport, TheSummarySaysWhatFitsPerBank)
{
    const auto none = [](int) { return false; };
    EXPECT_EQ(PadImport::summaryText(PadImport::planSlots(5, 46, false, false, none), 5, nullptr),
              "2 of 5 files fit: Bank C 2 pads.\n3 file(s) do not fit and are left out.");
    // Pad 17 is taken. From pad 12, 20 files fill 12 to 15 in bank A (4), 16 and 18 to 31 in bank
    // B (15), and 32 in bank C, which the text calls C1.
    const auto b2 = [](int pad) { return pad == 17; };
    EXPECT_EQ(PadImport::summaryText(PadImport::planSlots(20, 12, false, true, b2), 20, nullptr),
              "20 of 20 files fit: Bank A 4 pads, Bank B 15 pads, Bank C 1 pad (C1).");
    EXPECT_EQ(PadImport::summaryText({}, 0, nullptr), "0 of 0 files fit.");
    // The function passed in is applied to the phrases alone, so the numbers and the full stop
    // stay outside the brackets.
    EXPECT_EQ(PadImport::summaryText({}, 0, [](const juce::String& s) { return "<" + s + ">"; }),
              "0< of >0< files fit>.");
}

TEST(PadImport, TheImportLoadsEachPlannedFileAndCountsFailures)
{
    TempFolder temp;
    juce::AudioBuffer<float> audio(1, 480);
    audio.clear();
    juce::Array<juce::File> files;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
    {
        ASSERT_TRUE(writeWav(temp.file(name), audio, 48000.0));
        files.add(temp.file(name));
    }
    SamplePads pads;
    // Pad 1 is planned for the file that will be gone. Its key must still be there after the
    // failed load.
    pads.setPadKey(1, 'K');
    pads.setPadColour(1, 2);
    temp.file("b.wav").deleteFile(); // gone between opening the dialog and pressing Import
    auto slots = PadImport::planSlots(files.size(), 0, true, true, nullptr);
    slots.push_back({3, 7}); // a file index outside the list
    // Of four slots, files 0 and 2 load. File 1 no longer exists and index 3 is past the end of
    // the three files, so both are passed over and not counted.
    EXPECT_EQ(PadImport::applyImport(pads, files, slots), 2);
    EXPECT_EQ(pads.pad(0).name, "a");
    EXPECT_EQ(pads.pad(1).sample.load(), nullptr);
    EXPECT_EQ(pads.pad(2).name, "c");
    EXPECT_EQ(pads.pad(1).key, 'K');
}
