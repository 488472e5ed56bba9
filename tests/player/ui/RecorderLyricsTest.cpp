/*
 * Checks how the lyrics of a song in the media window reach the display, the subtitle bars, the
 * song list and the lyrics editor. LyricsRig builds a temporary Player folder with two generated
 * tones and one lyric file, then puts a content on it and on a player that the test owns and that
 * must outlive the rig. In the playback test the engine is rendered by hand, so song time comes
 * from the blocks rendered and not from the clock. The other tests start no playback, so selecting
 * a row loads the song. Clicks and window closings take effect through messages, so the tests pump
 * these before they look at the result.
 */
#include <gtest/gtest.h>

#include "docks/MediaCompact.h"
#include "engine/RetroPlayer.h"
#include "karaoke/LyricsEngine.h"
#include "player/ui/RecorderContent.h"
#include "support/PlayerDecoded.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/EngineRig.h"
#include "support/FfmpegMedia.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/WindowManagedTest.h"

namespace
{
constexpr double rate = 48000.0;

// Builds a line that starts with its first word, so the list must hold at least one. Each word
// lasts 0.4 s whatever follows it: {"one", 1.0} runs from 1.0 to 1.4. The end of the line is given
// separately and is not derived from the last word.
Karaoke::Line line(std::initializer_list<std::pair<const char*, double>> words, double end)
{
    Karaoke::Line made;
    for (const auto& [text, start] : words)
        made.words.push_back({text, start, start + 0.4});
    made.start = made.words.front().start;
    made.end = end;
    return made;
}

/** A media window content on a Player folder with a six-second tone "Song.wav" whose lyric file is in the
    library's Lyrics folder (two lines: one two three from 1.0 s, four five six from 3.0 s), and a second
    song "Plain.wav" without lyrics. */
struct LyricsRig
{
    // Failures are gathered in made, because a constructor cannot use gtest's ASSERT macros; each
    // test asserts made first. The folder is filled before the content is built, since some tests
    // read its rows straight after construction without pumping a message.
    explicit LyricsRig(RetroPlayer& enginePlayer) : player(enginePlayer)
    {
        folder = temp.file("Player");
        folder.createDirectory();
        // The call stands before "&& made" so that the second file is still generated when the
        // first one failed.
        for (const auto* name : {"Song.wav", "Plain.wav"})
            made = makeLavfiMedia(folder.getChildFile(name),
                                  "sine=frequency=750:sample_rate=48000:duration=6", {"-c:a", "pcm_s16le"}) &&
                   made;
        folder.getChildFile("Lyrics").createDirectory();
        Karaoke::Lyrics lyrics;
        // The lines run from 1.0 to 2.8 s and from 3.0 to 4.8 s, so they do not overlap and
        // nothing is sung in the first second.
        lyrics.lines = {line({{"one", 1.0}, {"two", 1.5}, {"three", 2.0}}, 2.8),
                        line({{"four", 3.0}, {"five", 3.5}, {"six", 4.0}}, 4.8)};
        made = Karaoke::writeTextFile(lyricFile(), Karaoke::writeLrc(lyrics)) && made;
        // The index ties the song's file name to its lyric file's name; "Plain.wav" has no entry
        // and so counts as a song without lyrics.
        made = Karaoke::writeTextFile(folder.getChildFile("Lyrics/index.json"),
                                      "{\"Song.wav\": \"Song.lrc\"}") &&
               made;
        RecorderUi::Host h;
        h.player = &player;
        // The folder is captured by value, so the host's function does not depend on the rig's own
        // member.
        h.retroFolder = [f = folder] { return f; };
        content = std::make_unique<RecorderUi::Content>(h);
        content->setSize(1000, 640);
    }
    // The content goes first, while the player and the temporary folder it works on still exist.
    ~LyricsRig() { content.reset(); }

    juce::File lyricFile() const { return folder.getChildFile("Lyrics/Song.lrc"); }

    // Compares bare file names and gives the first match, or -1 when the song is not listed. A
    // caller that indexes rows with the result needs the song to be there.
    int row(const juce::String& name) const
    {
        for (size_t i = 0; i < content->rows.size(); ++i)
            if (juce::File(content->rows[i].file).getFileName() == name)
                return (int) i;
        return -1;
    }

    /** Selects the song (which loads it while nothing plays) and waits until it is decoded. */
    bool load(const juce::String& name)
    {
        content->songsTable->selectRow(row(name));
        // Loaded alone is not enough: the wait also needs the decoding to have finished, so that
        // later steps do not depend on its speed. It gives false after 10 seconds.
        return pumpMessagesUntil([&] { return content->isSongLoaded() && decodedToTheEnd(player); }, 10000);
    }

