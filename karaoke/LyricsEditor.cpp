/*
 * Edits the timed lines of one song's lyric file beside its playback. The line commands change the
 * lyrics in memory and end in markChanged, which sets the dirty mark; save and reload clear it and
 * note the file's time. A timer runs update, which follows the position and reads the file again
 * when its time differs, but not while changes are unsaved. New lyrics from the engine come in
 * that way. The song is fixed at construction: while the feed plays another one, the position
 * counts as 0 and the editor does not seek. The engine may be null at each use.
 */
#include "karaoke/LyricsEditor.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "karaoke/LyricsEngine.h"

#include <cmath>

namespace Karaoke
{
namespace
{
/** The width a text button needs to show its caption whole in the look-and-feel's button font. */
int captionWidth(const juce::Button& button)
{
    // Rounded up before the 18 pixels of room are added, as a lost fraction could make the caption
    // a little too wide for its button. The font here has to be kept the same as the one the
    // buttons are drawn with.
    return (int) std::ceil(
               TessaroLookAndFeel::uiFont("Semibold", 11.0f).getStringWidthFloat(button.getButtonText())) +
           18;
}
} // namespace

void shiftAll(Lyrics& lyrics, double delta)
{
    // front() below needs at least one line.
    if (lyrics.lines.empty())
        return;
    double first = lyrics.lines.front().start;
    for (const auto& line : lyrics.lines)
        first = juce::jmin(first, line.start);
    // Limits a move to earlier times so that the earliest line stops at 0: with that line at 0.3,
    // a delta of -0.5 becomes -0.3. The one amount goes to every line, which keeps their
    // distances. The loop above looks for the smallest start because the lines need not be in
    // order of time.
    const double amount = juce::jmax(delta, -first);
    for (auto& line : lyrics.lines)
        moveLine(line, amount);
}

LyricsEditor::LyricsEditor(Feed f, const juce::File& file) : feed(std::move(f)), lyricFile(file)
{
    // The song whose lyric file this is: the one loaded now.
    editedSong = feed.song();
    // Kept for the header, which shows it when the feed has moved on to another song.
    editedTitle = feed.title();
    setSize(780, 520);
    setTitle(Lang::tr("Lyrics editor"));

    list.setModel(this);
    list.setRowHeight(34);
    list.setTitle(Lang::tr("Lyric lines"));
    list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(list);

    const std::tuple<juce::TextButton*, const char*, const char*> buttons[] = {
        {&playButton, "Play from line", "Jump the song to the start of the selected line."},
        {&regenerateButton, "Regenerate", "Make the lyrics again from the song. Your changes are replaced."},
        {&revertButton, "Revert", "Throw the changes away and read the saved lyrics again."},
        {&saveButton, "Save", "Write the lyrics. The Lyrics window shows them at once."},
        {&splitButton, "Split", "Cut the selected line into two at its middle."},
        {&mergeButton, "Merge up", "Join the selected line to the one above it."},
        {&deleteButton, "Delete", "Delete the selected line."},
        {&insertButton, "Insert below", "Add an empty line under the selected one."},
        {&earlierButton, "Shift -0.5 s", "Move every line 0.5 seconds earlier."},
        {&laterButton, "Shift +0.5 s", "Move every line 0.5 seconds later."},
    };
    for (const auto& [button, text, tip] : buttons)
    {
        button->setButtonText(Lang::tr(text));
        button->setTitle(Lang::tr(text));
        button->setTooltip(Lang::tr(tip));
        addAndMakeVisible(*button);
    }
    playButton.onClick = [this] { playFromLine(); };
    regenerateButton.onClick = [this] { askRegenerate(); };
    // Unlike Regenerate, this drops the changes without asking first.
    revertButton.onClick = [this]
    {
        reload();
        say(Lang::tr("Reverted"));
    };
    saveButton.onClick = [this] { save(); };
    splitButton.onClick = [this] { splitLine(); };
    mergeButton.onClick = [this] { mergeUp(); };
    deleteButton.onClick = [this] { deleteLine(); };
    insertButton.onClick = [this] { insertBelow(); };
    earlierButton.onClick = [this] { shiftLines(-0.5); };
    laterButton.onClick = [this] { shiftLines(0.5); };

    songLanguageLabel.setText(Lang::tr("Lyrics language"), juce::dontSendNotification);
    defaultLanguageLabel.setText(Lang::tr("Default for all songs"), juce::dontSendNotification);
    for (auto* label : {&songLanguageLabel, &defaultLanguageLabel})
    {
        label->setColour(juce::Label::textColourId, Theme::textDim);
        label->setFont(juce::Font(11.0f, juce::Font::bold));
        label->setBorderSize({});
        addAndMakeVisible(*label);
    }
    songLanguageBox.setTitle(Lang::tr("Lyrics language of this song"));
    songLanguageBox.setTooltip(Lang::tr(
        "The language the lyrics of this song are written in. Auto guesses it from the parts with the "
        "most singing. After a change the lyrics can be made again."));
    defaultLanguageBox.setTitle(Lang::tr("Default lyrics language"));
    defaultLanguageBox.setTooltip(Lang::tr(
        "The language for songs that have no language of their own (Auto = guessed from the singing)."));
    fillLanguageBoxes();
    // Set after the boxes are filled, so that filling them cannot store a language or bring up the
    // question about making the lyrics again.
    songLanguageBox.onChange = [this] { songLanguageChosen(); };
    defaultLanguageBox.onChange = [this] { defaultLanguageChosen(); };
    addAndMakeVisible(songLanguageBox);
    addAndMakeVisible(defaultLanguageBox);

    // The lines have to be read before update can find the current one among them.
    reload();
    update();
    // The size came first; the button pairs share their rows by the captions given since.
    resized();
    startTimer(50);
}

LyricsEditor::~LyricsEditor()
{
    // The list is destroyed after this body has run and would until then point to a model that is
    // being taken apart.
    list.setModel(nullptr);
}

juce::String LyricsEditor::defaultItemText(const juce::String& code) const
{
    return Lang::tr("Default") + " (" + languageName(code) + ")";
}

void LyricsEditor::fillLanguageBoxes()
{
    const auto* engine = feed.engine();
    const auto codes = languageCodes();
    const auto fallback = engine != nullptr ? engine->defaultLanguage() : juce::String("auto");
    // Item ids carry the choice: 1 is "Default", found in the song's box alone, and a code at
    // index k has id k + 2. The code at index 3 is item 5, and the handlers get back to it with 5
    // - 2. A code without a name is left out, but the ids of the others do not move up.
    songLanguageBox.addItem(defaultItemText(fallback), 1);
    for (int k = 0; k < codes.size(); ++k)
        if (const auto name = languageName(codes[k]); name.isNotEmpty())
        {
            songLanguageBox.addItem(name, k + 2);
            defaultLanguageBox.addItem(name, k + 2);
        }
    const int own = engine != nullptr ? codes.indexOf(engine->songLanguage(editedSong)) : -1;
    // A song without a listed code of its own, or no song at all, shows the "Default" item.
    songLanguageBox.setSelectedId(editedSong.isNotEmpty() && own >= 0 ? own + 2 : 1,
                                  juce::dontSendNotification);
    const int fallbackIndex = codes.indexOf(fallback);
    // A default that is not in the list shows as id 2, the id of the first code, because this box
    // has no item 1.
    defaultLanguageBox.setSelectedId(fallbackIndex >= 0 ? fallbackIndex + 2 : 2, juce::dontSendNotification);
}

bool LyricsEditor::editedSongLoaded() const
{
    // An editor opened with no song loaded has nothing to compare and counts as matching, so it
    // follows whatever the feed plays.
    return editedSong.isEmpty() || feed.song() == editedSong;
}

double LyricsEditor::songPosition() const
{
    return editedSongLoaded() ? feed.position() : 0.0;
}

void LyricsEditor::say(const juce::String& text) const
{
    A11y::announce(*this, text, false);
}

int LyricsEditor::selectedRow() const
{
    const int row = list.getSelectedRow();
    // The list's selection can lag behind the lines until updateContent has run, so the row is
    // checked against the lines themselves. Callers may use any result of 0 or more as an index.
    return row >= 0 && row < (int) lyrics.lines.size() ? row : -1;
}

void LyricsEditor::timerCallback()
{
    update();
}

void LyricsEditor::update()
{
    position = songPosition();
    const int index = currentLineAt(lyrics, position);
    // Repaints on a change of line only, as this runs twenty times a second.
    if (index != currentIndex)
    {
        currentIndex = index;
        list.repaint();
        repaint(previewArea);
    }
    // The dirty test keeps a file written meanwhile from replacing unsaved changes. Any difference
    // in time counts, not just a later one. A file that has gone leaves the lines as they are, and
    // reload notes the new time, so one change is read once.
    if (!dirty && lyricFile.existsAsFile() && lastWriteTime(lyricFile) != lyricFileTime)
        reload();
    const bool selected = selectedRow() >= 0;
    for (auto* button : {&playButton, &splitButton, &mergeButton, &deleteButton, &insertButton})
        button->setEnabled(selected);
    saveButton.setEnabled(dirty);
    revertButton.setEnabled(dirty);
}

void LyricsEditor::rebuildRows()
{
    list.updateContent();
    list.repaint();
}

// Pass true for refresh when rows were added, removed or given other content: updateContent makes
// the list ask refreshComponentForRow again, which a repaint alone does not do. onDirtyChanged is
// called for the first change after a clean state and not for those that follow.
void LyricsEditor::markChanged(bool refresh)
{
    if (!dirty)
    {
        dirty = true;
        repaint();
        if (onDirtyChanged)
            onDirtyChanged();
    }
    if (refresh)
        list.updateContent();
    list.repaint();
    repaint();
}

void LyricsEditor::setDirty(bool flag)
{
    // Callers set the flag without looking at it first; the callback hears of real changes alone.
    if (flag == dirty)
        return;
    dirty = flag;
    repaint();
    if (onDirtyChanged)
        onDirtyChanged();
}

void LyricsEditor::reload()
{
    // A missing file gives an empty list of lines and is no error. Unsaved changes are lost here,
    // so callers have to be sure that they may go.
    lyrics = lyricFile.existsAsFile() ? readLrc(readTextFile(lyricFile)) : Lyrics();
    lyricFileTime = lastWriteTime(lyricFile);
    setDirty(false);
    rebuildRows();
    repaint();
}

bool LyricsEditor::save()
{
    // Set before writing, because writeLrc marks incomplete lyrics with a tag of their own. Lyrics
    // saved here therefore read back as complete, even when they were loaded as a part.
    lyrics.complete = true;
    if (!writeTextFile(lyricFile, writeLrc(lyrics)))
    {
        // The changes are still only here: the mark stays and the user is told.
        const auto text = Lang::tr("The lyrics could not be saved to ") + lyricFile.getFullPathName();
        say(text);
        DialogUtil::warn(this, Lang::tr("Lyrics editor"), text);
        return false;
    }
    // Without noting the time of its own write, the next update would take the file for changed
    // from outside and read it in again.
    lyricFileTime = lastWriteTime(lyricFile);
    setDirty(false);
    say(Lang::tr("Lyrics saved"));
    return true;
}

void LyricsEditor::askRegenerate()
{
    // The answer comes later, when the editor may be closed already; the pointer is then null and
    // the answer is dropped.
    juce::Component::SafePointer<LyricsEditor> safe(this);
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Regenerate lyrics"))
                              .withMessage(Lang::tr("Make the lyrics again from the song? Your changes to "
                                                    "them are replaced."))
                              .withButton(Lang::tr("Regenerate"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [safe](int result)
                          {
                              auto* editor = safe.getComponent();
                              if (result != 1 || editor == nullptr || editor->editedSong.isEmpty())
                                  return;
                              // Fetched when the answer arrives, so that no engine pointer is held
                              // while the question is open.
                              auto* engine = editor->feed.engine();
                              if (engine == nullptr || !engine->makeAgain(editor->editedSong))
                              {
                                  // Nothing will replace the lines: the changes and their mark stay.
                                  editor->say(engine != nullptr &&
                                                      engine->jobState(editor->editedSong) == Engine::making
                                                  ? Lang::tr("The lyrics are being made already")
                                                  : Lang::tr("Put this song in the Karaoke playlist to make "
                                                             "its lyrics."));
                                  return;
                              }
                              // Clean again, so the file the engine writes is read in.
                              editor->setDirty(false);
                              editor->say(Lang::tr("Making the lyrics again"));
                          });
}

void LyricsEditor::playFromLine()
{
    // With another song loaded, a seek would move that song to a time that belongs to this one.
    if (const int row = selectedRow(); row >= 0 && editedSongLoaded())
        feed.seek(lyrics.lines[(size_t) row].start);
}

void LyricsEditor::splitLine()
{
    const int row = selectedRow();
    if (row < 0)
    {
        say(Lang::tr("Select a line first"));
        return;
    }
    auto& line = lyrics.lines[(size_t) row];
    const int n = (int) line.words.size();
    if (n < 2)
        return;
    Line second;
    // The back half is copied before the resize cuts it off. An odd word goes to the second line:
    // 5 words become 2 and 3.
    second.words.assign(line.words.begin() + n / 2, line.words.end());
    line.words.resize((size_t) (n / 2));
    // The cut falls where the first word of the back half begins, and the words keep their times.
    // A line from 10 to 16 whose third of four words starts at 13 becomes 10 to 13 and 13 to 16.
    const double boundary = second.words.front().start;
    second.start = boundary;
    // Takes the old end, so it has to come before the next line overwrites that.
    second.end = line.end;
    line.end = boundary;
    // The insert can move the stored lines in memory, after which the reference to the first half
    // must not be used.
    lyrics.lines.insert(lyrics.lines.begin() + row + 1, std::move(second));
    markChanged(true);
    list.selectRow(row);
    say(Lang::tr("Line split"));
}

void LyricsEditor::mergeUp()
{
    const int row = selectedRow();
    if (row < 0)
    {
        say(Lang::tr("Select a line first"));
        return;
    }
    // The first line has nothing above it to join.
    if (row == 0)
        return;
    auto& above = lyrics.lines[(size_t) row - 1];
    auto& line = lyrics.lines[(size_t) row];
    above.words.insert(above.words.end(), line.words.begin(), line.words.end());
    // The upper line keeps its start and takes the lower one's end, so a pause between them
    // becomes part of the line: 10 to 12 and 13 to 15 give 10 to 15. This is read before the
    // erase, which ends the use of both references.
    above.end = line.end;
    lyrics.lines.erase(lyrics.lines.begin() + row);
    markChanged(true);
    list.selectRow(row - 1);
    say(Lang::tr("Lines joined"));
}

void LyricsEditor::deleteLine()
{
    const int row = selectedRow();
    if (row < 0)
    {
        say(Lang::tr("Select a line first"));
        return;
    }
    lyrics.lines.erase(lyrics.lines.begin() + row);
    markChanged(true);
    // The line after the deleted one has moved up to the same row, so pressing Delete again goes
    // on with it. When the last line was deleted there is no such row, and the selection is
    // cleared.
    if (row < (int) lyrics.lines.size())
        list.selectRow(row);
    else
        list.deselectAllRows();
    say(Lang::tr("Line deleted"));
}

void LyricsEditor::insertBelow()
{
    const int row = selectedRow();
    // The new line begins where the selected one ends; with no selection it goes to the top at 0.
    const double start = row >= 0 ? lyrics.lines[(size_t) row].end : 0.0;
    Line line;
    line.start = start;
    line.end = start + 1.0;
    // The line needs a word from the outset: readLine turns away a line without words, so an empty
    // one would be gone after saving and reading back.
    line.words.push_back({"...", start, start + 1.0});
    const int at = row >= 0 ? row + 1 : 0;
    lyrics.lines.insert(lyrics.lines.begin() + at, std::move(line));
    markChanged(true);
    // Comes after markChanged, because the list accepts a row only within the count it knows, and
    // updateContent is what tells it of the added one.
    list.selectRow(at);
    say(Lang::tr("Line added"));
}

void LyricsEditor::shiftLines(double delta)
{
    shiftAll(lyrics, delta);
    markChanged(true);
    // The spoken texts name half a second, so another delta would need texts of its own.
    say(Lang::tr(delta < 0.0 ? "All lines 0.5 seconds earlier" : "All lines 0.5 seconds later"));
}

void LyricsEditor::songLanguageChosen()
{
    const int id = songLanguageBox.getSelectedId();
    if (id < 1 || editedSong.isEmpty())
        return;
    // The "Default" item hands the engine an empty code in place of a language. The choice is
    // stored before the question below is put and stays when the user answers Cancel.
    const auto code = id == 1 ? juce::String() : languageCodes()[id - 2];
    if (auto* engine = feed.engine())
        engine->setSongLanguage(editedSong, code);
    say(Lang::tr("Lyrics language: ") + songLanguageBox.getText());
    askRegenerate();
}

void LyricsEditor::defaultLanguageChosen()
{
    const int id = defaultLanguageBox.getSelectedId();
    // Ids start at 2 in this box; 0 means that nothing is selected.
    if (id < 2)
        return;
    const auto code = languageCodes()[id - 2];
    if (auto* engine = feed.engine())
        engine->setDefaultLanguage(code);
    // The first item of the song's box names the default in brackets and has to follow it.
    songLanguageBox.changeItemText(1, defaultItemText(code));
    say(Lang::tr("Default lyrics language: ") + defaultLanguageBox.getText());
}

int LyricsEditor::getNumRows()
{
    return (int) lyrics.lines.size();
}

void LyricsEditor::paintListBoxItem(int row, juce::Graphics& g, int, int, bool selected)
{
    // The order decides which colour wins: the line being sung covers the selection, and the
    // selection covers the stripes of the odd rows. Other rows are left unpainted, and the list's
    // transparent background lets the editor show through.
    if (row == currentIndex)
        g.fillAll(juce::Colour(0xff3a3220));
    else if (selected)
        g.fillAll(Theme::selection.withAlpha((juce::uint8) 0x59));
    else if (row % 2 == 1)
        g.fillAll(Theme::sectionBg.withAlpha((juce::uint8) 0x80));
}

juce::Component* LyricsEditor::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // The list hands over the old component with the duty to return it or delete it, so each path
    // that does not return it deletes it first. Deleting null, for a row that had none, does
    // nothing.
    if (row < 0 || row >= (int) lyrics.lines.size())
    {
        delete existing;
        return nullptr;
    }
    auto* rowComp = dynamic_cast<RowComp*>(existing);
    if (rowComp == nullptr)
    {
        delete existing;
        rowComp = new RowComp(*this);
    }
    rowComp->update(row);
    return rowComp;
}

void LyricsEditor::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    if (row >= 0 && row < (int) lyrics.lines.size() && editedSongLoaded())
        feed.seek(lyrics.lines[(size_t) row].start);
}

