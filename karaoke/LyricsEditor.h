#pragma once

#include "karaoke/LyricsFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Karaoke
{
/** A line start as the editor shows it, m:ss.t, cut (never rounded up) to tenths; negative as 0:00.0. */
juce::String formatTimeText(double seconds);
/** Reads a typed line start: seconds ("83.5") or minutes ":" seconds ("1:23.5"); false for anything
    with other characters than digits, "." and ":", or with an empty side of the ":". */
bool readTypedTime(const juce::String& text, double& seconds);
/** Adds one amount to every time of the lyrics, raised so that no line starts before 0. */
void shiftAll(Lyrics& lyrics, double delta);
/** Moves a line with its words by d, raised so that it does not start before 0. */
void moveLine(Line& line, double delta);

/** The editor of one song's lyric file: a list with one row per line (time and words), buttons to
    play from a line, split, merge, delete and insert lines and shift every time, a preview of the line
    being sung, the song's lyrics language and the default one, and Save, Revert and Regenerate.
    Changes stay in memory until Save; while there are none the editor follows the file on disk.

    The song it edits is the one loaded when it was made: Regenerate and the language act on that song
    even after the player has moved on, and the position counts only while that song is loaded.

    Thread: message
*/
class LyricsEditor : public juce::Component, private juce::Timer, public juce::ListBoxModel
{
public:
    /** One row of the list: the line's start, its words and two nudge buttons. */
    class RowComp : public juce::Component
    {
    public:
        explicit RowComp(LyricsEditor& owner);
        ~RowComp() override;

        void update(int index);
        void mouseDown(const juce::MouseEvent& e) override;
        void resized() override;

        void commitTime();
        void commitText();
        /** Moves the line by one step of 0.1 s, or of 0.01 s when `fine` (Ctrl or Cmd held). */
        void nudge(int direction, bool fine);

        LyricsEditor& editor;
        int row = -1;
        juce::TextEditor timeField, textField;
        juce::TextButton earlierButton{"-"}, laterButton{"+"};

    private:
        bool validRow() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RowComp)
    };

    LyricsEditor(Feed feed, const juce::File& lyricFile);
    ~LyricsEditor() override;

    /** Writes the lyrics to the file; false (the change mark kept, the failure shown) when it could not
        be written. */
    bool save();
    /** Reads the file again, dropping the changes. */
    void reload();
    /** An edit was made; `refresh` rebuilds the list's rows. */
    void markChanged(bool refresh);
    void setDirty(bool flag);
    /** Asks, then has the lyrics engine make the song's lyrics again. */
    void askRegenerate();
    /** The timer's step: position, current line, following the file, enabling. */
    void update();

    // Button actions, also for keyboard and tests.
    void playFromLine();
    void splitLine();
    void mergeUp();
    void deleteLine();
    void insertBelow();
    void shiftLines(double delta);
    void songLanguageChosen();
    void defaultLanguageChosen();

    bool isDirty() const noexcept { return dirty; }
    const Lyrics& lines() const noexcept { return lyrics; }
    Lyrics& editableLines() noexcept { return lyrics; }
    const juce::File& file() const noexcept { return lyricFile; }
    const juce::String& song() const noexcept { return editedSong; }
    int currentLine() const noexcept { return currentIndex; }
    int selectedRow() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& e) override;
    void selectedRowsChanged(int lastRowSelected) override;

    std::function<void()> onDirtyChanged;

    juce::ListBox list;
    juce::TextButton playButton, regenerateButton, revertButton, saveButton, splitButton, mergeButton,
        deleteButton, insertButton, earlierButton, laterButton;
    juce::Label songLanguageLabel, defaultLanguageLabel;
    juce::ComboBox songLanguageBox, defaultLanguageBox;

private:
    void timerCallback() override;
    void rebuildRows();
    void fillLanguageBoxes();
    juce::String defaultItemText(const juce::String& code) const;
    /** The edited song is the one the player has loaded (or the song is not known). */
    bool editedSongLoaded() const;
    double songPosition() const;
    void say(const juce::String& text) const;

    Feed feed;
    juce::File lyricFile;
    juce::String editedSong, editedTitle;
    juce::int64 lyricFileTime = 0;
    Lyrics lyrics;
    bool dirty = false;
    double position = 0.0;
    int currentIndex = -2;
    juce::Rectangle<int> headerArea, sidePanel, previewArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LyricsEditor)
};
} // namespace Karaoke