    TempFolder temp;
    juce::File folder;
    RetroPlayer& player;
    bool made = true;
    std::unique_ptr<RecorderUi::Content> content;
};

/** Gold pixels in the band of the display's current line (its middle). */
int goldInCurrentRow(const juce::Image& image)
{
    // The band is 24 pixels high around the middle: an image 390 high is counted from row 183 up
    // to 207. The snapshots are taken at scale 1, so image pixels and component pixels agree.
    const int h = image.getHeight();
    return countPixelsNear(image, {0, h / 2 - 12, image.getWidth(), 24}, juce::Colour(Karaoke::sungGold), 40);
}
class MediaLyricsWindows : public WindowManagedTest
{
};
} // namespace

TEST(MediaLyrics, TheSungWordsOfThePlayingSongLightInTimeWithThePlayer)
{
    EngineRig engine(128, rate, 2, 4);
    engine.add(ChannelType::audio, 1, IoRouting::mediaPlayerId, IoRouting::outputPairId(1));
    engine.order();
    // The rig uses the engine's own player, so each rendered block moves the position that the
    // content, the display and the bars read.
    LyricsRig rig(engine.engine.retroPlayer());
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    ASSERT_TRUE(rig.load("Song.wav"));
    content.triggerControl(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player.playing.load(); }, 5000));

    Karaoke::LyricsDisplay display(content.lyricsFeed(false));
    display.setSize(900, 390);
    // The pinned player's bar reads the same song under the same library key.
    SideDocks::MediaCompact compact;
    compact.getModel = [&content] { return &content.model; };
    compact.getLyrics = [&content] { return &content.lyrics; };
    compact.setSize(332, 760);

    // Each step plays on until the player's position passes the time; every time lies 0.2 s or more
    // from a word's start, so the expected line and word come from the lyric file alone.
    const struct
    {
        double at;
        int line, words;
        // Whole seconds, rounded down: 1.7 s still shows "0:01".
        const char* time;
    } steps[] = {{0.5, -1, 0, "0:00"}, {1.2, 0, 1, "0:01"}, {1.7, 0, 2, "0:01"}, {2.3, 0, 3, "0:02"},
                 {3.2, 1, 1, "0:03"},  {3.7, 1, 2, "0:03"}, {4.6, 1, 3, "0:04"}};
    int lastGold = -1;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.at);
        // The position carries over from step to step, so going from 0.5 to 1.2 s takes about 263
        // blocks of 128 samples. The bound of 2250 blocks is the song's full six seconds; it ends
        // the loop if the position stands still, and the check below then fails.
        for (int i = 0; i < 48000 * 6 / 128 && rig.player.positionSeconds() < step.at; ++i)
            engine.render({}, 128);
        const double measured = rig.player.positionSeconds();
        ASSERT_GE(measured, step.at);
        // A block is under 3 ms long, so the position overshoots only slightly. The limit of 0.05
        // s keeps it clear of the next word, which is at least 0.2 s away.
        ASSERT_LT(measured, step.at + 0.05);

        // Updated by hand, with no block rendered since the measurement, so the display reads that
        // same position.
        display.update();
        EXPECT_EQ(display.currentLine(), step.line);
        EXPECT_EQ(display.wordsReached(), step.words);
        EXPECT_EQ(display.headerTime(), step.time);
        EXPECT_EQ(display.stateText(), "");
        const auto image = display.createComponentSnapshot(display.getLocalBounds(), true, 1.0f);
        const int gold = goldInCurrentRow(image);
        // The gold is compared with the step before only within a line. From 2.3 to 3.2 s the
        // current line changes from three sung words to one, so its gold may shrink; a first word
        // is therefore held against a fixed floor.
        if (step.words == 0)
            EXPECT_EQ(gold, 0) << "nothing is sung before the first word";
        else if (step.words == 1)
            EXPECT_GT(gold, 30);
        else
            EXPECT_GT(gold, lastGold) << "more of the line is gold";
        lastGold = gold;
        saveArtefact(image, "karaoke/display-playing-" + juce::String(step.at, 1));

        // The bar under the waveform follows the same song and position.
        content.subtitleBar.update();
        EXPECT_TRUE(content.subtitleBar.active);
        EXPECT_TRUE(content.subtitleBar.isVisible());
        EXPECT_EQ(content.subtitleBar.currentLine(), step.line);
        compact.getSubtitleBar().update();
        EXPECT_TRUE(compact.getSubtitleBar().active);
        EXPECT_EQ(compact.getSubtitleBar().currentLine(), step.line);
    }
    // Both functions refer to the content, so they are cleared before it goes.
    compact.getModel = nullptr;
    compact.getLyrics = nullptr;
    saveArtefact(content.createComponentSnapshot(content.getLocalBounds(), true, 1.0f),
                 "karaoke/media-window-subtitle-bar");
}