void LyricsEditor::selectedRowsChanged(int lastRowSelected)
{
    // The test also covers the -1 that comes when the selection is cleared. Rows are spoken
    // counting from 1.
    if (lastRowSelected >= 0 && lastRowSelected < (int) lyrics.lines.size())
        say(Lang::tr("Line ") + juce::String(lastRowSelected + 1) + ": " +
            lyrics.lines[(size_t) lastRowSelected].text());
}

void LyricsEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 40);
    headerArea = {10, 6, juce::jmax(0, w - 20), juce::jmax(0, top - 12)};
    {
        int right = headerArea.getRight(), room = headerArea.getWidth();
        const std::pair<juce::Component*, int> header[] = {
            {&saveButton, 70}, {&revertButton, 70}, {&regenerateButton, 100}, {&playButton, 120}};
        // Laid out from the right edge inwards, so in a narrow window the buttons late in the
        // table give way first: with 200 pixels, Save and Revert get 70 each, Regenerate the 48
        // left after two gaps, and Play none.
        for (const auto& [button, width] : header)
        {
            const int used = juce::jmin(room, width);
            button->setBounds(right - used, headerArea.getY(), used, headerArea.getHeight());
            right -= used;
            room -= used;
            const int gap = juce::jmin(room, 6);
            right -= gap;
            room -= gap;
        }
    }

    const int p = juce::jmin(w, 210);
    sidePanel = {w - p, top, p, h - top};
    list.setBounds(0, top, w - p, h - top);

    const int ix = sidePanel.getX() + 10, iw = juce::jmax(0, p - 20);
    const int ih = juce::jmax(0, sidePanel.getHeight() - 16);
    previewArea = {ix, sidePanel.getY() + 8, iw, juce::jmin(ih, 130)};

    int y = previewArea.getBottom();
    // The height still free in the panel. gap and take below both draw on it, so in a low window
    // the controls at the bottom shrink to nothing and do not run past the edge. The rows and gaps
    // after the preview need 224 pixels, which a window height of 410 provides.
    int left = ih - previewArea.getHeight();
    const auto gap = [&](int size)
    {
        const int used = juce::jmin(left, size);
        y += used;
        left -= used;
    };
    const auto take = [&](int size)
    {
        const int used = juce::jmin(left, size);
        const juce::Rectangle<int> area(ix, y, iw, used);
        y += used;
        left -= used;
        return area;
    };
    const auto pair = [&](juce::Button& a, juce::Button& b)
    {
        const auto area = take(28);
        // Halves while both captions fit them; else (a longer translation) each button takes the width its
        // caption needs and the two share what is left, so neither is squeezed while both fit the row.
        int first = iw / 2 - 2;
        const int needA = captionWidth(a), needB = captionWidth(b);
        if (needA > first || needB > iw - first - 4)
        {
            const int both = juce::jmax(1, needA + needB);
            // In a row of 190, captions needing 110 and 60 leave 16 pixels over, 8 for each: 118
            // and 68 wide. Needs of 120 and 100 do not fit, so the 186 pixels are shared in
            // proportion, 101 and 85.
            first = needA + needB + 4 <= iw ? needA + (iw - 4 - needA - needB) / 2
                                            : (int) ((juce::int64) juce::jmax(0, iw - 4) * needA / both);
        }
        a.setBounds(area.withWidth(first));
        b.setBounds(area.withTrimmedLeft(juce::jmin(iw, first + 4)));
    };
    gap(8);
    pair(splitButton, mergeButton);
    gap(6);
    pair(deleteButton, insertButton);
    gap(6);
    gap(8);
    pair(earlierButton, laterButton);
    gap(6);
    gap(10);
    songLanguageLabel.setBounds(take(16));
    songLanguageBox.setBounds(take(28));
    gap(8);
    defaultLanguageLabel.setBounds(take(16));
    defaultLanguageBox.setBounds(take(28));
}

