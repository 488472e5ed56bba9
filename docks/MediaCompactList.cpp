// The compact media player's song list: the player model's shared view with the library's columns, sort
// and selection, filtered by the player's search box, scrolled smoothly, sorted and resized from its own
// column header and reordered by dragging rows.
#include "docks/MediaCompact.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "player/LibraryEdits.h"
#include "player/Loudness.h"
#include "player/MediaFiles.h"
#include "player/PlayerView.h"
#include "player/PlayerWork.h"
#include "player/ui/LibraryMenus.h"
#include "setup/CommandRegistry.h"

#include <algorithm>
#include <cmath>

namespace SideDocks
{
namespace
{
// An id that is no column is expected to give an empty name; applySort relies on that to turn such
// ids away.
juce::String columnName(int id)
{
    return RecorderUi::songColumnName(id);
}

// Ignores case, so "abba" finds "ABBA". rebuildList tests for an empty needle itself before it
// asks here.
bool holds(const juce::String& text, const juce::String& needle)
{
    return text.containsIgnoreCase(needle);
}

// Gives the text painted in one cell. It is for display only: sorting and filtering work on the
// row itself. An id without a case here paints an empty cell.
juce::String cellOf(const PlayerLib::SongRow& r, int id)
{
    switch (id)
    {
        case PlayerLib::numberColumn:
            // Row numbers count from 0, the list shows them from 1.
            return juce::String(r.number + 1);
        case PlayerLib::nameColumn:
            return r.title;
        case PlayerLib::artistColumn:
            return r.artist;
        case PlayerLib::albumColumn:
            return r.album;
        case PlayerLib::genreColumn:
            return r.genre;
        case PlayerLib::durationColumn:
            return TimeText::minSec(r.seconds);
        case PlayerLib::addedColumn:
            return juce::Time(r.added).formatted("%d %b %Y");
        case PlayerLib::playsColumn:
            // A song not played yet leaves its cell blank instead of showing 0.
            return r.plays > 0 ? juce::String(r.plays) : juce::String();
        default:
            return {};
    }
}

// Shared by the sort and view menus, so both open at their button with the same item height. The
// column menu has no button to hang from and builds its own options.
juce::PopupMenu::Options menuAt(juce::Component* anchor)
{
    return juce::PopupMenu::Options()
        .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
        .withTargetComponent(anchor);
}
} // namespace

// Sets up each control once. The handlers capture `this` directly, which holds because the
// controls are members and go when the player goes; the menus shown later need a SafePointer
// instead, since they answer after the call has returned.
void MediaCompact::makeListControls()
{
    listFoldButton.setTooltip(Lang::tr("Click: fold or open the song list"));
    listFoldButton.onClick = [this] { listFoldStep(); };
    listButton.setTitle(Lang::tr("Playlist"));
    listButton.setTooltip(Lang::tr("Which list: All Songs, Recordings, Imported or a playlist"));
    listButton.onClick = [this] { showViewMenu(); };
    openSongsButton.setButtonText(Lang::tr("OPEN"));
    openSongsButton.setTitle(Lang::tr("Open songs"));
    openSongsButton.setTooltip(
        Lang::tr("Adds songs (WAV, AIFF, FLAC, MP3, M4A, and video: MP4, MOV, M4V) to "
                 "the playlist shown. You can also drop files or folders on the Player."));
    openSongsButton.onClick = [this]
    {
        if (onChooseFiles && model() != nullptr)
            onChooseFiles(targetPlaylist());
    };
    sortButton.setButtonText(Lang::tr("SORT"));
    sortButton.setTitle(Lang::tr("Sort by"));
    sortButton.setDescription(
        Lang::tr("Sort the songs like the columns of the Media window: #, Name, Artist, "
                 "Album, Genre, Duration, Date Added, Plays. The same choice again = the "
                 "other direction."));
    sortButton.setTooltip(
        Lang::tr("Sort by: #, Name, Artist, Album, Genre, Duration, Date Added or Plays (the "
                 "same as the Media window). Choose it again to reverse."));
    sortButton.onClick = [this] { showSortMenu(); };
    for (auto* button : {&listFoldButton, &listButton, &openSongsButton, &sortButton})
        addAndMakeVisible(button);

    searchBox.setTitle(Lang::tr("Search songs"));
    searchBox.setDescription(
        Lang::tr("Title, artist, album or genre. Return = play the first song, Esc = clear"));
    searchBox.setTooltip(
        Lang::tr("Search: title, artist, album or genre. Return = play the first song, Esc = "
                 "clear."));
    searchBox.setTextToShowWhenEmpty(Lang::tr("Search songs"), Theme::textDim);
    searchBox.setJustification(juce::Justification::centred);
    searchBox.setFont(juce::Font(14.0f));
    searchBox.onTextChange = [this] { searchChanged(); };
    searchBox.onReturnKey = [this]
    {
        // The front of `shown` is the first hit in the current sort order. Reading front() of an
        // empty vector is undefined, so a search without hits must stop here.
        if (model() == nullptr || shown.empty())
            return;
        playRow(shown.front());
        say(rowTitle(shown.front()));
    };
    searchBox.onEscapeKey = [this]
    {
        // The text is cleared without a notification because searchChanged is called directly
        // below; that way clearing runs the search once.
        searchBox.setText({}, juce::dontSendNotification);
        searchChanged();
    };
    addAndMakeVisible(searchBox);

    // The order matters: the default layout is the text of the header just after the standard
    // columns went in. followColumns goes back to it when the library stores no layout, and
    // storeColumns compares with it.
    RecorderUi::addSongColumns(columnLayout);
    defaultColumns = columnLayout.toString();
    // No layout text is a single newline: the first refresh takes up the stored one, even an empty one.
    appliedColumns = "\n";

    columnBar.setTitle(Lang::tr("Song list columns scroll bar"));
    listBar.setTitle(Lang::tr("Song list scroll bar"));
    for (auto* bar : {&columnBar, &listBar})
    {
        // The bars stay visible even when everything fits. Whether the column bar shows at all is
        // decided in layoutList, so it starts out hidden below.
        bar->setAutoHide(false);
        bar->addListener(this);
    }
    addChildComponent(columnBar);
    addAndMakeVisible(listBar);
    refreshListControls();
}

// Flips the flag first, because the caption, the spoken message and the layout all read it through
// listCollapsed(). With a model the flag is the shared one, so the Media window's view of it
// changes too; the player's own flag counts only without a model.
void MediaCompact::listFoldStep()
{
    if (auto* m = model())
        m->view().listCollapsed = !m->view().listCollapsed;
    else
        ownListCollapsed = !ownListCollapsed;
    say(Lang::tr("Playlist") + Lang::tr(listCollapsed() ? " collapsed" : " expanded"));
    refreshListControls();
    if (onLayoutChanged)
        onLayoutChanged();
    // Called even after the owner has laid out again: JUCE calls resized() on its own only when
    // the size changes, and the inner layout must change here in any case.
    resized();
    repaint();
}

// Collapsed, the caption has the up arrow, the word and the count, such as "PLAYLIST (12)" for 12
// entries in `songRows`. The count is that of the whole view, not of the rows the search box
// leaves. Open, it is the down arrow, with the word only when asked for.
juce::String MediaCompact::foldCaption(bool withWord) const
{
    const juce::String playlist = Lang::tr("PLAYLIST");
    if (listCollapsed())
        return juce::String(juce::CharPointer_UTF8("\xe2\x96\xb2 ")) + playlist + " (" +
               juce::String((int) songRows.size()) + ")";
    const juce::String arrow(juce::CharPointer_UTF8("\xe2\x96\xbc"));
    return withWord ? arrow + " " + playlist : arrow;
}

int MediaCompact::captionWidth(const juce::String& caption)
{
    // As the look-and-feel draws a text button's caption: its font, 4 px kept free on each side.
    return juce::roundToInt(
               std::ceil(TessaroLookAndFeel::uiFont("Semibold", 11.0f).getStringWidthFloat(caption))) +
           10;
}

// Brings the captions in line with the model. Each text is compared before it is set, so a refresh
// that changes nothing causes no new layout. The list's name stays "All Songs" when there is no
// model or when no choice matches the view and its key.
void MediaCompact::refreshListControls()
{
    auto* m = model();
    const auto fold = foldCaption(foldWordShown || listCollapsed());
    if (listFoldButton.getButtonText() != fold)
        listFoldButton.setButtonText(fold);
    listFoldButton.setTitle(Lang::tr("Playlist") + Lang::tr(listCollapsed() ? ", collapsed" : ", expanded"));
    auto name = Lang::tr("All Songs");
    if (m != nullptr)
        for (const auto& choice : RecorderUi::viewChoices(m->library()))
            if (choice.view == m->view().view && choice.key == m->view().viewKey)
            {
                name = choice.label;
                break;
            }
    const auto text = name + juce::String(juce::CharPointer_UTF8("  \xe2\x96\xbe"));
    if (listButton.getButtonText() != text)
    {
        listButton.setButtonText(text);
        // Before the player has its first bounds there is nothing to lay out.
        listButton.setDescription(name);
        // The header row shares its width out by the name's length.
        if (!getBounds().isEmpty())
            resized();
    }
    refreshControls();
}

// Cuts the area from the top into a 28 px header row, a 30 px search row and a 22 px column
// header, then takes the column bar from the bottom; the list gets the rest. `take` never asks for
// more than is left, so a very low player ends up with empty areas and not with negative heights.
void MediaCompact::layoutList(juce::Rectangle<int> rest)
{
    const int W = getWidth(), inner = juce::jmax(W - 16, 0);
    auto take = [&rest](int wanted) { return rest.removeFromTop(juce::jmin(rest.getHeight(), wanted)); };
    auto header = take(28);
    listHeader = header;
    const int hh = juce::jmax(header.getHeight() - 6, 0), hy = header.getY() + 3;
    const int openWidth = juce::jmin(inner, 56);
    // The header row is placed from the right. At a width of 300, `inner` is 284 and OPEN starts
    // at 284 - 56 + 8 = 236, which leaves the 8 px margin on its right.
    openSongsButton.setBounds(inner - openWidth + 8, hy, openWidth, hh);
    if (listCollapsed())
    {
        listFoldButton.setBounds(8, hy, juce::jmin(juce::jmax(openSongsButton.getX() - 4 - 8, 0), 150), hh);
        columnBar.setVisible(false);
        // Empty areas are what switches the list off: no mouse position lies inside them, so
        // presses and the wheel find neither rows nor columns.
        columnHeader = listArea = {};
        listBar.setBounds({});
        return;
    }
    sortButton.setBounds(openSongsButton.getX() - 4 - 52, hy, 52, hh);
    const int room = juce::jmax(sortButton.getX() - 4 - 8, 0);
    // The list's name is what the user reads there: in a narrow sidebar the fold button gives up its
    // word, then its width, before the list button cuts the name.
    const int listWanted = captionWidth(listButton.getButtonText());
    // Example at width 300: SORT starts at 180, so `room` is 168. A fold button of 92 leaves 72
    // for the list button. If the list's name needs 100, the fold button shrinks to 168 - 4 - 100
    // = 64 and the list button gets exactly 100. The lower limit is the arrow's width, or `room`
    // if even that is smaller, so the limits can't cross.
    int fold = juce::jmin(room, 92);
    if (room - fold - 4 < listWanted)
        fold = juce::jlimit(juce::jmin(room, foldArrowWidth), fold, room - 4 - listWanted);
    // Measured against the caption with its word, not the one shown now; otherwise the word could
    // not come back when the sidebar gets wider. The result is kept in `foldWordShown` so that
    // refreshListControls picks the same form.
    const bool wordFits = fold >= captionWidth(foldCaption(true));
    listFoldButton.setBounds(8, hy, fold, hh);
    listButton.setBounds(listFoldButton.getRight() + 4, hy,
                         juce::jmax(sortButton.getX() - 4 - listFoldButton.getRight() - 4, 0), hh);
    if (wordFits != foldWordShown)
    {
        foldWordShown = wordFits;
        listFoldButton.setButtonText(foldCaption(foldWordShown));
    }

    auto search = take(30);
    searchBox.setBounds(8, search.getY() + 3, inner, juce::jmax(search.getHeight() - 6, 0));
    columnHeader = take(22).withX(0).withWidth(W);

    const auto spans = columns();
    const int total = spans.empty() ? 0 : spans.back().x + spans.back().width;
    auto* m = model();
    // The width left for the cells: 10 px for the list's scroll bar, 10 px of margin on each side,
    // and 56 px for the gain figures while auto gain is on. At width 300 that is 270, or 214 with
    // gains. maxColumnOffset uses the same sum, and paintRows clips to it; change them together.
    const int visible = juce::jmax(W - (m != nullptr && m->library().autoGain ? 56 : 0) - 30, 40);
    const bool barShown = total > visible && !folded && !listCollapsed();
    columnBar.setVisible(barShown);
    if (barShown)
    {
        const int h = juce::jmin(rest.getHeight(), 10);
        columnBar.setBounds(10, rest.getBottom() - h + 1, juce::jmax(W - 20, 0), juce::jmax(h - 2, 0));
        rest.removeFromBottom(h);
    }
    const int w = juce::jmin(W, 10);
    listBar.setBounds(W - w + 1, rest.getY() + 2, juce::jmax(w - 2, 0), juce::jmax(rest.getHeight() - 4, 0));
    listArea = {0, rest.getY(), W - w, rest.getHeight()};
    // The height of the list may have changed, and with it the furthest scroll position, so the
    // old one is limited again.
    setScroll(scroll);
}

// Lists the visible columns from left to right, each starting where the one before ends: widths of
// 40 and 200 give x = 0 and x = 40. The x values know nothing of the 10 px margin or of
// `columnOffset`; painting and hit tests add those. The last span's end is the total width. Empty
// without a model.
std::vector<MediaCompact::ColumnSpan> MediaCompact::columns() const
{
    std::vector<ColumnSpan> spans;
    if (model() == nullptr)
        return spans;
    int x = 0;
    for (int i = 0; i < columnLayout.getNumColumns(true); ++i)
    {
        const int id = columnLayout.getColumnIdOfIndex(i, true);
        const int width = columnLayout.getColumnWidth(id);
        spans.push_back({id, x, width});
        x += width;
    }
    return spans;
}

// Compares the stored text with the one taken up last, so the header is rebuilt only after a real
// change. An empty stored text stands for the default layout. The new layout pass is needed
// because the total width decides whether the column bar shows.
void MediaCompact::followColumns(PlayerLib::PlayerModel& m)
{
    // The Media window stores its table's layout in the library; the list shows the same columns.
    const auto& stored = m.library().columns;
    if (stored == appliedColumns)
        return;
    appliedColumns = stored;
    columnLayout.restoreFromString(stored.isNotEmpty() ? stored : defaultColumns);
    resized();
}

void MediaCompact::storeColumns()
{
    auto* m = model();
    if (m == nullptr)
        return;
    const auto state = columnLayout.toString();
    // An empty stored layout counts as the default one, so columns left as they were don't write
    // to the library.
    if (state == (m->library().columns.isEmpty() ? defaultColumns : m->library().columns))
        return;
    // `appliedColumns` is set along with the library's text; otherwise the next followColumns
    // would take the player's own change for a new one and restore it again.
    m->library().columns = appliedColumns = state;
    m->save();
}

// `row` is an index into `songRows`, as in the other methods that take a row, not a position on
// screen. `shown` translates between the two. Out of range gives an empty title.
juce::String MediaCompact::rowTitle(int row) const
{
    return row >= 0 && row < (int) songRows.size() ? songRows[(size_t) row].title : juce::String();
}

bool MediaCompact::isRowSelected(int row) const
{
    return row >= 0 && row < (int) songRows.size() && selected().contains(songRows[(size_t) row].file);
}

// Walks the rows instead of copying the selection, which puts the files in list order and drops
// selected files the view doesn't hold. A file that occurs in more than one row is returned once.
juce::StringArray MediaCompact::selectedFiles() const
{
    juce::StringArray files;
    for (const auto& row : songRows)
        if (selected().contains(row.file))
            files.addIfNotAlreadyThere(row.file);
    return files;
}

// A Shift click selects from the anchor to the row and leaves the anchor where it was: with the
// anchor at 2, Shift on 5 selects 2 to 5, and Shift on 1 after that selects 1 to 2. Ctrl along
// with Shift keeps what was selected before. A plain or Ctrl click moves the anchor to its own
// row.
void MediaCompact::selectRow(int row, juce::ModifierKeys mods)
{
    if (row < 0 || row >= (int) songRows.size())
        return;
    const auto& file = songRows[(size_t) row].file;
    if (mods.isShiftDown() && selectionAnchor.isNotEmpty())
    {
        // If the anchor's song is no longer in the list, the range shrinks to the clicked row.
        int anchor = row;
        for (int i = 0; i < (int) songRows.size(); ++i)
            if (songRows[(size_t) i].file == selectionAnchor)
                anchor = i;
        if (!mods.isCtrlDown())
            selected().clear();
        for (int i = juce::jmin(anchor, row); i <= juce::jmax(anchor, row); ++i)
            selected().addIfNotAlreadyThere(songRows[(size_t) i].file);
        // Kept in list order, as the Media window's table keeps it: Play plays the first.
        selected() = selectedFiles();
        return;
    }
    if (mods.isCtrlDown())
    {
        if (selected().contains(file))
            selected().removeString(file);
        else
            selected().add(file);
    }
    else
        selected() = juce::StringArray(file);
    selected() = selectedFiles();
    selectionAnchor = file;
}

bool MediaCompact::listCollapsed() const
{
    auto* m = model();
    return m != nullptr ? m->view().listCollapsed : ownListCollapsed;
}

// Hands out the model's own array, so writing to it changes the selection the Media window shows
// as well. It is looked up on each call because `getModel` may answer differently the next time;
// without a model the spare member gives callers an array to work on.
juce::StringArray& MediaCompact::selected()
{
    auto* m = model();
    return m != nullptr ? m->view().selection : noSelection;
}

const juce::StringArray& MediaCompact::selected() const
{
    auto* m = model();
    return m != nullptr ? m->view().selection : noSelection;
}

// The selection and the anchor move to the song before it is loaded, so a later Shift click starts
// from the song that plays. The `true` asks for playback at once, where mouseUp passes `false` to
// load the song and let it wait.
void MediaCompact::playRow(int row)
{
    auto* m = model();
    if (m == nullptr || row < 0 || row >= (int) songRows.size())
        return;
    selected() = juce::StringArray(songRows[(size_t) row].file);
    selectionAnchor = selected()[0];
    m->loadSong(songRows[(size_t) row].file, true);
}

// Everything the list depends on goes into a `Built` record, and the work is done only when it
// differs from the last one. That is what lets painting and each mouse release call this freely. A
// new setting that affects the rows must join the record, or the list won't notice it. `shown`
// gets rising indices into `songRows`; selectStep's binary search needs that order.
void MediaCompact::rebuildList()
{
    auto* m = model();
    if (m == nullptr)
    {
        songRows.clear();
        shown.clear();
        built = {};
        return;
    }
    const auto& view = m->view();
    const Built now{
        m,           m->changeCount(),          view.view, view.sortColumn, view.sortForwards, view.viewKey,
        view.search, searchBox.getText().trim()};
    if (now == built)
        return;
    built = now;
    songRows = PlayerLib::buildRows(m->library(), m->folder(), view.view, view.viewKey, view.search);
    PlayerLib::sortRows(songRows, view.sortColumn, view.sortForwards);
    shown.clear();
    juce::StringArray files;
    for (int i = 0; i < (int) songRows.size(); ++i)
    {
        const auto& r = songRows[(size_t) i];
        files.add(r.file);
        if (now.needle.isEmpty() || holds(r.title, now.needle) || holds(r.artist, now.needle) ||
            holds(r.album, now.needle) || holds(r.genre, now.needle) ||
            holds(juce::File(r.file).getFileNameWithoutExtension(), now.needle))
            shown.push_back(i);
    }
    // Previous, Next and a song's end walk the view on display.
    m->setQueue(files);
    // Drops selected songs the view no longer holds. It runs backwards because removing an entry
    // moves the later ones down.
    for (int i = selected().size(); --i >= 0;)
        if (!files.contains(selected()[i]))
            selected().remove(i);
    setScroll(scroll);
}

void MediaCompact::searchChanged()
{
    // The Media window filters by the same shared text, so both lists agree; blanks alone find all.
    if (auto* m = model())
        m->view().search = searchBox.getText().trim();
    // A wheel glide still under way would otherwise pull the new, perhaps much shorter, list
    // towards its old target.
    smoothScrolling = false;
    scroll = scrollTarget = 0.0f;
    rebuildList();
    updateScrollBars();
    say(juce::String((int) shown.size()) + Lang::tr(" songs"));
    repaint();
}

// Counts only the rows that passed the search: 20 shown songs in an area 240 px high give 20 * 30
// - 240 = 360. A list that fits can't scroll.
float MediaCompact::maxScroll() const
{
    return (float) juce::jmax((int) shown.size() * rowHeight - listArea.getHeight(), 0);
}

// How far the columns can move left until the last one ends at the edge of the cell area. With a
// total of 500 and 214 px visible it is 286.
float MediaCompact::maxColumnOffset() const
{
    const auto spans = columns();
    const int total = spans.empty() ? 0 : spans.back().x + spans.back().width;
    auto* m = model();
    const int visible = juce::jmax(getWidth() - (m != nullptr && m->library().autoGain ? 56 : 0) - 30, 40);
    return (float) juce::jmax(total - visible, 0);
}

// Limits the position but leaves `scrollTarget` alone, since smoothStep comes through here while
// the target still lies ahead. Code that jumps to a place sets the target too, or a glide would
// lead away from it.
void MediaCompact::setScroll(float newScroll)
{
    scroll = juce::jlimit(0.0f, maxScroll(), newScroll);
}

// Carries the scroll state over to the bars. No notification is sent: scrollBarMoved would take
// the change for the user's hand on the bar and end a glide. An empty list still gets a range of
// 1, so the bar has a valid range.
void MediaCompact::updateScrollBars()
{
    const double range = juce::jmax((double) shown.size() * rowHeight, 1.0);
    const double visible = juce::jmin(range, (double) juce::jmax(listArea.getHeight(), 1));
    if (listBar.getRangeLimit().getEnd() != range)
        listBar.setRangeLimits(0.0, range, juce::dontSendNotification);
    if (listBar.getCurrentRangeStart() != scroll || listBar.getCurrentRangeSize() != visible)
        listBar.setCurrentRange(scroll, visible, juce::dontSendNotification);

    const auto spans = columns();
    const int total = spans.empty() ? 0 : spans.back().x + spans.back().width;
    // The offset is limited here because the columns, the player's width or the gain figures may
    // have changed since it was set.
    columnOffset = juce::jlimit(0.0f, maxColumnOffset(), columnOffset);
    columnBar.setRangeLimits(0.0, juce::jmax(total, 1), juce::dontSendNotification);
    columnBar.setCurrentRange(columnOffset, (double) total - maxColumnOffset(), juce::dontSendNotification);

    // A theme colour with zero alpha counts as not set; the thumb then becomes light on dark
    // themes and dark on light ones, and the track is a faint tint of the thumb.
    const auto thumb =
        Theme::scrollThumb.getAlpha() != 0
            ? Theme::scrollThumb
            : (Theme::sectionBg.getBrightness() < 0.5f ? juce::Colour(0xff8b8f9b) : juce::Colour(0xff20242e));
    const auto track =
        Theme::scrollTrack.getAlpha() != 0 ? Theme::scrollTrack : thumb.withAlpha((juce::uint8) 0x2e);
    for (auto* bar : {&listBar, &columnBar})
    {
        bar->setColour(juce::ScrollBar::thumbColourId, thumb);
        bar->setColour(juce::ScrollBar::trackColourId, track);
        bar->setColour(juce::ScrollBar::backgroundColourId, thumb.withAlpha((juce::uint8) 0x1a));
    }
}

void MediaCompact::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &listBar)
    {
        // Moving the bar ends a glide, and the timer goes back to its slow rate, as the glide may
        // have set it to the fast one. Starting a running JUCE timer again just changes its
        // interval.
        smoothScrolling = false;
        setScroll((float) newRangeStart);
        scrollTarget = scroll;
        startTimer(tickMs);
    }
    else
        columnOffset = juce::jlimit(0.0f, maxColumnOffset(), (float) newRangeStart);
    repaint();
}

