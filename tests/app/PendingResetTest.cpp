/*
 * Runs PendingReset on real files in a temporary home. A test writes settings, presets or
 * recordings, calls perform with a mask of chosen items or runRequested with a request file, then
 * checks what left its place, what the backup folder holds and what ResetLog.txt says. TempHome is
 * created before AppPaths::get, so that the paths are asked for while the temporary home is in
 * force. The request time is fixed, which makes the name of the backup folder predictable.
 */
#include "app/PendingReset.h"

#include "support/FileSizeLimit.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// 2024-01-31 12:00:00 in local time.
juce::int64 requestTime()
{
    // juce::Time counts months from zero, so 0 is January. The last argument selects local time,
    // which keeps the folder name "2024-01-31 12-00-00" the same in whichever time zone the tests
    // run.
    return juce::Time(2024, 0, 31, 12, 0, 0, 0, true).toMilliseconds();
}

// The kept lists in the settings test follow the order of these entries, because they are compared
// with the file's own order.
const char* const settingsXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioDeviceState" val="device"/>
  <VALUE name="clockPort" val="mtc:x"/>
  <VALUE name="keyCommands" val="keys"/>
  <VALUE name="recentFiles" val="a;b"/>
  <VALUE name="samplePads" val="kit"/>
  <VALUE name="stripWidth" val="120"/>
  <VALUE name="uiZoom" val="1.5"/>
</PROPERTIES>
)";

// Returns the names in file order. A missing or unparsable file makes parseXML return null and
// gives an empty list, which then fails the comparison with the expected keys.
juce::StringArray keysIn(const juce::File& settings)
{
    juce::StringArray keys;
    if (auto xml = juce::parseXML(settings))
        for (auto* child : xml->getChildIterator())
            keys.add(child->getStringAttribute("name"));
    return keys;
}

