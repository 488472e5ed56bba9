/*
 * Drives the lyrics editor and its window on a real lyric file, with a lyrics engine behind them
 * and a feed whose song and position the test sets. Edits go through the editor's methods, a row's
 * fields and buttons or the window's keys, and are checked in the lines, the change mark, the file
 * and the engine's job for the song. Lines replaced through editableLines() are not seen by the
 * list, so updateContent() has to follow before a row is used. Button clicks are posted, so the
 * messages must be pumped before their effect is checked.
 */
#include "karaoke/LyricsEditorWindow.h"
#include "karaoke/LyricsEngine.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/KeyPresses.h"
#include "support/LanguageScope.h"
#include "support/LoopbackHttpServer.h"
#include "support/LyricsTestFeed.h"
#include "support/ScreenReaderRunning.h"
#include "support/TempHome.h"
#include "support/TextFit.h"
#include "support/ThemeGuard.h"
#include "support/WindowManagedTest.h"
#include "support/WizardDriving.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace
{
// Spreads the words evenly over the time: two words from 10.0 to 10.5 start at 10.0 and 10.25.
// With no words the divisor stays 1, and the line keeps its times but holds no word.
Karaoke::Line line(const juce::StringArray& words, double start, double end)
{
    Karaoke::Line made;
    const double step = (end - start) / juce::jmax(1, words.size());
    for (int i = 0; i < words.size(); ++i)
        made.words.push_back({words[i], start + i * step, start + (i + 1) * step});
    made.start = start;
    made.end = end;
    return made;
}

juce::StringArray texts(const Karaoke::Lyrics& lyrics)
{
    juce::StringArray out;
    for (const auto& l : lyrics.lines)
        out.add(l.text());
    return out;
}

/** A lyric file of five lines in a library of the feed's lyrics engine, an editor on it, and a
    feed whose song and position the test sets. "edited.wav" is the song of the file; the engine holds a
    status for it (a failed model download), so it can be made again. */
class LyricsEditing : public WindowManagedTest, protected LyricsTestFeed
{
protected:
    void SetUp() override
    {
        WindowManagedTest::SetUp();
        // A skip in the base class only ends the base's own method, so it has to be looked at here
        // before anything is built.
        if (IsSkipped())
            return;
        library = home.file("Library");
        library.getChildFile("Lyrics").createDirectory();
        Karaoke::Lyrics lyrics;
        // The tests count on these rows: five words to split, a single word in the third line, and
        // a last line ending at 12.4.
        lyrics.lines = {line({"one", "two", "three", "four", "five"}, 1.0, 3.5),
                        line({"six", "seven"}, 4.0, 5.0), line({"eight"}, 6.0, 7.0),
                        line({"nine", "ten"}, 8.0, 9.0), line({"eleven", "twelve"}, 11.0, 12.4)};
        ASSERT_TRUE(Karaoke::writeTextFile(file(), Karaoke::writeLrc(lyrics)));
        // The index ties the song to its file and is in place before the engine is pointed at the
        // library.
        writeFile(library.getChildFile("Lyrics/index.json"), "{\"edited.wav\": \"edited.lrc\"}");
        engine.setLibraryFolder(library);
        engine.modelSource() = {server.base() + "/", 10, juce::String::repeatedString("0", 64)};
        server.set("/ggml-base.bin", {404, "gone"});
        engine.downloadModel({"edited.wav", "edited.wav", "Edited"});
        // The failed download is what leaves the engine a job for the song. Without one a
        // regenerate does nothing, as the end of the regenerate test shows for other.wav.
        ASSERT_EQ(engine.jobState("edited.wav"), Karaoke::Engine::failed);
        song = "edited.wav";
    }
    void TearDown() override
    {
        // The window and the editor go first, while the engine they reach through the feed still
        // has its library.
        window.reset();
        editor.reset();
        // The library is unset when the setup was skipped, and the engine was then never given a
        // folder.
        if (library != juce::File())
            engine.setLibraryFolder({});
        WindowManagedTest::TearDown();
    }

    juce::File file() const { return library.getChildFile("Lyrics/edited.lrc"); }

    // Each call builds a new editor from the file and destroys the one before, so unsaved edits
    // are gone and references from an earlier call no longer hold.
    Karaoke::LyricsEditor& open()
    {
        editor = std::make_unique<Karaoke::LyricsEditor>(feed(), file());
        editor->setSize(780, 520);
        return *editor;
    }

    // The list makes components only for rows it shows, so the editor needs its size and an
    // up-to-date list before a row is asked for.
    Karaoke::LyricsEditor::RowComp& row(int index)
    {
        auto* c = dynamic_cast<Karaoke::LyricsEditor::RowComp*>(editor->list.getComponentForRowNumber(index));
        EXPECT_NE(c, nullptr);
        return *c;
    }

    TempHome home;
    LoopbackHttpServer server;
    juce::File library;
    std::unique_ptr<Karaoke::LyricsEditor> editor;
    std::unique_ptr<Karaoke::LyricsEditorWindow> window;
};
} // namespace