// Each step covers 30 percent of the way left, so the list starts fast and slows down: 100 px to
// go become 70, then 49, then 34.3. Below half a pixel it snaps to the target, here after 15 steps
// or about 240 ms, and the timer returns to its slow rate.
void MediaCompact::smoothStep()
{
    scroll += (scrollTarget - scroll) * 0.3f;
    if (std::abs(scrollTarget - scroll) < 0.5f)
    {
        scroll = scrollTarget;
        smoothScrolling = false;
        startTimer(tickMs);
    }
    setScroll(scroll);
    updateScrollBars();
    repaint(listArea);
}

// Scrolls only when the playing song's place in the list changes. Without that test each refresh
// would pull the list back while the user looks elsewhere. No song loaded, or one the search
// hides, counts as -1.
void MediaCompact::followPlayingSong()
{
    auto* m = model();
    int playingRow = -1;
    if (m != nullptr && m->isSongLoaded())
        for (int i = 0; i < (int) shown.size(); ++i)
            if (shown[(size_t) i] < (int) songRows.size() &&
                songRows[(size_t) shown[(size_t) i]].file == m->currentSong())
                playingRow = i;
    if (playingRow == lastPlayingRow)
        return;
    lastPlayingRow = playingRow;
    if (playingRow < 0 || smoothScrolling)
        return;
    const float top = (float) (playingRow * rowHeight);
    if (top < scroll || top + rowHeight > scroll + (float) listArea.getHeight())
    {
        // Puts the song near the middle. In an area of 300 px, 10 rows fit, so position 40 scrolls
        // to (40 - 5) * 30 = 1050; setScroll corrects the result near either end.
        setScroll((float) ((playingRow - juce::jmax(listArea.getHeight() / rowHeight, 1) / 2) * rowHeight));
        scrollTarget = scroll;
    }
}

