/*
 * Puts songs into known states in a lyrics engine, then checks what a lyrics display and a
 * subtitle bar make of them: their texts, their gold pixels and what a screen reader hears. The
 * fixture prepares the library, a local server for the speech model and the jobs before a test
 * body runs. A test then sets the shared song and position, which the views get through feed(),
 * and calls update() to make them read again. Only the test of showing and hiding never calls
 * update(), because there the bar has to read by itself.
 */
#include "karaoke/LyricsDisplay.h"
#include "karaoke/LyricsEngine.h"
#include "karaoke/SubtitleBar.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/LoopbackHttpServer.h"
#include "support/LyricsTestFeed.h"
#include "support/ScreenReaderRunning.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace
{
// Words follow each other without a gap, each lasting step seconds, and the line ends with its
// last word. line({"second", "line"}, 12.0, 0.5) gives 12.0 to 12.5, 12.5 to 13.0 and an end of
// 13.0.
Karaoke::Line line(const juce::StringArray& words, double start, double step)
{
    Karaoke::Line made;
    for (int i = 0; i < words.size(); ++i)
        made.words.push_back({words[i], start + i * step, start + (i + 1) * step});
    made.start = start;
    made.end = start + words.size() * step;
    return made;
}

/** The feed's lyrics engine on a library of its own, with songs in each state: "sung.wav" has a
    lyric file (lines from 10 s), "waiting.wav" waits its turn, "making.wav" is
    downloading it and "failed.wav" failed. Its settings are put back at the end. */
class LyricsViews : public ::testing::Test, protected LyricsTestFeed
{
protected:
    void SetUp() override
    {
        library = home.file("Library");
        library.getChildFile("Lyrics").createDirectory();
        Karaoke::Lyrics lyrics;
        lyrics.lines = {line({"hello", "big", "world"}, 10.0, 0.5), line({"second", "line"}, 12.0, 0.5),
                        line({"third"}, 14.0, 0.5)};
        ASSERT_TRUE(writeLyrics(lyrics));
        // Maps the song to the very file writeLyrics() writes; the two names have to stay the same
        // or "sung.wav" has no lyrics.
        writeFile(library.getChildFile("Lyrics/index.json"), "{\"sung.wav\": \"sung.lrc\"}");
        engine.setLibraryFolder(library);

        // The engine is told the size and the hash of the same 2000 bytes the server hands out
        // later, so the download matches what it expects.
        const std::string model(2000, 'm');
        juce::MemoryBlock bytes(model.data(), model.size());
        engine.modelSource() = {server.base() + "/models/", (juce::int64) model.size(),
                                juce::SHA256(bytes).toHexString().toLowerCase()};
        // The order from here on makes the three states: the address answers 404 while
        // "failed.wav" is asked for, and gives the model only before "making.wav" is.
        server.set("/models/ggml-base.bin", {404, "not found"});
        engine.downloadModel({"failed.wav", "failed.wav", "Failed"});
        // Out of the queue, a song made again waits without the engine's thread taking it.
        engine.downloadModel({"waiting.wav", "waiting.wav", "Waiting"});
        engine.makeAgain("waiting.wav");
        server.set("/models/ggml-base.bin", {200, model});
        engine.downloadModel({"making.wav", "making.wav", "Making"});
        // A failed ASSERT in SetUp skips the test body, so no test runs on songs in the wrong
        // states.
        ASSERT_EQ(engine.jobState("waiting.wav"), Karaoke::Engine::waiting);
        ASSERT_EQ(engine.jobState("failed.wav"), Karaoke::Engine::failed);
        ASSERT_EQ(engine.jobState("making.wav"), Karaoke::Engine::making);
    }
    // Runs before the fixture's members are destroyed, so the engine leaves the library while home
    // still exists.
    void TearDown() override { engine.setLibraryFolder({}); }

    // Replaces the lyrics of "sung.wav" in place. Tests call it again to change a song that is
    // already shown, and false means the file was not written.
    bool writeLyrics(const Karaoke::Lyrics& lyrics)
    {
        return Karaoke::writeTextFile(library.getChildFile("Lyrics/sung.lrc"), Karaoke::writeLrc(lyrics));
    }

    TempHome home;
    LoopbackHttpServer server;
    juce::File library;
};

// Smallest rectangle holding the pixels near the colour, empty when there are none. Matches at (3,
// 5) and (7, 6) give x 3, y 5, width 5 and height 2, so getRight() is 8, one past the last match.
juce::Rectangle<int> boundsOf(const juce::Image& image, juce::Colour colour)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (coloursNear(image.getPixelAt(x, y), colour, 40))
                area = area.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                      : area.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return area;
}