TEST(LyricLineRow, TimesAreShownCutToTenths)
{
    // Times are cut, not rounded: 83.47 shows 1:23.4 and not 1:23.5, and a negative time shows as
    // zero. The last two cases are sums of tenths, which must not lose a tenth to floating-point
    // error.
    const std::pair<double, const char*> cases[] = {{83.47, "1:23.4"},
                                                    {-2.0, "0:00.0"},
                                                    {12.34, "0:12.3"},
                                                    {600.0, "10:00.0"},
                                                    {0.49, "0:00.4"},
                                                    // Regression: steps that add up to 8.2 showed 8.1.
                                                    {8.0 - 0.3 + 0.5, "0:08.2"},
                                                    {0.1 + 0.2, "0:00.3"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Karaoke::formatTimeText(seconds), text) << seconds;
}

TEST_F(LyricsEditing, ATypedTimeMovesTheLineWithItsWordsAndAnInvalidOneShowsTheOldTime)
{
    // A colon needs something on both sides. Minutes count as whole numbers, so "1.5:3" is 60 + 3
    // = 63, and seconds are read up to a second colon, so "1:2:3" is 62. Blanks around the number
    // do not matter.
    const struct
    {
        const char* typed;
        double start; // < 0: invalid, the old start stays
    } cases[] = {{"83.5", 83.5}, {"1:23.5", 83.5}, {"1:", -1}, {":5", -1},   {"1:2:3", 62.0},
                 {"-5", -1},     {"0", 0.0},       {"", -1},   {" 7 ", 7.0}, {"1.5:3", 63.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        auto& e = open();
        // Replacing a line this way does not set the change mark, so the mark checked below can
        // only come from commitTime.
        e.editableLines().lines[0] = line({"hello", "world"}, 12.34, 13.0);
        e.list.updateContent();
        auto& r = row(0);
        // Setting the text without a notification leaves commitTime as the one step that applies
        // it.
        r.timeField.setText(c.typed, juce::dontSendNotification);
        r.commitTime();
        const auto& l = e.lines().lines[0];
        if (c.start < 0)
        {
            EXPECT_DOUBLE_EQ(l.start, 12.34);
            EXPECT_EQ(r.timeField.getText(), "0:12.3");
            EXPECT_FALSE(e.isDirty());
        }
        else
        {
            EXPECT_NEAR(l.start, c.start, 1e-9);
            // The second word starts halfway, at 12.67, which is 0.33 s after the line. That
            // distance has to survive the move, or the words would drift from their line.
            EXPECT_NEAR(l.words[1].start - l.start, 13.0 / 2 + 12.34 / 2 - 12.34, 1e-9) << "words move along";
            EXPECT_NEAR(l.end - l.start, 13.0 - 12.34, 1e-9);
            EXPECT_TRUE(e.isDirty());
        }
    }

    // Leaving the field as shown changes nothing, though the shown text is cut to tenths.
    auto& e = open();
    e.editableLines().lines[0] = line({"hello"}, 12.34, 13.0);
    e.list.updateContent();
    row(0).commitTime();
    EXPECT_DOUBLE_EQ(e.lines().lines[0].start, 12.34);
    EXPECT_FALSE(e.isDirty());
}

TEST_F(LyricsEditing, TypedWordsAreSpreadEvenlyAndTheNudgeButtonsStepByTenthsOrHundredths)
{
    auto& e = open();
    e.editableLines().lines[0] = line({"hello", "world"}, 10.0, 10.5);
    e.editableLines().lines[1] = line({"x"}, 0.05, 1.0);
    e.editableLines().lines[2] = line({"y"}, 0.5, 1.0);
    e.list.updateContent();
    auto& r = row(0);
    EXPECT_EQ(r.timeField.getTitle(), "Line 1 time");
    EXPECT_EQ(r.textField.getTitle(), "Line 1 text");
    EXPECT_EQ(r.earlierButton.getTitle(), "Line 1 earlier");
    EXPECT_EQ(r.laterButton.getTitle(), "Line 1 later");

    // The two blanks between the words must not make an empty word.
    r.textField.setText("hello,  big world", juce::dontSendNotification);
    r.commitText();
    const auto& l = e.lines().lines[0];
    ASSERT_EQ(l.words.size(), 3u);
    EXPECT_EQ(l.text(), "hello, big world");
    // Three words in the old 0.5 s would get less than 0.17 s each, so the line is lengthened to
    // 0.3 s a word: 10.0 + 3 * 0.3 = 10.9.
    EXPECT_NEAR(l.end, 10.9, 1e-9);
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(l.words[k].start, 10.0 + 0.3 * k, 1e-9);
        EXPECT_NEAR(l.words[k].end, 10.3 + 0.3 * k, 1e-9);
    }
    EXPECT_TRUE(e.isDirty());

    // The button steps by a tenth, and 0.05 - 0.1 would be negative, so the start stops at 0.
    row(1).earlierButton.triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_DOUBLE_EQ(e.lines().lines[1].start, 0.0) << "never before the song's start";
    EXPECT_EQ(row(1).timeField.getText(), "0:00.0");
    // The second argument picks the hundredth: 0.5 - 0.01 = 0.49, and the coarse step after it
    // gives 0.49 + 0.1 = 0.59.
    row(2).nudge(-1, true);
    EXPECT_NEAR(e.lines().lines[2].start, 0.49, 1e-9);
    row(2).nudge(1, false);
    EXPECT_NEAR(e.lines().lines[2].start, 0.59, 1e-9);
    EXPECT_NEAR(e.lines().lines[2].words[0].start, 0.59, 1e-9);
}

TEST_F(LyricsEditing, SplitMergeDeleteInsertAndShiftEditTheLinesAndKeepTheSelectionWhereItBelongs)
{
    auto& e = open();
    e.list.selectRow(0);
    e.splitLine();
    // Five words split into two and three; with an odd count the second half gets the extra word.
    EXPECT_EQ(texts(e.lines()), juce::StringArray({"one two", "three four five", "six seven", "eight",
                                                   "nine ten", "eleven twelve"}));
    // The line ran from 1.0 to 3.5, so each of its words takes 0.5 s and the third starts at 2.0.
    EXPECT_DOUBLE_EQ(e.lines().lines[0].end, 2.0) << "the first moved word's start";
    EXPECT_DOUBLE_EQ(e.lines().lines[1].start, 2.0);
    EXPECT_DOUBLE_EQ(e.lines().lines[1].end, 3.5);
    EXPECT_EQ(e.selectedRow(), 0);
    // The selection stayed on the first half, so this splits "one two" again, and the third split
    // then meets a single word.
    e.splitLine();
    EXPECT_EQ(texts(e.lines())[0], "one");
    EXPECT_EQ(texts(e.lines())[1], "two");
    e.splitLine();
    EXPECT_EQ(e.lines().lines.size(), 7u) << "a line of one word stays whole";

    // Row 3 is now "six seven". It joins the end of row 2, which takes over its end time, and the
    // selection moves up with it.
    e.list.selectRow(3);
    e.mergeUp();
    EXPECT_EQ(texts(e.lines())[2], "three four five six seven");
    EXPECT_DOUBLE_EQ(e.lines().lines[2].end, 5.0);
    EXPECT_EQ(e.selectedRow(), 2);
    e.list.selectRow(0);
    e.mergeUp();
    EXPECT_EQ(e.lines().lines.size(), 6u) << "nothing above the first line";

    // Row 5 is the last line, ending at 12.4. The new line starts there, lasts one second and
    // holds a placeholder text, so it has a word to edit.
    e.list.selectRow(5);
    e.insertBelow();
    ASSERT_EQ(e.lines().lines.size(), 7u);
    EXPECT_EQ(e.lines().lines[6].text(), "...");
    EXPECT_DOUBLE_EQ(e.lines().lines[6].start, 12.4);
    EXPECT_DOUBLE_EQ(e.lines().lines[6].end, 13.4);
    EXPECT_EQ(e.selectedRow(), 6);
    e.deleteLine();
    EXPECT_EQ(e.selectedRow(), -1) << "no line follows the last one";
    e.list.selectRow(1);
    e.deleteLine();
    // The index stays and now names the line that followed the deleted one. After the last line
    // there is none, hence the -1 above.
    EXPECT_EQ(e.selectedRow(), 1);
    EXPECT_EQ(texts(e.lines())[1], "three four five six seven");

    e.editableLines().lines[0] = line({"one"}, 0.3, 0.8);
    // The first line starts at 0.3, so the shift is cut to -0.3 for the whole song and the second
    // line goes from 2.0 to 1.7. Cutting each line on its own would change the gaps between them.
    // The next shift back then moves nothing.
    e.shiftLines(-0.5);
    EXPECT_DOUBLE_EQ(e.lines().lines[0].start, 0.0);
    EXPECT_NEAR(e.lines().lines[1].start, 1.7, 1e-9) << "every line by the same 0.3 s";
    e.shiftLines(-0.5);
    EXPECT_DOUBLE_EQ(e.lines().lines[0].start, 0.0);
    e.shiftLines(0.5);
    EXPECT_NEAR(e.lines().lines[1].start, 2.2, 1e-9);
    EXPECT_TRUE(e.isDirty());

    e.update();
    EXPECT_TRUE(e.saveButton.isEnabled());
    e.list.deselectAllRows();
    // The buttons follow the selection when update() runs. splitLine checks for a selection itself
    // as well, so a call that does not come from the button does nothing either.
    e.update();
    EXPECT_FALSE(e.splitButton.isEnabled());
    e.splitLine();
    EXPECT_EQ(e.lines().lines.size(), 5u) << "nothing without a selection";
    saveArtefact(e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f), "karaoke/lyrics-editor-edited");
}