// Takes a y in the player and returns an index into `songRows`, or -1 beside the rows. With the
// list scrolled by 100, a point 50 px below its top lies in 150 / 30 = 5, so `shown[5]` is the
// answer. std::floor matters: a plain cast would turn points just above the list into row 0.
int MediaCompact::rowAt(int y) const
{
    const int index = (int) std::floor(((float) (y - listArea.getY()) + scroll) / (float) rowHeight);
    return index >= 0 && index < (int) shown.size() ? shown[(size_t) index] : -1;
}

// Finds the column whose right edge lies within 5 px of x, with the same 10 px margin and offset
// the header is painted with. 0 means no edge, so no column may have the id 0.
int MediaCompact::columnEdgeAt(int x) const
{
    for (const auto& span : columns())
        if (std::abs((float) x - ((float) (columnHeader.getX() + 10 + span.x + span.width) - columnOffset)) <=
            5.0f)
            return span.id;
    return 0;
}

// Dragging makes sense only while the rows stand in the list's own order and none are filtered
// out; otherwise a gap on screen would not name one place in that order. `pressedSong` is set only
// by a plain press on a row.
bool MediaCompact::mayDragRows() const
{
    auto* m = model();
    return m != nullptr && pressedSong >= 0 && m->view().inListOrder() && searchBox.getText().isEmpty();
}