void LyricsEditor::paint(juce::Graphics& g)
{
    const auto header = headerArea, side = sidePanel, preview = previewArea;
    g.fillAll(Theme::bodyBg);

    const auto panel = Theme::sectionBg;
    // Five sixths of each colour part give a darker shade of the theme's section colour, so the
    // panel follows a change of theme colour.
    g.setColour(juce::Colour::fromRGBA((juce::uint8)(panel.getRed() * 5 / 6),
                                       (juce::uint8)(panel.getGreen() * 5 / 6),
                                       (juce::uint8)(panel.getBlue() * 5 / 6), panel.getAlpha()));
    g.fillRect(side);
    g.setColour(Theme::sectionBorder);
    g.fillRect(side.getX(), side.getY(), 1, side.getHeight());

    const int titleWidth = juce::jmin(header.getWidth(), 110);
    g.setColour(Theme::accentBlue);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(Lang::tr("Lyrics") + (dirty ? " *" : ""), header.withWidth(titleWidth),
               juce::Justification::centredLeft, true);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(13.0f));
    const auto shownTitle = editedSongLoaded() && feed.title().isNotEmpty() ? feed.title() : editedTitle;
    g.drawText(shownTitle,
               juce::Rectangle<int>{header.getX() + titleWidth, header.getY(),
                                    juce::jmax(0, header.getWidth() - titleWidth - 360), header.getHeight()},
               juce::Justification::centredLeft, true);

    const int labelHeight = juce::jmin(preview.getHeight(), 16);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(Lang::tr("Now"), preview.withHeight(labelHeight), juce::Justification::centredLeft, true);
    const auto rest = preview.withTrimmedTop(labelHeight);
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(rest.reduced(0, 2).toFloat(), 4.0f);
    const int f = juce::jmax(0, rest.getHeight() - 16);
    // The current line gets half the height but at least 36 pixels while there are that many; the
    // next line gets the rest. 98 pixels split into 49 and 49, 50 into 36 and 14, and 30 leave
    // nothing for the next line.
    const int i = juce::jmin(f, juce::jmax(f / 2, 36));
    const int count = (int) lyrics.lines.size();
    // The index dates from the last update, and an edit since then may have shortened the list, so
    // it is checked again before use.
    if (currentIndex >= 0 && currentIndex < count)
    {
        const int textWidth = juce::jmax(0, rest.getWidth() - 12);
        g.setColour(juce::Colour(sungGold));
        g.setFont(juce::Font(15.0f, juce::Font::bold));
        g.drawFittedText(lyrics.lines[(size_t) currentIndex].text(), rest.getX() + 6, rest.getY() + 8,
                         textWidth, i, juce::Justification::centred, 2);
        if (currentIndex + 1 < count)
        {
            g.setColour(juce::Colour(0xff8a8a92));
            g.setFont(juce::Font(12.0f));
            g.drawFittedText(lyrics.lines[(size_t) currentIndex + 1].text(), rest.getX() + 6,
                             rest.getY() + 8 + i, textWidth, f - i, juce::Justification::centred, 2);
        }
    }
}
} // namespace Karaoke