// At scale 1 a pixel of the image is a unit of the component, so positions found in it compare
// directly with component coordinates.
juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

const juce::Colour gold(Karaoke::sungGold);
} // namespace

TEST_F(LyricsViews, TheDisplayAndTheBarShowWhatTheEngineDoesWithASongWithoutLyrics)
{
    Karaoke::LyricsDisplay display(feed());
    display.setSize(900, 390);
    Karaoke::SubtitleBar bar;
    bar.setFeed(feed());
    bar.setSize(600, 34);
    int activeChanges = 0;
    bar.onActiveChanged = [&] { ++activeChanges; };

    const struct
    {
        const char* song;
        const char* display;
        bool active;
        const char* bar;
    } cases[] = {
        {"", "No song is loaded.", false, ""},
        {"unknown.wav", "Put this song in the Karaoke playlist to make its lyrics.", false, ""},
        {"waiting.wav", "The lyrics are waiting their turn", true, "The lyrics are waiting their turn"},
        // The bar prefers the engine's own text to the percentage.
        {"making.wav", "Making the lyrics 0 %", true, "Downloading the speech model 100 %"},
        {"failed.wav", "The speech model could not be downloaded (no connection?).", true,
         "The speech model could not be downloaded (no connection?)."},
        {"sung.wav", "", true, ""},
        {"", "No song is loaded.", false, ""},
    };
    // The bar starts inactive, so the first two rows add no change. "waiting.wav" adds the first,
    // the rows after it keep the bar active, and the closing empty song adds the second.
    bool wasActive = false;
    int expectedChanges = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.song);
        song = c.song;
        display.update();
        bar.update();
        EXPECT_EQ(display.stateText(), c.display);
        EXPECT_EQ(bar.active, c.active);
        EXPECT_EQ(bar.stateText(), c.bar);
        expectedChanges += c.active != wasActive ? 1 : 0;
        wasActive = c.active;
        EXPECT_EQ(activeChanges, expectedChanges) << "the owner hears of each change once";
        saveArtefact(snapshot(display), juce::String("karaoke/display-state-") + (*c.song ? c.song : "none"));
    }
    // The share is rounded to the nearest percent, not cut off: 42.6 becomes 43.
    EXPECT_EQ(Karaoke::makingText(0.426f), "Making the lyrics 43 %");
    EXPECT_EQ(display.headerTime(), "0:00");
}

TEST_F(LyricsViews, BeforeTheFirstLineTheDisplayCountsInWithUpToThreeMarks)
{
    song = "sung.wav";
    Karaoke::LyricsDisplay display(feed());
    display.setSize(900, 390);
    const auto goldAt = [&](double at)
    {
        position = at;
        display.update();
        EXPECT_EQ(display.currentLine(), -1);
        return countPixelsNear(snapshot(display), display.getLocalBounds(), gold, 40);
    };
    // Nothing but the count-in marks is gold before the first line: line 0 waits in faded grey.
    const int two = goldAt(8.5), none = goldAt(5.0), one = goldAt(9.2), three = goldAt(7.5);
    // The number of marks is the seconds left before 10.0, rounded up: 0.8 s gives one, 1.5 s two
    // and 2.5 s three, while 5 s is too early for any. The marks are alike, so the gold area grows
    // in proportion to their number.
    EXPECT_EQ(none, 0);
    EXPECT_GT(one, 20);
    EXPECT_NEAR((double) two / one, 2.0, 0.25);
    EXPECT_NEAR((double) three / one, 3.0, 0.35);
    saveArtefact(snapshot(display), "karaoke/display-count-in");

    // At its start exactly the line is current and its first word already gold.
    position = 10.0;
    // The first word runs from 10.0 to 10.5, so a start time counts as reached when the position
    // equals it.
    display.update();
    EXPECT_EQ(display.currentLine(), 0);
    EXPECT_EQ(display.wordsReached(), 1);
    position = 30.0;
    display.update();
    EXPECT_EQ(display.currentLine(), 2) << "the last line stays current after its start";
}