// Writes the sort into the shared view; rebuildList sees the change in its record and sorts again.
// The list goes to the top because the rows at the old position are now other songs.
void MediaCompact::applySort(int columnId, bool forwards)
{
    auto* m = model();
    if (m == nullptr || columnName(columnId).isEmpty())
        return;
    m->view().sortColumn = columnId;
    m->view().sortForwards = forwards;
    say(Lang::tr("Sort by") + " " + columnName(columnId) + ", " +
        Lang::tr(forwards ? "ascending" : "descending"));
    setScroll(0.0f);
    scrollTarget = 0.0f;
    rebuildList();
    repaint();
}

void MediaCompact::sortBy(int columnId)
{
    auto* m = model();
    if (m == nullptr)
        return;
    // The column already sorted by turns round, a new one starts ascending: a click on Name while
    // the list is sorted by Name ascending gives descending.
    applySort(columnId, m->view().sortColumn == columnId ? !m->view().sortForwards : true);
    grabKeyboardFocus();
}

void MediaCompact::showSortMenu()
{
    auto* m = model();
    if (m == nullptr)
        return;
    RecorderUi::sortMenu(m->view()).showMenuAsync(
        menuAt(&sortButton),
        [weak = juce::Component::SafePointer<MediaCompact>(this)](int result)
        {
            // The menu answers later, when the player or the model may be gone, so both are looked
            // up again. A result of 0 means the menu was closed without a choice; otherwise it is
            // the column's id.
            auto* self = weak.getComponent();
            auto* m = self != nullptr ? self->model() : nullptr;
            if (m == nullptr || result <= 0)
                return;
            self->applySort(result, m->view().sortColumn == result ? !m->view().sortForwards : true);
        });
}