TEST_F(LyricsEditing, WhileCleanTheEditorFollowsTheFileAndWhileDirtyItKeepsTheChangesUntilRevert)
{
    auto& e = open();
    // 4.5 lies in the second line, which runs from 4.0 to 5.0. The editor reads the feed's
    // position when update() runs.
    position = 4.5;
    e.update();
    EXPECT_EQ(e.currentLine(), 1);
    saveArtefact(e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f), "karaoke/lyrics-editor-now");
    e.list.selectRow(3);
    e.update();
    e.playButton.triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    // Play does not move the editor itself: it asks the feed to seek to the selected line's start,
    // 8.0 for row 3.
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(seeks[0], 8.0);

    Karaoke::Lyrics other;
    other.lines = {line({"made", "again"}, 2.0, 3.0)};
    ASSERT_TRUE(Karaoke::writeTextFile(file(), Karaoke::writeLrc(other)));
    // The time is set ahead because the two writes may fall within one tick of the file system's
    // clock, and the editor would then see no change. The later step uses 10 seconds to be newer
    // again.
    file().setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(5));
    e.update();
    EXPECT_EQ(texts(e.lines()), juce::StringArray({"made again"}));

    e.list.selectRow(0);
    e.insertBelow();
    file().setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(10));
    e.update();
    // A reload would leave the single line of the file; two lines show that the inserted one was
    // kept.
    EXPECT_EQ(e.lines().lines.size(), 2u) << "a rewrite while dirty is ignored";
    e.update();
    e.revertButton.triggerClick();
    ASSERT_TRUE(pumpPostedMessages());
    // Revert takes the lines from the file as it is now, not those the editor was opened with.
    EXPECT_EQ(texts(e.lines()), juce::StringArray({"made again"}));
    EXPECT_FALSE(e.isDirty());
}

