/*
 * Checks how media files are recognised, opened, read for tags and gathered from dropped paths,
 * and how a gain and a time text are worked out. The file-based tests write their input into a
 * TempFolder of their own, so none depends on what another left behind. Where sound is opened, a
 * test registers formats on its own AudioFormatManager and passes that to both openReader and
 * readTags, so the two must agree about the same file. The last tests need no files: they run
 * tables of inputs and expected results.
 */
#include <gtest/gtest.h>

#include "engine/BoundedFlacFormat.h"
#include "player/MediaFiles.h"
#include "support/FfmpegMedia.h"
#include "support/HostileSoundFiles.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
// Makes a file whose content is not media, so a test that uses it learns what the name and path
// alone decide.
juce::File touch(const juce::File& file, const juce::String& text = "x")
{
    // The folder comes first because writing the text does not create missing parents;
    // "sub/c.flac" below relies on this.
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text);
    return file;
}
} // namespace

struct MadeMedia
{
    // The extension picks the format under test, and the whole name also becomes the suffix of the
    // test's name.
    const char* name;
    bool video;
};

// Holds no state: the body makes a new folder and file for each parameter, so one format's failure
// cannot affect the next.
class MediaFilesFromFfmpeg : public ::testing::TestWithParam<MadeMedia>
{
};