void MediaCompact::showViewMenu()
{
    auto* m = model();
    if (m == nullptr)
        return;
    auto choices = RecorderUi::viewChoices(m->library());
    const auto shownPlaylist = targetPlaylist();
    RecorderUi::viewMenu(choices, m->view(), shownPlaylist)
        .showMenuAsync(
            menuAt(&listButton),
            [weak = juce::Component::SafePointer<MediaCompact>(this), choices, shownPlaylist](int result)
            {
                auto* self = weak.getComponent();
                auto* m = self != nullptr ? self->model() : nullptr;
                if (m == nullptr || result == 0)
                    return;
                // The fixed items are tested before the result is read as a place in `choices`.
                // Those places count from 1, as 0 means the menu was closed: result 3 is
                // `choices[2]`.
                if (result == RecorderUi::newPlaylistItem)
                {
                    if (self->onNewPlaylist)
                        self->onNewPlaylist();
                    return;
                }
                if (result == RecorderUi::importFolderItem || result == RecorderUi::addFolderItem)
                {
                    if (self->onChooseFolders)
                        self->onChooseFolders(result == RecorderUi::addFolderItem ? shownPlaylist
                                                                                  : juce::String());
                    return;
                }
                if (result < 1 || result > (int) choices.size())
                    return;
                const auto& choice = choices[(size_t) result - 1];
                // Stored as the view shown last, and every view of the model follows it.
                auto& view = m->view();
                view.view = choice.view;
                view.viewKey = choice.key;
                m->library().lastView = choice.view;
                m->library().lastViewKey = choice.key;
                m->save();
                self->say(choice.label);
                self->setScroll(0.0f);
                self->rebuildList();
                self->refreshListControls();
                self->repaint();
            });
}

// Applies the choice to the list's own header, then stores it, so the library and the Media
// window's table can follow. The layout pass comes last because hiding or showing a column can
// make the column bar appear or go.
void MediaCompact::showColumnMenu(juce::Rectangle<int> screenArea)
{
    RecorderUi::columnMenu(columnLayout)
        .showMenuAsync(juce::PopupMenu::Options()
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                           .withTargetScreenArea(screenArea),
                       [weak = juce::Component::SafePointer<MediaCompact>(this)](int result)
                       {
                           auto* self = weak.getComponent();
                           if (self == nullptr || result <= 0)
                               return;
                           RecorderUi::applyColumnChoice(self->columnLayout, result, self->defaultColumns);
                           self->storeColumns();
                           self->updateScrollBars();
                           self->resized();
                           self->repaint();
                       });
}

void MediaCompact::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(columnHeader.contains(e.getPosition()) && columnEdgeAt(e.x) != 0
                       ? juce::MouseCursor::LeftRightResizeCursor
                       : juce::MouseCursor::NormalCursor);
}