// Splits the log into lines without their line ends and drops blank ones, so the result can be
// compared line by line. A missing log reads as empty text and gives an empty list.
juce::StringArray logOf(const juce::File& backup)
{
    juce::StringArray lines;
    lines.addLines(backup.getChildFile("ResetLog.txt").loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST(PendingReset, SettingsKeysLeaveTheFileAndStayInTheBackupCopy)
{
    struct Case
    {
        int mask;
        std::vector<const char*> kept;
    };
    // A key can belong to more than one item: recentFiles goes with settings and also with scenes,
    // samplePads with settings and also with samplePadKits. The third case combines two bits, so
    // both keyCommands and recentFiles leave and five of the seven keys stay.
    const Case cases[] = {
        {PendingReset::hardware, {"keyCommands", "recentFiles", "samplePads", "stripWidth", "uiZoom"}},
        {PendingReset::settings, {"audioDeviceState", "clockPort", "keyCommands"}},
        {PendingReset::keyCommands | PendingReset::scenes,
         {"audioDeviceState", "clockPort", "samplePads", "stripWidth", "uiZoom"}},
        {PendingReset::samplePadKits,
         {"audioDeviceState", "clockPort", "keyCommands", "recentFiles", "stripWidth", "uiZoom"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        // A new home for each case, so the keys and the backup folder of one reset cannot reach
        // the next, which uses the same request time.
        TempHome home;
        const auto paths = AppPaths::get();
        writeFile(paths.settingsFile, settingsXml);
        const auto outcome = PendingReset::perform(paths, c.mask, requestTime());
        ASSERT_TRUE(outcome.backup.isDirectory());
        EXPECT_EQ(outcome.failedItems, 0);
        // The comparison covers order as well as content: the keys that stay must keep their
        // sequence.
        EXPECT_EQ(keysIn(paths.settingsFile), juce::StringArray(c.kept.data(), (int) c.kept.size()));
        // The backup holds the complete original text, including the removed keys, so the copy has
        // to be taken before the settings file is rewritten.
        EXPECT_EQ(outcome.backup.getChildFile(paths.settingsFile.getFileName()).loadFileAsString(),
                  settingsXml);
        // Equality, not containment: a reset that touches nothing but settings keys logs exactly
        // one line, and it says "copied" because the settings file itself stays in place.
        EXPECT_EQ(logOf(outcome.backup), juce::StringArray("copied " + paths.settingsFile.getFullPathName()));
    }
}

TEST(PendingReset, ChosenItemsMoveIntoADatedBackupWithALog)
{
    TempHome home;
    const auto paths = AppPaths::get();
    const auto music = paths.editionMusicFolder;
    writeFile(music.getChildFile("My Project.tessaro"), "p1");
    writeFile(music.getChildFile("Show.vellnomi"), "p2");
    writeFile(music.getChildFile("Sub/Deep.tessaro"), "stays");
    writeFile(music.getChildFile("Presets/Vocal.plist"), "v");
    writeFile(music.getChildFile("Recording/take.wav"), "w");
    writeFile(paths.editionDataFolder.getChildFile("SceneTemplates/t.plist"), "t");
    writeFile(paths.editionDataFolder.getChildFile("ChannelPresets/c.plist"), "c");
    writeFile(paths.editionDataFolder.getChildFile("defaults_installed"), "1");
    writeFile(paths.productDataFolder.getChildFile("KnownPlugins.xml"), "<k/>");

    const auto outcome = PendingReset::perform(
        paths, PendingReset::scenes | PendingReset::presets | PendingReset::pluginScanner, requestTime());
    const auto backup = outcome.backup;
    // The backup lies beside the music folder, not in it, and the time is written with hyphens
    // instead of colons.
    EXPECT_EQ(backup, music.getSiblingFile("Tessaro Reset 2024-01-31 12-00-00"));
    EXPECT_EQ(outcome.failedItems, 0);

    // Project files directly in the music folder are taken with either extension, while the one in
    // Sub stays where it is.
    EXPECT_EQ(backup.getChildFile("Music/My Project.tessaro").loadFileAsString(), "p1");
    EXPECT_EQ(backup.getChildFile("Music/Show.vellnomi").loadFileAsString(), "p2");
    EXPECT_EQ(music.getChildFile("Sub/Deep.tessaro").loadFileAsString(), "stays") << "subfolders stay";
    EXPECT_EQ(backup.getChildFile("Music/Presets/Vocal.plist").loadFileAsString(), "v");
    // Presets come from two places, so the backup keeps them apart: those of the music folder go
    // under Music, those of the data folder under App.
    EXPECT_EQ(backup.getChildFile("App/ChannelPresets/c.plist").loadFileAsString(), "c");
    EXPECT_EQ(backup.getChildFile("SceneTemplates/t.plist").loadFileAsString(), "t");
    EXPECT_EQ(backup.getChildFile("KnownPlugins.xml").loadFileAsString(), "<k/>");
    EXPECT_TRUE(music.getChildFile("Recording/take.wav").existsAsFile()) << "recordings were not chosen";
    EXPECT_FALSE(paths.editionDataFolder.getChildFile("defaults_installed").exists())
        << "the defaults come back in this very start";

    const auto log = logOf(backup);
    // "moved" is followed by two spaces, which lines the paths up with those after "copied" and
    // "FAILED".
    EXPECT_TRUE(log.contains("moved  " + music.getChildFile("Presets").getFullPathName()));
    EXPECT_TRUE(
        log.contains("moved  " + paths.productDataFolder.getChildFile("KnownPlugins.xml").getFullPathName()));
    EXPECT_FALSE(log.joinIntoString("\n").contains("InstrumentPresets")) << "absent things give no line";
    // Read raw here, since logOf splits the text and would lose the line ends.
    EXPECT_TRUE(backup.getChildFile("ResetLog.txt").loadFileAsString().contains("\r\n"));

    // A second reset in the same second gets its own folder.
    writeFile(music.getChildFile("Recording/take2.wav"), "w2");
    // The same request time would give the same folder name again. The first backup exists by now,
    // so the new one gets the suffix " 2" and the two are not mixed.
    const auto second = PendingReset::perform(paths, PendingReset::recordings, requestTime());
    EXPECT_EQ(second.backup, music.getSiblingFile("Tessaro Reset 2024-01-31 12-00-00 2"));
    EXPECT_TRUE(second.backup.getChildFile("Music/Recording/take2.wav").existsAsFile());
    EXPECT_FALSE(second.backup.getChildFile(paths.settingsFile.getFileName()).exists())
        << "recordings alone leave the settings file alone";
}

TEST(PendingReset, MasksThatAskForNothingMakeNoFolder)
{
    TempHome home;
    // Neither an empty mask nor the values 256 and 512 select an item. The outcome then carries a
    // default juce::File, which a caller can tell from a real backup.
    for (int mask : {0, 256, 512})
        EXPECT_EQ(PendingReset::perform(AppPaths::get(), mask, requestTime()).backup, juce::File()) << mask;
    EXPECT_EQ(home.file("Music").getNumberOfChildFiles(juce::File::findDirectories), 0);
}

TEST(PendingReset, TheRequestFileIsConsumedOnce)
{
    // The text is a decimal mask, and 128 moves the Recording folder. White space around the
    // number is ignored; text without a number resets nothing, yet the request file is removed all
    // the same.
    const std::pair<const char*, bool> cases[] = {
        {"128", true}, {"  128\n", true}, {"abc", false}, {"", false}};
    for (const auto& [text, resets] : cases)
    {
        SCOPED_TRACE(text);
        TempHome home;
        const auto paths = AppPaths::get();
        writeFile(paths.editionDataFolder.getChildFile(PendingReset::requestFileName), text);
        writeFile(paths.editionMusicFolder.getChildFile("Recording/take.wav"), "w");
        PendingReset::runRequested(paths);
        EXPECT_FALSE(paths.editionDataFolder.getChildFile(PendingReset::requestFileName).exists());
        EXPECT_EQ(!paths.editionMusicFolder.getChildFile("Recording").exists(), resets);
    }
}

// The preset sources live on another file system than the music folder, so they are copied, and the
// copy fails half-way (a file-size limit, as a full disk would). Nothing is lost, the failure is
// logged and the item stays requested for the next start. Run in a child process, so the limit binds
// nothing else.
TEST(PendingReset, AFailedMoveIsLoggedKeepsTheSourceAndIsRequestedAgain)
{
    // Within one file system a move can be a plain rename that writes no file data, so the size
    // limit would never be reached. Differing device numbers show that a real copy is needed.
    struct stat tmpInfo, shmInfo;
    if (::stat("/dev/shm", &shmInfo) != 0 ||
        ::stat(juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toRawUTF8(),
               &tmpInfo) != 0 ||
        shmInfo.st_dev == tmpInfo.st_dev)
        GTEST_SKIP() << "needs a second file system at /dev/shm";

    TempHome home;
    const juce::File config("/dev/shm/tessaro-test-" + juce::Uuid().toString());
    // Deletes the folder on every way out of the test, including the early return of a failed
    // ASSERT. It holds a reference, so config must be declared before it.
    struct Remove
    {
        const juce::File& folder;
        ~Remove() { folder.deleteRecursively(); }
    } remove{config};
    // Has to be set before AppPaths::get, so that the data folder is placed under /dev/shm while
    // the music folder stays in the temporary home.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8());
    const auto paths = AppPaths::get();
    // 12 characters times 10000 make 120000 bytes, far above the limit of 4096, so the copy breaks
    // off part-way.
    const auto big = juce::String::repeatedString("preset data ", 10000);
    writeFile(paths.editionDataFolder.getChildFile("ChannelPresets/Big.plist"), big);
    writeFile(paths.editionMusicFolder.getChildFile("Presets/Vocal.plist"), "v");
    writeFile(paths.editionDataFolder.getChildFile(PendingReset::requestFileName), "16");

    // The child's memory is its own, so nothing it computes comes back here. All checks below
    // therefore look at the files it left.
    inChildWithFileSizeLimit(4096,
                             [&]
                             {
                                 PendingReset::runRequested(paths);
                                 return true;
                             });

    const auto source = paths.editionDataFolder.getChildFile("ChannelPresets");
    EXPECT_EQ(source.getChildFile("Big.plist").loadFileAsString(), big) << "the source is whole";
    EXPECT_EQ(paths.editionDataFolder.getChildFile(PendingReset::requestFileName).loadFileAsString(), "16")
        << "asked for again";
    const auto backups = paths.editionMusicFolder.getParentDirectory().findChildFiles(
        juce::File::findDirectories, false, "Tessaro Reset *");
    // Must stop the test on failure, as the next line takes the first element.
    ASSERT_EQ(backups.size(), 1);
    const auto log = logOf(backups[0]);
    EXPECT_TRUE(log.contains("FAILED " + source.getFullPathName())) << log.joinIntoString("\n");
    // The small preset shares the backup's file system and still moves: one failed item does not
    // hold back the others.
    EXPECT_TRUE(log.contains("moved  " + paths.editionMusicFolder.getChildFile("Presets").getFullPathName()));
}