TEST_F(MediaLyricsWindows, TheLyricsToggleOpensAndClosesTheLyricsWindowAndEditOpensTheEditorOfSongsWithLyrics)
{
    RetroPlayer player;
    LyricsRig rig(player);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;

    // The synchronous notification runs the toggle's handler before the call returns, so the
    // window can be checked on the next line without pumping.
    content.lyricsToggle.setToggleState(true, juce::sendNotificationSync);
    ASSERT_NE(content.lyricsWindow(), nullptr);
    EXPECT_EQ(content.statusLabel.getText(), "Lyrics window open");
    auto* first = content.lyricsWindow();
    content.compactShowLyrics(true);
    EXPECT_EQ(content.lyricsWindow(), first) << "one Lyrics window at a time";
    EXPECT_TRUE(content.lyricsToggle.getToggleState());

    // Without a song the editor cannot open; the window says no song is loaded.
    first->body().display.update();
    EXPECT_EQ(first->body().display.stateText(), "No song is loaded.");
    // triggerClick only posts the click; the pump below delivers it.
    first->body().editButton.triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(content.lyricsEditorWindow(), nullptr);
    EXPECT_EQ(content.statusLabel.getText(), "This song has no lyrics yet");

    ASSERT_TRUE(rig.load("Plain.wav"));
    first->body().display.update();
    EXPECT_EQ(first->body().display.stateText(), "Put this song in the Karaoke playlist to make its lyrics.");
    // With a song loaded the refusal comes as an alert with choices, where the case without a song
    // only set the status text.
    content.showLyricsEditor();
    EXPECT_EQ(content.lyricsEditorWindow(), nullptr);
    ASSERT_TRUE(Alerts::waitForCount(1)) << "the song without lyrics says so";
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    // The alert must be gone before the test goes on to the next song.
    ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000));

    ASSERT_TRUE(rig.load("Song.wav"));
    first->body().editButton.triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    ASSERT_NE(content.lyricsEditorWindow(), nullptr);
    auto* editor = content.lyricsEditorWindow()->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->file(), rig.lyricFile());
    EXPECT_EQ(editor->song(), "Song.wav");
    EXPECT_EQ(editor->lines().lines.size(), 2u);

    // Closing the clean editor deletes it on the next message; closing the Lyrics window unticks LYRICS.
    content.lyricsEditorWindow()->closeButtonPressed();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(content.lyricsEditorWindow(), nullptr);
    // After the pump below, first must no longer be used; the checks ask the content for its
    // window instead.
    first->closeButtonPressed();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(content.lyricsWindow(), nullptr);
    EXPECT_FALSE(content.lyricsToggle.getToggleState());
    EXPECT_EQ(content.statusLabel.getText(), "Lyrics window closed");
}

TEST(MediaLyrics, TheSongListNamesTheLyricsStateOfKaraokeSongs)
{
    RetroPlayer player;
    LyricsRig rig(player);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    const auto song = content.rows[(size_t) rig.row("Song.wav")].file;
    const auto plain = content.rows[(size_t) rig.row("Plain.wav")].file;
    EXPECT_EQ(content.lyricsSuffix(song), "") << "not in the Karaoke playlist";

    // Kept to show that adding to the playlist moves the count. The content holds the count it
    // last saw and catches up in its timer callback, which is called by hand below.
    const int before = content.lyrics.changeCount.load();
    content.addToPlaylist("Karaoke", {song});
    EXPECT_EQ(content.lyricsSuffix(song), "  (lyrics ready)") << "its complete lyric file is kept";
    EXPECT_EQ(content.lyricsSuffix(plain), "");
    EXPECT_NE(content.lyrics.changeCount.load(), before);
    content.timerCallback();
    EXPECT_EQ(content.lyricsChangeCount, content.lyrics.changeCount.load());
}