TEST_F(LyricsEditing, SaveWritesTheFileAndAFailedSaveSaysSoAndKeepsTheChangeMark)
{
    ScreenReaderRunning reader;
    auto& e = open();
    reader.listensTo(e);
    e.list.selectRow(4);
    e.insertBelow();
    ASSERT_TRUE(e.save());
    EXPECT_FALSE(e.isDirty());
    const auto back = Karaoke::readLrc(Karaoke::readTextFile(file()));
    EXPECT_EQ(back.lines.size(), 6u);
    EXPECT_TRUE(reader.heard("Lyrics saved"));

    // Regression: a write that failed announced "Lyrics saved" and dropped the change mark.
    e.insertBelow();
    // With a plain file where the folder was, the path cannot be written by any user; taking away
    // permissions would not stop an administrator.
    ASSERT_TRUE(library.getChildFile("Lyrics").deleteRecursively());
    writeFile(library.getChildFile("Lyrics"), "a file where the folder was");
    // The first save has already spoken "Lyrics saved", so only what is spoken after this point is
    // searched for it.
    const size_t spokenBefore = reader.speech.spoken().size();
    EXPECT_FALSE(e.save());
    EXPECT_TRUE(e.isDirty());
    EXPECT_TRUE(reader.heard(("The lyrics could not be saved to " + file().getFullPathName()).toStdString()));
    const auto spoken = reader.spokenTexts(spokenBefore + 1);
    EXPECT_EQ(std::count(spoken.begin() + (long) spokenBefore, spoken.end(), "Lyrics saved"), 0);
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(Alerts::message(*alert).contains("could not be saved"));
    // The alert is answered so that it does not stay open after the test.
    EXPECT_TRUE(Alerts::press(*alert, "OK"));
}