// Clears what an earlier press left, then sorts the press into header, song menu, double click or
// plain press. Only the last one sets `pressedSong`, which is how mouseDrag and mouseUp know that
// a row may be moved or chosen.
void MediaCompact::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    pressedSong = -1;
    dropRow = -1;
    pressX = e.x;
    pressY = e.y;
    if (model() == nullptr || folded)
        return;
    if (columnHeader.contains(e.getPosition()))
    {
        if (e.mods.isPopupMenu())
        {
            showColumnMenu({e.getScreenX(), e.getScreenY(), 1, 1});
            return;
        }
        // Tested before the columns themselves, so a press close to an edge starts a resize and
        // doesn't sort.
        if (const int edge = columnEdgeAt(e.x); edge != 0)
        {
            resizeColumn = edge;
            resizeStartWidth = columnLayout.getColumnWidth(edge);
            resizePressX = e.x;
            return;
        }
        for (const auto& span : columns())
        {
            const float left = (float) (columnHeader.getX() + 10 + span.x) - columnOffset;
            if ((float) e.x >= left && (float) e.x < left + (float) span.width)
            {
                sortBy(span.id);
                break;
            }
        }
        return;
    }
    if (!listArea.contains(e.getPosition()))
        return;
    const int song = rowAt(e.y);
    if (song < 0)
        return;
    if (e.mods.isPopupMenu())
    {
        // The song menu acts on the selection, or on the song clicked outside it.
        if (!isRowSelected(song))
            selectRow(song, {});
        if (onSongMenu)
            onSongMenu(selectedFiles(), songRows[(size_t) song].file);
        return;
    }
    if (e.getNumberOfClicks() > 1)
    {
        playRow(song);
        return;
    }
    // A plain press on a selected row leaves the selection whole, so several songs can be dragged
    // together. If no drag follows, mouseUp narrows it to the one song.
    if (!isRowSelected(song) || e.mods.isShiftDown() || e.mods.isCtrlDown())
        selectRow(song, e.mods);
    pressedSong = song;
    grabKeyboardFocus();
}

void MediaCompact::mouseDrag(const juce::MouseEvent& e)
{
    if (model() == nullptr)
        return;
    if (resizeColumn != 0)
    {
        // Worked out from the width and the mouse position at the press, not added up step by
        // step, so passing a limit and coming back causes no drift. A column of 120 pressed at x =
        // 200 and dragged to 170 becomes 90. The width is stored only when the button is released.
        columnLayout.setColumnWidth(resizeColumn,
                                    juce::jlimit(30, 600, resizeStartWidth + (e.x - resizePressX)));
        updateScrollBars();
        repaint();
        return;
    }
    if (!mayDragRows())
        return;
    // Small movements still count as a click; mouseUp uses the same 5 px. Once a drag has begun,
    // going back near its start doesn't end it.
    if (!dragging && e.getDistanceFromDragStart() < 5)
        return;
    dragging = true;
    // Half a row is added so that the nearest gap is chosen: with no scroll, 40 px below the top
    // gives gap 1 and 50 px gives gap 2. Gap 2 lies above the row at position 2; the highest
    // value, `shown.size()`, is the gap below the last row.
    dropRow = juce::jlimit(
        0, (int) shown.size(),
        (int) std::floor(((float) (e.y - listArea.getY()) + scroll + 15.0f) / (float) rowHeight));
    repaint();
}

// Ends the press in one of three ways: a column resize is stored, a drag moves the selected songs,
// or a click chooses one song. The press state is cleared in every case, so no later event acts on
// it.
void MediaCompact::mouseUp(const juce::MouseEvent& e)
{
    auto* m = model();
    if (resizeColumn != 0)
    {
        resizeColumn = 0;
        storeColumns();
    }
    else if (m != nullptr && dragging && dropRow >= 0)
    {
        const auto files = selectedFiles();
        // A drop below the last row has no song to go before, so the target stays empty.
        const auto target =
            dropRow < (int) shown.size() ? songRows[(size_t) shown[(size_t) dropRow]].file : juce::String();
        if (PlayerLib::moveSongs(*m, files, target, Lang::tr("Move")))
        {
            // The rows must be built again first, since the position spoken is read from the new
            // order. It is that of the first moved song, counted from 1.
            rebuildList();
            for (int i = 0; i < (int) shown.size(); ++i)
                if (songRows[(size_t) shown[(size_t) i]].file == files[0])
                    say(Lang::tr("Moved to position ") + juce::String(i + 1));
        }
    }
    // The list may have shrunk since the press (a song removed elsewhere): a row it no longer has is
    // passed over.
    else if (m != nullptr && pressedSong >= 0 && pressedSong < (int) songRows.size() &&
             !e.mods.isShiftDown() && !e.mods.isCtrlDown() && e.getDistanceFromDragStart() < 5)
    {
        selectRow(pressedSong, e.mods);
        // One song chosen waits in the player, ready for Play; a playing song is left alone.
        const auto& file = songRows[(size_t) pressedSong].file;
        if (!m->isPlaying() && !(m->isSongLoaded() && file == m->currentSong()))
            m->loadSong(file, false);
        say(rowTitle(pressedSong));
    }
    pressedSong = dropRow = -1;
    dragging = false;
    rebuildList();
    repaint();
}

void MediaCompact::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const bool overRows = listArea.contains(e.getPosition());
    const bool overHeader = columnHeader.contains(e.getPosition());
    if (!folded && (overRows || overHeader))
    {
        const float dx = wheel.deltaX, dy = wheel.deltaY;
        // Sideways movement, or the wheel with Shift, moves the columns, but only when they are
        // wider than the area; otherwise it counts as a normal scroll.
        if (maxColumnOffset() > 0.0f && (std::abs(dx) > std::abs(dy) || (e.mods.isShiftDown() && dy != 0.0f)))
        {
            const float delta = dx != 0.0f && std::abs(dx) >= std::abs(dy) ? dx : dy;
            columnOffset = juce::jlimit(0.0f, maxColumnOffset(), columnOffset - delta * 400.0f);
            updateScrollBars();
            repaint();
            return;
        }
        if (overRows && dy != 0.0f)
        {
            // A trackpad sends fine steps of its own, so the list follows directly, and setting
            // the target to the same place ends any glide. A notched wheel covers the same 240 px
            // per unit, but by a glide.
            if (wheel.isSmooth)
            {
                setScroll(scroll - dy * 8.0f * (float) rowHeight);
                scrollTarget = scroll;
                updateScrollBars();
                repaint(listArea);
                return;
            }
            // During a glide the next notch adds to its target, not to the place reached so far,
            // so quick turns add up. Two notches of 120 px lead to 240 even if the list has only
            // come to 40 when the second arrives.
            const float from = smoothScrolling ? scrollTarget : scroll;
            scrollTarget = juce::jlimit(0.0f, maxScroll(), from - dy * 240.0f);
            smoothScrolling = true;
            startTimer(smoothTickMs);
            return;
        }
    }
    // Whatever the list doesn't use goes to the base class, which passes it to the parent
    // component, so the surroundings can scroll.
    juce::Component::mouseWheelMove(e, wheel);
}

