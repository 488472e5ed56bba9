#include <gtest/gtest.h>

#include "engine/RetroPlayer.h"
#include "player/Library.h"
#include "player/PlayerModel.h"
#include "player/PlayerWork.h"
#include "player/TakeConversion.h"
#include "player/Waveform.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/TestAudio.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>

namespace
{
constexpr double rate = 48000.0;

bool writeTone(const juce::File& file, double seconds)
{
    file.getParentDirectory().createDirectory();
    return writeWav(file, sineAfterSilence((int) (seconds * rate), rate, 500.0, 0), rate);
}

/** A player model on an empty Player folder of a temporary home, with no window: the work is driven
    through the model alone, as the key commands and the sidebar do with the Media window closed. */
struct WorkRig
{
    WorkRig()
    {
        folder = home.music().getChildFile("Player");
        folder.createDirectory();
        model.open(folder);
        model.work().addListener(&heard);
    }
    ~WorkRig() { model.work().removeListener(&heard); }

    PlayerLib::Library stored() const
    {
        PlayerLib::Library library;
        library.load(folder);
        return library;
    }

    struct Heard : PlayerLib::PlayerWork::Listener
    {
        void importStep(const juce::String& file, bool ok) override
        {
            steps.add(file + (ok ? "" : " failed"));
        }
        void importFinished(int count, int failed, bool copied) override
        {
            finished = {count, failed};
            finishedCopied = copied;
            ++finishes;
        }
        void tagsRead(const juce::String& key, bool readable, int) override
        {
            if (readable)
                read.add(key);
        }
        void conversionDone(const std::vector<juce::File>& converted, bool allConverted) override
        {
            made = converted;
            allMade = allConverted;
            ++conversions;
        }
        juce::StringArray steps, read;
        std::vector<juce::File> made;
        bool allMade = false;
        int conversions = 0;
        std::pair<int, int> finished{-1, -1};
        bool finishedCopied = false;
        int finishes = 0;
    };

    TempHome home;
    ScopedEnvironment data{"XDG_DATA_HOME", home.file(".local/share").getFullPathName().toRawUTF8()};
    juce::File folder;
    RetroPlayer player;
    PlayerLib::PlayerModel model{&player};
    Heard heard;
};
} // namespace

TEST(PlayerWork, ACopyImportWithNoWindowEndsInTheRecordInTheOrderFoundWithItsPlaylist)
{
    WorkRig r;
    const auto outside = r.home.file("Elsewhere");
    for (const char* name : {"B.wav", "A.wav"})
        ASSERT_TRUE(writeTone(outside.getChildFile(name), 0.3));
    ASSERT_TRUE(writeTone(r.folder.getChildFile("Older.wav"), 0.3));
    r.model.open(r.folder);
    auto& work = r.model.work();
    const std::vector<PlayerLib::PlayerWork::ImportTask> tasks = {
        {outside.getChildFile("B.wav").getFullPathName(), "Set"},
        {outside.getChildFile("A.wav").getFullPathName(), "Set"},
        {outside.getChildFile("Missing.wav").getFullPathName(), "Set"},
        {outside.getChildFile("B.wav").getFullPathName(), ""}, // the same file twice is copied once
    };
    ASSERT_TRUE(work.startImport(tasks, true));
    EXPECT_TRUE(work.isImporting());
    EXPECT_EQ(work.importTotalCount(), 4);
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.heard.finishes == 1; }, 20000));
    EXPECT_FALSE(work.isImporting());
    EXPECT_EQ(r.heard.finished, std::make_pair(3, 1));
    EXPECT_TRUE(r.heard.finishedCopied);
    EXPECT_EQ(r.heard.steps.size(), 4);
    EXPECT_TRUE(r.folder.getChildFile("B.wav").existsAsFile());
    EXPECT_TRUE(r.folder.getChildFile("A.wav").existsAsFile());
    EXPECT_FALSE(r.folder.getChildFile("B(2).wav").exists()) << "copied once";

    for (const auto& library : {r.model.library(), r.stored()})
    {
        EXPECT_EQ(library.order, juce::StringArray({"B.wav", "A.wav", "Older.wav"}));
        const auto* set = PlayerLib::findPlaylist(library, "Set");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->items, juce::StringArray({"B.wav", "A.wav"}));
    }
    // The tags are read once the copies are in: the lengths are known without a window.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return r.heard.read.contains("A.wav") && r.heard.read.contains("B.wav"); }, 20000));
    EXPECT_NEAR(r.model.library().songs.at("A.wav").seconds, 0.3, 0.01);
}