TEST_F(LyricsViews, ALineTooWideIsShrunkToTheWidthAndASavedFileIsReadAgainAtOnce)
{
    song = "sung.wav";
    Karaoke::Lyrics lyrics;
    juce::StringArray words;
    for (int i = 0; i < 24; ++i)
        words.add("longword" + juce::String(i));
    lyrics.lines = {line(words, 1.0, 0.1)};
    ASSERT_TRUE(writeLyrics(lyrics));
    auto file = library.getChildFile("Lyrics/sung.lrc");
    // Sets the write time a minute back before the views first read the file. The second write
    // below then has a clearly different time, even where file times are coarse.
    file.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::seconds(60));
    // The line ends at 3.4 s, so by now its words are all sung and the gold area spans the whole
    // line.
    position = 20.0;

    Karaoke::LyricsDisplay display(feed());
    display.setSize(900, 390);
    display.update();
    ASSERT_EQ(display.shownLyrics().lines.size(), 1u);
    const auto lit = boundsOf(snapshot(display), gold);
    // The text keeps at least 22 pixels free on both sides of the display; the bar below keeps 10.
    EXPECT_GE(lit.getX(), 22);
    EXPECT_LE(lit.getRight(), 900 - 22);
    EXPECT_GT(lit.getWidth(), 800) << "it fills the width once shrunk";

    Karaoke::SubtitleBar bar;
    bar.setFeed(feed());
    bar.setSize(500, 34);
    bar.update();
    const auto barLit = boundsOf(snapshot(bar), gold);
    EXPECT_GE(barLit.getX(), 10);
    EXPECT_LE(barLit.getRight(), 500 - 10);
    saveArtefact(snapshot(bar), "karaoke/subtitle-bar-long-line");

    // Same path, a new write time: both read the new lines on their next tick.
    lyrics.lines = {line({"new", "words"}, 1.0, 0.5)};
    ASSERT_TRUE(writeLyrics(lyrics));
    display.update();
    bar.update();
    ASSERT_EQ(display.shownLyrics().lines.size(), 1u);
    EXPECT_EQ(display.shownLyrics().lines[0].text(), "new words");
    EXPECT_EQ(bar.currentLine(), 0);
    saveArtefact(snapshot(bar), "karaoke/subtitle-bar-short-line");
}

TEST_F(LyricsViews, TheBarFollowsTheSongWhileItsOwnerIsOnScreenAndCatchesUpWhenShownAgain)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    song = "waiting.wav";
    // Declared before the bar so that they outlive it: the bar is destroyed first and leaves its
    // owner while that still exists.
    juce::Component window, owner;
    window.setSize(600, 40);
    owner.setSize(600, 40);
    window.addAndMakeVisible(owner);
    Karaoke::SubtitleBar bar;
    bar.setFeed(feed());
    bar.setSize(600, 34);
    owner.addChildComponent(bar); // hidden, as its owners keep it until it is active
    EXPECT_FALSE(bar.isFollowing()) << "a window not yet on screen";

    window.addToDesktop(0);
    window.setVisible(true);
    // A component counts as showing only when it and its parents are visible and the top one is on
    // the desktop, so both calls above are needed.
    ASSERT_TRUE(owner.isShowing());
    EXPECT_TRUE(bar.isFollowing()) << "a hidden bar of an owner on screen still finds its song active";
    EXPECT_TRUE(bar.active) << "read at once when shown";
    EXPECT_EQ(bar.stateText(), "The lyrics are waiting their turn");

    window.setVisible(false);
    EXPECT_FALSE(bar.isFollowing()) << "a window hidden";
    // The song changes while nothing is on screen. The text expected below can only come from a
    // fresh read when the window returns.
    song = "failed.wav";
    window.setVisible(true);
    EXPECT_TRUE(bar.isFollowing());
    EXPECT_EQ(bar.stateText(), "The speech model could not be downloaded (no connection?).")
        << "what changed while hidden shows at once";

    owner.setVisible(false);
    EXPECT_FALSE(bar.isFollowing()) << "its owner hidden";
    owner.setVisible(true);
    EXPECT_TRUE(bar.isFollowing());
}

TEST_F(LyricsViews, AScreenReaderHearsEachNewLineOnce)
{
    ScreenReaderRunning reader;
    song = "sung.wav";
    Karaoke::LyricsDisplay display(feed());
    reader.listensTo(display);
    display.setSize(900, 390);
    // 10.6 and 11.0 move the highlight inside the first line and 9.0 jumps back before it, and
    // neither adds a text. 14.5 is the exact end of the last line, which is still current and is
    // spoken.
    for (const double at : {8.0, 10.0, 10.6, 11.0, 12.2, 9.0, 14.5})
    {
        position = at;
        display.update();
    }
    // Nothing before the first line, each line once however often the highlight moves within it.
    EXPECT_EQ(reader.spokenTexts(3), (std::vector<std::string>{"hello big world", "second line", "third"}));
}