// Moves the selection one shown song up or down, starting from the first selected row. With
// nothing selected it takes the first shown song, whichever way the step goes.
void MediaCompact::selectStep(int delta)
{
    if (model() == nullptr || shown.empty())
        return;
    // A selected song the search hides still has its place in the list: the step goes from there to the
    // nearest shown song on that side.
    int selectedRow = -1;
    for (int i = 0; i < (int) songRows.size() && selectedRow < 0; ++i)
        if (selected().contains(songRows[(size_t) i].file))
            selectedRow = i;
    int place = 0;
    if (selectedRow >= 0)
    {
        const auto at = std::lower_bound(shown.begin(), shown.end(), selectedRow);
        const int index = (int) (at - shown.begin());
        const bool isShown = at != shown.end() && *at == selectedRow;
        // Example with `shown` = {2, 5, 9}: row 5 is shown at index 1, so down gives 2 and up
        // gives 0. Row 6 is hidden and the search lands at index 2, so down takes that one (row 9)
        // and up the one before it (row 5). The limit below holds the step at both ends.
        place = isShown || delta > 0 ? index + (isShown ? delta : 0) : index - 1;
        place = juce::jlimit(0, (int) shown.size() - 1, place);
    }
    const int song = shown[(size_t) place];
    selectRow(song, {});
    // Scrolls just far enough to bring the whole row into view. A row at 300 in an area of 240,
    // with the list at the top, leads to 330 - 240 = 90.
    const float top = (float) (place * rowHeight);
    if (top < scroll)
        setScroll(top);
    else if (top + rowHeight > scroll + (float) listArea.getHeight())
        setScroll(top + rowHeight - (float) listArea.getHeight());
    scrollTarget = scroll;
    say(rowTitle(song));
    grabKeyboardFocus();
}

// Looks up which command the user's key settings give this key and runs the few that mean
// something to the list. False lets keyPressed go on to its fixed keys, so a command assigned to
// one of those keys comes first.
bool MediaCompact::runCommand(const juce::KeyPress& key)
{
    auto* m = model();
    if (m == nullptr || keyCommands == nullptr)
        return false;
    const auto id = keyCommands->commandForKey(key);
    if (id == "edit.undo" || id == "edit.redo" || id == "edit.redo2")
    {
        stepLibrary(id == "edit.undo");
        return true;
    }
    if (id == "edit.selectAll")
    {
        selectAll();
        return true;
    }
    if (id == "media.play")
    {
        m->playPause();
        return true;
    }
    return false;
}

// The label is filled in by the step itself, so the message can name what was undone. The rows are
// not built here; keyPressed does that after the command.
void MediaCompact::stepLibrary(bool back)
{
    auto* m = model();
    if (m == nullptr)
        return;
    juce::String label;
    if (back ? m->undo(label) : m->redo(label))
    {
        // A playlist view whose playlist went shows all songs.
        auto& view = m->view();
        // An undo can take away the very playlist on display. The view must change before the next
        // rebuild, which would otherwise ask for the rows of a list that no longer exists.
        if (view.view == PlayerLib::playlistView && view.shownPlaylist(m->library()).isEmpty())
        {
            view.view = PlayerLib::allSongs;
            view.viewKey = {};
        }
        say(Lang::tr(back ? "Undo " : "Redo ") + label);
    }
    else
        say(Lang::tr(back ? "Nothing to undo in the Player" : "Nothing to redo in the Player"));
}

void MediaCompact::selectAll()
{
    selected().clear();
    // Goes through `shown`, so songs hidden by the search box stay out of the selection.
    for (const int row : shown)
        selected().add(songRows[(size_t) row].file);
    repaint();
}

void MediaCompact::deleteSelected()
{
    // No question asked: Undo brings the songs back.
    auto* m = model();
    const auto files = selectedFiles();
    if (m == nullptr || files.isEmpty())
        return;
    const auto playlist = targetPlaylist();
    // In a playlist view the songs only leave that playlist; in the other views they leave the
    // library. The caller builds the list again afterwards.
    if (m->view().view == PlayerLib::playlistView)
        PlayerLib::removeFromPlaylist(*m, playlist, files, Lang::tr("Remove from Playlist"));
    else if (PlayerLib::removeFromLibrary(*m, files, Lang::tr("Remove from Library")))
        say(juce::String(files.size()) +
            Lang::tr(" song(s) removed from the library (the files are still in the Player folder). Undo "
                     "brings them back."));
}

// Handles the list's keys while the player is open and has a model. Commands come first, then
// Return, Delete or Backspace, and the arrows without modifiers. True means the key is used up;
// false lets JUCE offer it to the parent component.
bool MediaCompact::keyPressed(const juce::KeyPress& key)
{
    if (model() == nullptr || folded)
        return false;
    if (runCommand(key))
    {
        // Undo and redo change the list at once; the shown rows must follow before painting.
        rebuildList();
        updateScrollBars();
        repaint();
        return true;
    }
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    if (key.getKeyCode() == juce::KeyPress::returnKey && plain)
    {
        // A copy is needed, since playRow replaces the shared selection while the loop still
        // compares with it.
        const auto files = selectedFiles();
        for (int i = 0; i < (int) songRows.size() && files.size() > 0; ++i)
            if (songRows[(size_t) i].file == files[files.size() - 1])
                playRow(i);
        return true;
    }
    if ((key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey) &&
        mods == juce::ModifierKeys())
    {
        deleteSelected();
        rebuildList();
        updateScrollBars();
        repaint();
        return true;
    }
    if ((key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey) &&
        mods == juce::ModifierKeys())
    {
        selectStep(key.getKeyCode() == juce::KeyPress::upKey ? -1 : 1);
        repaint();
        return true;
    }
    return false;
}

void MediaCompact::paintList(juce::Graphics& g)
{
    auto* m = model();
    if (m == nullptr || listCollapsed() || listArea.isEmpty())
        return;
    // The song menu and the Media window change the library between our ticks.
    rebuildList();
    paintColumnHeader(g);
    paintRows(g, *m);
}