TEST_F(LyricsEditing, RegenerateAndTheLanguageActOnTheEditedSongAfterThePlayerMovedOn)
{
    auto& e = open();
    // The editor keeps the song it was opened on. Changing the feed's song below stands for the
    // player moving on and must not change the editor's target.
    EXPECT_EQ(e.song(), "edited.wav");
    e.list.selectRow(0);
    e.insertBelow();
    // Regression: both acted on the song loaded in the player at the time.
    song = "other.wav";

    // A combo box uses id 0 for no selection, and id 1 comes before the languages, so the language
    // at index i has id i + 2. The synchronous notification runs the handler before the next
    // check.
    e.songLanguageBox.setSelectedId(Karaoke::languageCodes().indexOf("en") + 2, juce::sendNotificationSync);
    EXPECT_EQ(engine.songLanguage("edited.wav"), "en");
    EXPECT_EQ(engine.songLanguage("other.wav"), "");
    // The language is stored before the question is answered. Cancel therefore only keeps the
    // lines from being made again, and the job stays failed.
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    EXPECT_TRUE(e.isDirty()) << "Cancel keeps the lines and the mark";
    EXPECT_EQ(engine.jobState("edited.wav"), Karaoke::Engine::failed);

    e.askRegenerate();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    EXPECT_TRUE(Alerts::message(*alert).contains(
        "Make the lyrics again from the song? Your changes to them are replaced."));
    EXPECT_TRUE(Alerts::press(*alert, "Regenerate"));
    // Agreeing queues the job of the edited song alone; the song in the player gets none.
    EXPECT_EQ(engine.jobState("edited.wav"), Karaoke::Engine::waiting);
    EXPECT_EQ(engine.jobState("other.wav"), Karaoke::Engine::none);
    EXPECT_FALSE(e.isDirty()) << "the lines are to be replaced by the new file";

    // Regression: the mark went even when the engine would make nothing.
    engine.setSongLanguage("edited.wav", {});
    // A new editor takes the song the feed names now. The engine has no job for other.wav, so
    // nothing will replace the lines and the change mark has to stay.
    editor = std::make_unique<Karaoke::LyricsEditor>(feed(), file());
    EXPECT_EQ(editor->song(), "other.wav");
    editor->list.selectRow(0);
    editor->insertBelow();
    editor->askRegenerate();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Regenerate"));
    EXPECT_TRUE(editor->isDirty()) << "the engine does not list the song";
}