TEST(PlayerWork, SongsUsedWhereTheyAreAreEnteredAtOnceAndTheCancelledCopyKeepsWhatItMade)
{
    WorkRig r;
    const auto outside = r.home.file("Elsewhere/Live.wav");
    ASSERT_TRUE(writeTone(outside, 0.2));
    auto& work = r.model.work();
    ASSERT_TRUE(work.startImport({{outside.getFullPathName(), ""}}, false));
    EXPECT_EQ(r.heard.finished, std::make_pair(1, 0)) << "no thread: told at once";
    EXPECT_FALSE(r.heard.finishedCopied);
    const auto key = r.model.keyFor(outside.getFullPathName());
    EXPECT_TRUE(r.stored().order.contains(key));
    EXPECT_FALSE(r.folder.getChildFile("Live.wav").exists());

    // Cancelled before its first copy was reported: the job stops, nothing half made stays behind.
    ASSERT_TRUE(work.startImport({{outside.getFullPathName(), ""}}, true));
    work.cancelImport();
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.heard.finishes == 2; }, 20000));
    EXPECT_FALSE(work.isImporting());
    EXPECT_TRUE(r.folder.findChildFiles(juce::File::findFiles, false, ".*.part").isEmpty());
}

TEST(PlayerWork, TagsAreNotReadWhileACopyImportOrATakeIsUnderWay)
{
    // Guards against files read half copied or half recorded keeping a length of 0:00 for good.
    WorkRig r;
    ASSERT_TRUE(writeTone(r.folder.getChildFile("Late.wav"), 0.5));
    ASSERT_TRUE(writeTone(r.home.file("Elsewhere/New.wav"), 0.2));
    auto& work = r.model.work();
    work.setTakeRunning(true);
    r.model.open(r.folder);
    work.readTags();
    EXPECT_FALSE(work.isTagQueued("Late.wav")) << "take running";
    EXPECT_FALSE(work.startImport({{r.home.file("Elsewhere/New.wav").getFullPathName(), ""}}, true))
        << "no import while a take runs";
    work.setTakeRunning(false);

    ASSERT_TRUE(work.startImport({{r.home.file("Elsewhere/New.wav").getFullPathName(), ""}}, true));
    // The copy's report reaches the message thread only while messages are delivered: it is pending.
    work.readTags();
    EXPECT_FALSE(work.isTagQueued("Late.wav")) << "import pending";
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.heard.finishes == 1; }, 20000));
    EXPECT_TRUE(work.isTagQueued("Late.wav")) << "the end of the import reads them";
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.heard.read.contains("Late.wav"); }, 20000));
    EXPECT_NEAR(r.model.library().songs.at("Late.wav").seconds, 0.5, 0.01);
}

TEST(PlayerWork, ARecordingIsEnteredAndMeasuredWithNoWindow)
{
    WorkRig r;
    const auto take = r.folder.getChildFile("Take 2026-01-02 10.00.00.wav");
    ASSERT_TRUE(writeTone(take, 0.4));
    auto& work = r.model.work();
    EXPECT_FALSE(work.addRecording(r.folder.getChildFile("Not there.wav")));
    ASSERT_TRUE(work.addRecording(take));
    EXPECT_EQ(r.stored().order[0], take.getFileName());
    // Its length, its waveform and its loudness come in the background.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return r.heard.read.contains(take.getFileName()) &&
                   PlayerLib::waveCacheFile(r.folder, take).withFileExtension("vllu").existsAsFile();
        },
        20000));
    double loudness = 0.0, peak = 0.0;
    ASSERT_TRUE(work.songLoudness(take.getFullPathName(), loudness, peak));
    // A 500 Hz sine of 0.5 on the left and 0.25 on the right: its peak at -6 dB, its loudness the
    // channels' summed power (0.125 + 0.03125) at -0.691 + 10 log10(0.15625) = -8.75 LUFS.
    EXPECT_NEAR(peak, -6.02, 0.2);
    EXPECT_NEAR(loudness, -8.75, 0.5);
}