TEST_P(MediaFilesFromFfmpeg, AreRecognisedOpenedAndTheirTagsRead)
{
    TempFolder temp;
    const auto file = temp.file(GetParam().name);
    ASSERT_TRUE(makeTaggedMedia(file, "Night Drive", "The Testers", "Signals", "Ambient")) << GetParam().name;

    EXPECT_TRUE(PlayerLib::isMediaFile(file.getFullPathName()));
    EXPECT_EQ(PlayerLib::isVideoFile(file), GetParam().video);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto reader = PlayerLib::openReader(formats, file);
    ASSERT_NE(reader, nullptr);
    EXPECT_GT(reader->sampleRate, 0.0);
    juce::AudioBuffer<float> sound(2, 4096);
    // Starts half a second in, well inside the two-second tone, so an encoder's delay at the start
    // cannot pass for silence. The cast applies before the division: 44100.0 becomes 44100, then
    // 22050.
    reader->read(&sound, 0, 4096, (juce::int64) reader->sampleRate / 2, true, true);
    // The bound only tells sound from silence, since a lossy format does not give back exact
    // sample values.
    EXPECT_GT(sound.getMagnitude(0, 0, 4096), 0.1f) << "the tone is heard";

    const auto tags = PlayerLib::readTags(formats, file);
    EXPECT_EQ(tags.title, "Night Drive");
    EXPECT_EQ(tags.artist, "The Testers");
    EXPECT_EQ(tags.album, "Signals");
    EXPECT_EQ(tags.genre, "Ambient");
    // The margin allows for formats that pad the sound to whole frames.
    EXPECT_NEAR(tags.seconds, 2.0, 0.1);
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "song.mp3" has
// to become "song_mp3".
INSTANTIATE_TEST_SUITE_P(Formats, MediaFilesFromFfmpeg,
                         ::testing::Values(MadeMedia{"song.mp3", false}, MadeMedia{"song.flac", false},
                                           MadeMedia{"song.ogg", false}, MadeMedia{"song.m4a", false},
                                           MadeMedia{"song.wav", false}, MadeMedia{"clip.mp4", true}),
                         [](const auto& info)
                         { return juce::String(info.param.name).replaceCharacter('.', '_').toStdString(); });

TEST(MediaFiles, ASongWithoutATitleTagIsNamedAfterItsFile)
{
    TempFolder temp;
    const auto file = temp.file("My Song.v2.flac");
    ASSERT_TRUE(makeTaggedMedia(file, {}));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Just the last extension is cut off: the dot in "My Song.v2" belongs to the name.
    EXPECT_EQ(PlayerLib::readTags(formats, file).title, "My Song.v2");
}

TEST(MediaFiles, AnUnreadableFileHasNoReaderNoTextsAndNoLength)
{
    TempFolder temp;
    // The extension promises audio, so it is the content that makes opening fail.
    const auto fake = touch(temp.file("broken.m4a"), "not a song");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    EXPECT_EQ(PlayerLib::openReader(formats, fake), nullptr);
    const auto tags = PlayerLib::readTags(formats, fake);
    // The fallback to the file's name does not need a reader, so even this file has something to
    // show in a list.
    EXPECT_EQ(tags.title, "broken");
    EXPECT_EQ(tags.artist, "");
    EXPECT_EQ(tags.seconds, 0.0);
}

TEST(MediaFiles, AFileClaimingMoreThanItHoldsIsHeldToItOrRefused)
{
    // Guards against an imported song's header sizing the waveform and lyrics readers: a rate of a
    // million hertz, a data length of 4 GiB in 244 bytes, a `smpl` chunk the framework allocates whole.
    TempFolder temp;
    const auto fast = temp.file("fast.wav");
    ASSERT_TRUE(HostileSoundFiles::save(fast, HostileSoundFiles::wavClaimingEndlessData(1000000)));
    const auto smpl = temp.file("smpl.wav");
    ASSERT_TRUE(HostileSoundFiles::save(smpl, HostileSoundFiles::wavWithHugeSmpl()));
    const auto endless = temp.file("endless.wav");
    ASSERT_TRUE(HostileSoundFiles::save(endless, HostileSoundFiles::wavClaimingEndlessData(48000)));
    const auto flac = temp.file("endless.flac");
    // 2^36 - 1 is the largest count that fits FLAC's 36-bit total-samples field. The cast widens
    // the 1 before the shift, which would overflow an int.
    ASSERT_TRUE(HostileSoundFiles::flacClaiming(flac, noise(2, 300), 48000, ((juce::uint64) 1 << 36) - 1));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // These two are refused outright, and readTags must then report no length instead of the one
    // the header claims.
    for (const auto& file : {fast, smpl})
    {
        EXPECT_EQ(PlayerLib::openReader(formats, file), nullptr) << file.getFileName();
        EXPECT_EQ(PlayerLib::readTags(formats, file).seconds, 0.0) << file.getFileName();
    }
    // These two still open, with the length cut down to what the file's size can bear.
    for (const auto& file : {endless, flac})
    {
        auto reader = PlayerLib::openReader(formats, file);
        ASSERT_NE(reader, nullptr) << file.getFileName();
        EXPECT_GT(reader->lengthInSamples, 0);
        // At most 1024 frames per byte, a loose bound that leaves room for strong compression: a
        // file of 1000 bytes may report up to 1,024,000 frames.
        EXPECT_LE(reader->lengthInSamples, file.getSize() * 1024) << file.getFileName();
    }
    // Uncompressed sound gets a tighter bound of two bytes a frame, so 244 bytes allow at most 122
    // frames.
    EXPECT_LE(PlayerLib::openReader(formats, endless)->lengthInSamples, endless.getSize() / 2);
}

TEST(MediaFiles, AFlacFileThatSentTheSeekIntoAnEndlessLoopIsReadToItsEnd)
{
    // Guards against the 212-byte file on which libFLAC's seek never returned: the waveform and lyrics
    // readers, reading it block after block as the program's formats open it, hung at the second block.
    TempFolder temp;
    const auto file = temp.file("endless-seek.flac");
    ASSERT_TRUE(HostileSoundFiles::fromSampleCorpus(file, "endless-seek-flac"));
    juce::AudioFormatManager formats;
    BoundedFlacFormat::registerBasicFormats(formats);
    auto reader = PlayerLib::openReader(formats, file);
    ASSERT_NE(reader, nullptr);
    EXPECT_LE(reader->lengthInSamples, file.getSize() * 1024);
    juce::AudioBuffer<float> block(2, 65536);
    // With the length of 0 expected below, the body does not run. If the reader did report frames,
    // every block would have to read without error and be silent.
    for (juce::int64 at = 0; at < reader->lengthInSamples; at += 65536)
    {
        EXPECT_TRUE(reader->read(&block, 0, 65536, at, true, true)) << at;
        EXPECT_EQ(block.getMagnitude(0, 65536), 0.0f) << at;
    }
    EXPECT_EQ(reader->lengthInSamples, 0) << "it holds no frame";
}

TEST(MediaFiles, MediaFilesAreToldByExtensionWhateverItsLetterCase)
{
    TempFolder temp;
    const auto song = touch(temp.file("Song.MP3"));
    const auto clip = touch(temp.file("clip.M4V"));
    // A leading dot rules a file out although its extension fits.
    const auto hidden = touch(temp.file(".hidden.mp3"));
    const auto text = touch(temp.file("notes.txt"));
    const auto backslash = touch(temp.file("a\\b.wav"));
    // A folder with a song's name, to show that the path must lead to a file and not merely end in
    // the right extension.
    temp.file("x.mp3").createDirectory();

    EXPECT_TRUE(PlayerLib::isMediaFile(song.getFullPathName()));
    EXPECT_TRUE(PlayerLib::isMediaFile(clip.getFullPathName()));
    EXPECT_TRUE(PlayerLib::isMediaFile(backslash.getFullPathName())) << "a backslash is part of the name";
    EXPECT_FALSE(PlayerLib::isMediaFile(hidden.getFullPathName()));
    EXPECT_FALSE(PlayerLib::isMediaFile(text.getFullPathName()));
    EXPECT_FALSE(PlayerLib::isMediaFile(temp.file("x.mp3").getFullPathName()));
    EXPECT_FALSE(PlayerLib::isMediaFile(temp.file("missing.mp3").getFullPathName()));
    EXPECT_FALSE(PlayerLib::isMediaFile(""));
    EXPECT_FALSE(PlayerLib::isMediaFile("Song.MP3")) << "a relative name is no file";
}

TEST(MediaFiles, ADroppedFolderBecomesOnePlaylistInPathOrderAndFilesStaySingle)
{
    TempFolder temp;
    const auto folder = temp.file("Live Set");
    // Written out of order, "b" before "A", so the expected list cannot come from the order of
    // creation.
    touch(folder.getChildFile("b.wav"));
    touch(folder.getChildFile("A.wav"));
    touch(folder.getChildFile("sub/c.flac"));
    touch(folder.getChildFile("sub/readme.txt"));
    // A folder without media must not turn into an empty playlist.
    const auto empty = temp.file("Empty");
    touch(empty.getChildFile("notes.txt"));
    const auto single = touch(temp.file("one.mp3"));

    // Four paths go in, and one playlist and one single file come out: the folder without media
    // and the path that does not exist leave no trace.
    const auto set = PlayerLib::collectMedia({folder.getFullPathName(), empty.getFullPathName(),
                                              single.getFullPathName(), temp.file("gone").getFullPathName()});
    ASSERT_EQ(set.folders.size(), 1u);
    EXPECT_EQ(set.folders[0].name, "Live Set");
    EXPECT_EQ(set.folders[0].items, juce::StringArray(folder.getChildFile("A.wav").getFullPathName(),
                                                      folder.getChildFile("b.wav").getFullPathName(),
                                                      folder.getChildFile("sub/c.flac").getFullPathName()));
    EXPECT_EQ(set.files, juce::StringArray(single.getFullPathName()));
}

TEST(MediaFiles, TagsAreFoundByNameOrSuffixInCandidateOrder)
{
    juce::StringPairArray metadata;
    // The spaces around the value must be trimmed from the result.
    metadata.set("INAM", "  Intro  ");
    // A prefix that ends in a separator is ignored, so "TPE1" finds this key just as "album" finds
    // "info.album".
    metadata.set("id3:TPE1", "Band");
    metadata.set("info.album", "Record");
    // Ends in "title" but with no separator before it, so it must not match; the search for
    // "title" alone therefore finds nothing.
    metadata.set("subtitle", "not a title");
    metadata.set("genre", "   ");
    EXPECT_EQ(PlayerLib::findTag(metadata, {"title", "INAM"}), "Intro");
    EXPECT_EQ(PlayerLib::findTag(metadata, {"artist", "TPE1"}), "Band");
    EXPECT_EQ(PlayerLib::findTag(metadata, {"album"}), "Record");
    EXPECT_EQ(PlayerLib::findTag(metadata, {"title"}), "");
    EXPECT_EQ(PlayerLib::findTag(metadata, {"genre"}), "") << "a blank value counts as none";

    // Added last on purpose: it must still beat "INAM", because the order of the candidates
    // decides and not that of the keys.
    metadata.set("title", "First");
    EXPECT_EQ(PlayerLib::findTag(metadata, {"title", "INAM"}), "First")
        << "the first name wins, not the first key";
}

TEST(MediaFiles, AutoGainHoldsThePeakAndItsLimits)
{
    struct Case
    {
        double loudness, peak, target, gain;
    };
    // The wanted gain is target minus loudness, held so that the peak ends at -1 dB or lower. In
    // the third row 6 dB are wanted, but a peak of -6 leaves room for 5. The fourth wants 26 and
    // is capped at 12; the last wants -30 and stops at -24. In the first, a loudness of -70 gives
    // no gain at all instead of 56 dB.
    const Case cases[] = {
        {-70, -3, -14, 0}, {-20, -100, -14, 6}, {-20, -6, -14, 5}, {-40, -30, -14, 12}, {0, -100, -30, -24}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PlayerLib::loudnessGainDb(c.loudness, c.peak, c.target), c.gain)
            << c.loudness << " " << c.peak << " " << c.target;
}

TEST(TimeText, SecondsAreShownAsMinutesAndTwoDigitSeconds)
{
    // Seconds are rounded before they are split, so 59.5 gives "1:00" and not "0:60". Minutes run
    // on past the hour: 3725 is 62 * 60 + 5. Negative values and NaN count as zero.
    const std::pair<double, const char*> cases[] = {{0, "0:00"},           {0.49, "0:00"},  {59.5, "1:00"},
                                                    {600, "10:00"},        {3725, "62:05"}, {-3, "0:00"},
                                                    {std::nan(""), "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeText::minSec(seconds), text) << seconds;
}