void MediaCompact::paintColumnHeader(juce::Graphics& g)
{
    // The near-black bar of dark themes; light themes get their own darker section colour, where
    // their dark texts stay readable.
    const bool darkTheme = Theme::sectionBg.getBrightness() < 0.5f;
    g.setColour(darkTheme ? juce::Colour(0xff1a1a1d) : Theme::sectionBg.darker(0.18f));
    g.fillRect(columnHeader);
    g.setColour(Theme::sectionBorder);
    g.fillRect(columnHeader.getX(), columnHeader.getBottom() - 1, columnHeader.getWidth(), 1);
    juce::Graphics::ScopedSaveState state(g);
    // Keeps captions that are scrolled sideways out of the 10 px margins.
    g.reduceClipRegion(columnHeader.getX() + 10, columnHeader.getY(),
                       juce::jmax(columnHeader.getWidth() - 20, 0), columnHeader.getHeight());
    auto* m = model();
    const int sortColumn = m != nullptr ? m->view().sortColumn : 0;
    const float cy = (float) columnHeader.getCentreY();
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    for (const auto& span : columns())
    {
        const int x = columnHeader.getX() + span.x - juce::roundToInt(columnOffset);
        const bool sorted = span.id == sortColumn;
        g.setColour(sorted ? Theme::textNormal : Theme::textDim);
        // The sorted column gives up 12 px so that its caption doesn't run into the triangle.
        g.drawText(columnName(span.id), x + 13, columnHeader.getY(),
                   juce::jmax(span.width - 6, 0) - (sorted ? 12 : 0), columnHeader.getHeight(),
                   juce::Justification::centredLeft, true);
        const int end = x + span.width;
        g.setColour(Theme::sectionBorder);
        g.fillRect(end + 9, columnHeader.getY() + 4, 1, juce::jmax(columnHeader.getHeight() - 8, 0));
        if (sorted)
        {
            juce::Path triangle;
            const float tx = (float) end + 1.0f;
            // Without a model columns() is empty, so the loop body runs only where `m` is set.
            if (m->view().sortForwards)
                triangle.addTriangle(tx - 3.0f, cy + 2.0f, tx + 3.0f, cy + 2.0f, tx, cy - 3.0f);
            else
                triangle.addTriangle(tx - 3.0f, cy - 3.0f, tx + 3.0f, cy - 3.0f, tx, cy + 2.0f);
            g.setColour(Theme::textNormal);
            g.fillPath(triangle);
        }
    }
}

// Paints only the rows that can be seen, then the drop line and the focus frame on top. The gain
// figures stand still at the right edge while the cells move sideways under their own clip.
void MediaCompact::paintRows(juce::Graphics& g, PlayerLib::PlayerModel& m)
{
    g.setColour(Theme::sectionBorder);
    g.fillRect(listArea.getX(), listArea.getY(), listArea.getWidth(), 1);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(listArea);
        const auto spans = columns();
        // A scroll of 100 starts with row 3, drawn 10 px above the list's top; the clip cuts off
        // the part that sticks out.
        const int first = (int) scroll / rowHeight;
        int y = listArea.getY() - ((int) scroll % rowHeight);
        const bool autoGain = m.library().autoGain;
        for (int i = first; i < (int) shown.size() && y < listArea.getBottom(); ++i, y += rowHeight)
        {
            const int song = shown[(size_t) i];
            if (song < 0 || song >= (int) songRows.size())
                continue;
            const auto& r = songRows[(size_t) song];
            if (isRowSelected(song))
            {
                g.setColour(Theme::selection);
                g.fillRect(listArea.getX(), y, listArea.getWidth(), rowHeight);
            }
            g.setColour(Theme::sectionBorder.withMultipliedAlpha(0.7f));
            g.fillRect(listArea.getX(), y + rowHeight - 1, listArea.getWidth(), 1);
            int textWidth = juce::jmax(listArea.getWidth() - 20, 0);
            if (autoGain)
            {
                const int gainWidth = juce::jmin(textWidth, 56);
                double loudness = 0.0, peak = 0.0;
                // The dash stays while the song's loudness is not known.
                juce::String gain = "-";
                if (m.work().songLoudness(r.file, loudness, peak))
                {
                    const double db = PlayerLib::loudnessGainDb(loudness, peak, m.library().autoTarget);
                    // The plus sign starts above 0.05, so a gain that rounds to zero shows as "0.0
                    // dB" and not "+0.0 dB"; 0.3 shows as "+0.3 dB".
                    gain = (db > 0.05 ? "+" : "") + juce::String(db, 1) + " dB";
                }
                g.setColour(Theme::textDim);
                g.setFont(juce::Font(11.0f));
                g.drawText(gain, listArea.getRight() - 10 - gainWidth, y, gainWidth, rowHeight,
                           juce::Justification::centredRight, true);
                textWidth -= gainWidth;
            }
            // Saved and restored for each row: the narrower clip keeps long or scrolled cells off
            // the gain figures, and the next row needs the full width again for its background.
            juce::Graphics::ScopedSaveState cells(g);
            g.reduceClipRegion(listArea.getX() + 10, y, textWidth, rowHeight);
            const bool loaded = m.isSongLoaded() && r.file.equalsIgnoreCase(m.currentSong());
            for (const auto& span : spans)
            {
                const int x = listArea.getX() + span.x - juce::roundToInt(columnOffset) + 13;
                const int w = juce::jmax(span.width - 6, 0);
                // The loaded song shows a triangle in place of its number, whether it plays or
                // waits.
                if (span.id == PlayerLib::numberColumn && loaded)
                {
                    const float cx = (float) x + 7.0f, cy = (float) y + 15.0f;
                    juce::Path mark;
                    mark.addTriangle(cx - 4.0f, cy - 5.0f, cx - 4.0f, cy + 5.0f, cx + 5.0f, cy);
                    g.setColour(Theme::meterGreen);
                    g.fillPath(mark);
                    continue;
                }
                const bool right = span.id == PlayerLib::durationColumn || span.id == PlayerLib::playsColumn;
                const auto justification =
                    right ? juce::Justification::centredRight : juce::Justification::centredLeft;
                const auto text = cellOf(r, span.id);
                if (span.id == PlayerLib::nameColumn)
                {
                    g.setColour(Theme::textNormal);
                    g.setFont(juce::Font(14.0f));
                    // A long title is squeezed to 80 percent of its width before it is cut; the
                    // other cells are cut straight away.
                    g.drawFittedText(text, x, y, w, rowHeight, justification, 1, 0.8f);
                }
                else
                {
                    g.setColour(Theme::textDim);
                    g.setFont(juce::Font(span.id == PlayerLib::numberColumn ? 14.0f : 12.0f));
                    g.drawText(text, x, y, w, rowHeight, justification, true);
                }
            }
        }
    }
    const auto line = Theme::selection.brighter(0.6f);
    if (dropRow >= 0)
    {
        g.setColour(line);
        // Painted after the clip is lifted, because at gap 0 the line starts 1 px above the list.
        g.fillRect(listArea.getX(), listArea.getY() + dropRow * rowHeight - (int) scroll - 1,
                   listArea.getWidth(), 2);
    }
    // Asks only about the player itself, not its children, so the frame is gone while the user
    // types in the search box.
    if (hasKeyboardFocus(false))
    {
        g.setColour(line);
        g.drawRect(listArea, 1);
    }
}
} // namespace SideDocks