TEST(PlayerWork, AConvertedTakeReplacesItsWavInTheLibraryAndLeavesNoPlaylistHoldingTheWav)
{
    WorkRig r;
    const auto take = r.folder.getChildFile("Take 2026-01-02 11.00.00.wav");
    ASSERT_TRUE(writeTone(take, 0.3));
    auto& work = r.model.work();
    ASSERT_TRUE(work.addRecording(take));
    // The take was put into playlists before its conversion came back, the window closed meanwhile.
    auto& library = r.model.library();
    library.playlists.push_back({"Live", {}});
    ASSERT_EQ(r.model.addToPlaylist("Karaoke", {take.getFullPathName()}, "Add to Playlist"), 1);
    ASSERT_EQ(r.model.addToPlaylist("Live", {take.getFullPathName()}, "Add to Playlist"), 1);

    work.convertTakes({take}, PlayerLib::takeAiff, 256);
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.heard.conversions == 1; }, 20000));
    ASSERT_TRUE(r.heard.allMade);
    ASSERT_EQ(r.heard.made.size(), 1u);
    const auto aiff = r.heard.made[0];
    EXPECT_FALSE(take.existsAsFile());

    // What the record holds in memory and what Library.json keeps: the AIFF in the WAV's place, and
    // no playlist left naming a file that is gone (the lyrics engine would be handed it for Karaoke).
    const auto stored = r.stored();
    for (const PlayerLib::Library* record : {&std::as_const(library), &stored})
    {
        EXPECT_EQ(record->songs.count(take.getFileName()), 0u);
        EXPECT_EQ(record->songs.count(aiff.getFileName()), 1u);
        EXPECT_FALSE(record->order.contains(take.getFileName()));
        EXPECT_EQ(record->order[0], aiff.getFileName());
        ASSERT_EQ(record->playlists.size(), 2u);
        for (const auto& playlist : record->playlists)
            EXPECT_FALSE(playlist.items.contains(take.getFileName())) << playlist.name;
    }
}

TEST(PlayerWork, AutoGainLevelsTheSongTheModelLoadsWithNoWindow)
{
    WorkRig r;
    ASSERT_TRUE(writeTone(r.folder.getChildFile("Quiet.wav"), 0.3));
    ASSERT_TRUE(writeTone(r.folder.getChildFile("Other.wav"), 0.3));
    r.model.open(r.folder);
    const auto quiet = r.folder.getChildFile("Quiet.wav");
    ASSERT_TRUE(PlayerLib::writeLoudness(r.folder, quiet, -20.0, -3.0).wasOk());
    r.model.library().autoGain = true;
    r.model.library().autoTarget = -14.0;
    ASSERT_TRUE(r.model.loadSong(quiet.getFullPathName(), false));
    // +6 dB wanted; the peak holds it at -1 dB.
    EXPECT_NEAR(juce::Decibels::gainToDecibels(r.player.secondGain().load()), 2.0, 1e-3);

    // A song with no loudness known plays at unity.
    ASSERT_TRUE(r.model.loadSong(r.folder.getChildFile("Other.wav").getFullPathName(), false));
    EXPECT_EQ(r.player.secondGain().load(), 1.0f);
}

// Guards against one Player folder for the whole process: the waveform and loudness files of a song of
// one session's library were written into, and looked for in, the folder another session opened last.
TEST(PlayerWork, EachModelKeepsTheWaveformsOfItsSongsInItsOwnPlayerFolder)
{
    TempHome home;
    const auto firstFolder = home.music().getChildFile("First");
    const auto secondFolder = home.music().getChildFile("Second");
    for (const auto& folder : {firstFolder, secondFolder})
        ASSERT_TRUE(folder.createDirectory().wasOk());
    PlayerLib::PlayerModel first, second;
    first.open(firstFolder);
    second.open(secondFolder);
    const auto song = firstFolder.getChildFile("Tone.wav");
    ASSERT_TRUE(writeTone(song, 0.3));

    first.work().requestWave(song, true);
    const auto loudnessFile = PlayerLib::waveCacheFile(firstFolder, song).withFileExtension("vllu");
    ASSERT_TRUE(pumpMessagesUntil([&] { return loudnessFile.existsAsFile(); }, 20000));
    EXPECT_TRUE(loudnessFile.isAChildOf(firstFolder.getChildFile(".waveforms")));
    EXPECT_FALSE(secondFolder.getChildFile(".waveforms").exists()) << "the other session's folder";
    double loudness = 0.0, peak = 0.0;
    EXPECT_TRUE(PlayerLib::readLoudness(first.folder(), song, loudness, peak)) << "found where it was made";
}