TEST_F(LyricsEditing, TheWindowMarksChangesSavesWithCtrlSAndAsksBeforeLosingThem)
{
    window = std::make_unique<Karaoke::LyricsEditorWindow>(feed(), file());
    int closes = 0;
    // The callback only counts, so the same window can be closed again and again and looked at
    // afterwards.
    window->onClose = [&] { ++closes; };
    auto& e = *window->editor();
    EXPECT_EQ(window->getName(), "Lyrics editor");
    EXPECT_EQ(window->getWidth() >= 780, true);

    window->closeButtonPressed();
    EXPECT_EQ(closes, 1) << "a clean editor closes at once";

    using namespace KeyPresses;
    const auto before = file().getLastModificationTime();
    // Setting the time back makes a save show even if it falls within the clock's resolution. The
    // editor has no changes yet, so this also shows that Ctrl+S writes regardless.
    file().setLastModificationTime(before - juce::RelativeTime::seconds(30));
    EXPECT_TRUE(window->keyPressed(press('S', ctrl)));
    EXPECT_GT(file().getLastModificationTime(), before - juce::RelativeTime::seconds(30)) << "written again";
    // Shift held as well makes no difference, but Alt does: with it, or without Ctrl, the window
    // answers false and leaves the key to others.
    EXPECT_TRUE(window->keyPressed(press('S', ctrl | shift)));
    EXPECT_FALSE(window->keyPressed(press('S', ctrl | alt)));
    EXPECT_FALSE(window->keyPressed(press('S')));

    e.list.selectRow(0);
    e.insertBelow();
    EXPECT_EQ(window->getName(), "Lyrics editor *");
    saveArtefact(window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f),
                 "karaoke/lyrics-editor-window-dirty");

    // The numbers are running totals. The unchanged editor has closed once; Cancel adds nothing
    // and Don't Save adds one. The change mark stays after both, since neither writes the lines.
    const std::pair<const char*, int> answers[] = {{"Cancel", 1}, {"Don't Save", 2}};
    for (const auto& [answer, expectedCloses] : answers)
    {
        EXPECT_TRUE(window->keyPressed(press('W', ctrl)));
        ASSERT_TRUE(Alerts::waitForCount(1));
        auto* alert = Alerts::top();
        EXPECT_TRUE(Alerts::message(*alert).contains("Save the changes to the lyrics?"));
        EXPECT_TRUE(Alerts::press(*alert, answer));
        EXPECT_EQ(closes, expectedCloses) << answer;
        EXPECT_TRUE(e.isDirty()) << answer;
    }
    EXPECT_EQ(Karaoke::readLrc(Karaoke::readTextFile(file())).lines.size(), 5u)
        << "Don't Save writes nothing";

    window->closeButtonPressed();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Save"));
    // Save writes first and then closes: the third close, with the inserted line as the sixth in
    // the file.
    EXPECT_EQ(closes, 3);
    EXPECT_EQ(Karaoke::readLrc(Karaoke::readTextFile(file())).lines.size(), 6u);
    EXPECT_EQ(window->getName(), "Lyrics editor");
}

// Guards against "Insert below" squeezed into half of the side panel's row in Indonesian, its caption
// pressed against the button's sides: in both languages, at the editor's first size and at its window's
// smallest, every button shows its whole text with room beside it, and each pair of buttons stays side by
// side across the panel.
TEST_F(LyricsEditing, TheSidePanelsButtonsShowTheirWholeTexts)
{
    // It must be in place before the editors are built and measured, since the width of a text
    // depends on its font.
    ThemedLookAndFeel looks; // the program's fonts
    for (const int language : {0, 1})
    {
        // The language is set before the editor is built, so its captions are in that language
        // from the start.
        LanguageScope scope(language);
        auto& e = open();
        e.list.selectRow(0);
        for (const auto size :
             {juce::Point<int>(780, 520), juce::Point<int>(620, 360), juce::Point<int>(1200, 800)})
        {
            SCOPED_TRACE(juce::String(language) + " " + size.toString());
            e.setSize(size.x, size.y);
            const auto cut = TextFit::cutTexts(e, "karaoke/lyrics-editor-" + juce::String(language) + "-" +
                                                      juce::String(size.x));
            EXPECT_TRUE(cut.isEmpty()) << cut.joinIntoString(", ");
            // The panel is the rightmost 210 pixels less 10 on either side. At a width of 780 it
            // runs from 580 to 770, and with the gap of 4 a pair of buttons shares 186 pixels.
            const auto panel = e.getLocalBounds().removeFromRight(210).reduced(10, 0);
            // At scale 1 a pixel of the picture is a unit of the editor, so a button's bounds can
            // be used on it directly.
            const auto shot = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
            const std::pair<const char*, const char*> pairs[] = {
                {"Split", "Merge up"}, {"Delete", "Insert below"}, {"Shift -0.5 s", "Shift +0.5 s"}};
            for (const auto& [leftText, rightText] : pairs)
            {
                // The buttons are looked up by their translated titles, so one table serves both
                // languages.
                auto* left = WizardDriving::findTitled<juce::Button>(e, Lang::tr(leftText));
                auto* right = WizardDriving::findTitled<juce::Button>(e, Lang::tr(rightText));
                ASSERT_NE(left, nullptr) << leftText;
                ASSERT_NE(right, nullptr) << rightText;
                EXPECT_EQ(left->getX(), panel.getX());
                EXPECT_EQ(right->getX(), left->getRight() + 4) << rightText;
                EXPECT_EQ(right->getRight(), panel.getRight()) << rightText;
                EXPECT_EQ(left->getY(), right->getY());
                for (auto* button : {left, right})
                    EXPECT_GE(TextFit::captionClearance(shot, button->getBounds()), 6)
                        << button->getButtonText() << " against its sides";
            }
        }
    }
}