TEST_F(MediaLyricsWindows, EditOnASongWithoutLyricsOffersToMakeThemOrToTakeTheLrcFileBesideIt)
{
    RetroPlayer player;
    LyricsRig rig(player);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.compactShowLyrics(true);
    ASSERT_NE(content.lyricsWindow(), nullptr);
    ASSERT_TRUE(rig.load("Plain.wav"));

    content.lyricsWindow()->body().editButton.triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    EXPECT_EQ(alert->getName(), "No lyrics");
    // No "Plain.lrc" lies beside the song yet, so the offer is to choose a file. Once the file is
    // written, the next click on Edit offers "Use Plain.lrc" instead.
    EXPECT_EQ(Alerts::buttons(*alert), juce::StringArray({"Make Lyrics", "Import LRC File...", "Cancel"}));
    EXPECT_TRUE(Alerts::press(*alert, "Make Lyrics"));
    ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000));
    EXPECT_TRUE(content.karaokePlaylist()->items.contains("Plain.wav"));
    EXPECT_EQ(content.statusLabel.getText(),
              "The lyrics are being made: the song is in the Karaoke playlist.");

    // The lines carry a start time but no times for single words, so each line's whole text
    // becomes one word, as the check of "Second line" shows.
    Karaoke::writeTextFile(rig.folder.getChildFile("Plain.lrc"),
                           "[00:01.00]Hello there\n[00:03.00]Second line\n");
    content.lyricsWindow()->body().editButton.triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Use Plain.lrc"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.lyricsEditorWindow() != nullptr; }, 5000));
    auto* editor = content.lyricsEditorWindow()->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->song(), "Plain.wav");
    ASSERT_EQ(editor->lines().lines.size(), 2u);
    EXPECT_EQ(editor->lines().lines[1].words[0].text, "Second line");
    EXPECT_EQ(editor->file().getParentDirectory(), rig.folder.getChildFile("Lyrics")) << "kept in the cache";
    EXPECT_TRUE(rig.folder.getChildFile("Plain.lrc").existsAsFile()) << "the user's file stays";
    content.lyricsEditorWindow()->closeButtonPressed();
    ASSERT_TRUE(pumpPostedMessages());
}

TEST_F(MediaLyricsWindows, ALongLrcFileIsImportedOnAWorkerWhileTheWindowShowsItsProgress)
{
    // Guards against the import reading, converting and storing the file on the message thread: a file
    // of 100 000 lines froze the window for 46 s.
    RetroPlayer player;
    LyricsRig rig(player);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.compactShowLyrics(true);
    ASSERT_NE(content.lyricsWindow(), nullptr);
    ASSERT_TRUE(rig.load("Plain.wav"));
    {
        juce::MemoryOutputStream text;
        for (int i = 0; i < 100000; ++i)
            text << "[" << Karaoke::lrcTimeText(i * 2.0) << "] <" << Karaoke::lrcTimeText(i * 2.0) << ">line "
                 << i << " <" << Karaoke::lrcTimeText(i * 2.0 + 1.5) << ">\n";
        ASSERT_TRUE(rig.folder.getChildFile("Plain.lrc").replaceWithData(text.getData(), text.getDataSize()));
    }

    content.lyricsWindow()->body().editButton.triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* offer = Alerts::top();
    // The click is only posted, so the alert and its children stay valid while the loop walks over
    // them.
    for (auto* child : offer->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child);
            b != nullptr && b->getButtonText() == "Use Plain.lrc")
            b->triggerClick();
    // The answer's message starts the import and returns: the next message finds its progress box.
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.windows.lyricsImportProgress() != nullptr; }, 5000));
    // The box may be used only until the wait for the editor below, because it disappears with the
    // import.
    auto* box = content.windows.lyricsImportProgress();
    EXPECT_EQ(box->getName(), "Importing lyrics");
    EXPECT_EQ(Alerts::buttons(*box), juce::StringArray({"Cancel"}));
    EXPECT_EQ(content.lyricsEditorWindow(), nullptr) << "the editor waits for the import";

    ASSERT_TRUE(pumpMessagesUntil([&] { return content.lyricsEditorWindow() != nullptr; }, 60000));
    EXPECT_EQ(content.windows.lyricsImportProgress(), nullptr) << "the box goes with the import";
    auto* editor = content.lyricsEditorWindow()->editor();
    ASSERT_NE(editor, nullptr);
    // The full count shows that the worker handed over the whole file and not a part of it.
    EXPECT_EQ(editor->lines().lines.size(), 100000u);
    EXPECT_EQ(content.statusLabel.getText(), "Lyrics taken from Plain.lrc");
    content.lyricsEditorWindow()->closeButtonPressed();
    ASSERT_TRUE(pumpPostedMessages());
}
