// The compact media player's song list: the Media window's current view with its columns, sort and
// selection, filtered by the player's search box, scrolled smoothly, sorted and resized from its own
// column header and reordered by dragging rows.
#include "docks/MediaCompact.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "player/MediaFiles.h"

#include <algorithm>
#include <cmath>

namespace SideDocks
{
namespace
{
constexpr const char* columnNames[] = {"#",     "Name",     "Artist",     "Album",
                                       "Genre", "Duration", "Date Added", "Plays"};

juce::String columnName(int id)
{
    return id == PlayerLib::numberColumn ? juce::String("#")
                                         : Lang::tr(columnNames[juce::jlimit(1, 8, id) - 1]);
}

bool holds(const juce::String& text, const juce::String& needle)
{
    return text.containsIgnoreCase(needle);
}

juce::String cellOf(const RecorderUi::Content& c, int row, int id)
{
    const auto& r = c.rows[(size_t) row];
    switch (id)
    {
        case PlayerLib::nameColumn:
            return c.rowTitle(row);
        case PlayerLib::addedColumn:
            return juce::Time(r.added).formatted("%d %b %Y");
        default:
            return c.cellText(row, id);
    }
}
} // namespace

void MediaCompact::makeListControls()
{
    listFoldButton.setTooltip(Lang::tr("Click: fold or open the song list"));
    listFoldButton.onClick = [this] { listFoldStep(); };
    listButton.setTitle(Lang::tr("Playlist"));
    listButton.setTooltip(Lang::tr("Which list: All Songs, Recordings, Imported or a playlist"));
    listButton.onClick = [this]
    {
        if (auto* c = content())
            c->compactShowViewMenu(&listButton, juce::Component::SafePointer<juce::Component>(this),
                                   [weak = juce::Component::SafePointer<MediaCompact>(this)]
                                   {
                                       if (auto* self = weak.getComponent())
                                       {
                                           self->setScroll(0.0f);
                                           self->rebuildList();
                                           self->refreshListControls();
                                           self->repaint();
                                       }
                                   });
    };
    openSongsButton.setButtonText(Lang::tr("OPEN"));
    openSongsButton.setTitle(Lang::tr("Open songs"));
    openSongsButton.setTooltip(
        Lang::tr("Adds songs (WAV, AIFF, FLAC, MP3, M4A, and video: MP4, MOV, M4V) to "
                 "the playlist shown. You can also drop files or folders on the Player."));
    openSongsButton.onClick = [this]
    {
        if (auto* c = content())
            c->chooseFiles(targetPlaylist());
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
    sortButton.onClick = [this]
    {
        if (auto* c = content())
            c->compactShowSortMenu(&sortButton,
                                   [weak = juce::Component::SafePointer<MediaCompact>(this)]
                                   {
                                       if (auto* self = weak.getComponent())
                                       {
                                           self->setScroll(0.0f);
                                           self->rebuildList();
                                           self->repaint();
                                       }
                                   });
    };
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
        auto* c = content();
        if (c == nullptr || shown.empty())
            return;
        c->playRow(shown.front());
        say(c->rowTitle(shown.front()));
    };
    searchBox.onEscapeKey = [this]
    {
        searchBox.setText({}, juce::dontSendNotification);
        searchChanged();
    };
    addAndMakeVisible(searchBox);

    columnBar.setTitle(Lang::tr("Song list columns scroll bar"));
    listBar.setTitle(Lang::tr("Song list scroll bar"));
    for (auto* bar : {&columnBar, &listBar})
    {
        bar->setAutoHide(false);
        bar->addListener(this);
    }
    addChildComponent(columnBar);
    addAndMakeVisible(listBar);
    refreshListControls();
}

void MediaCompact::listFoldStep()
{
    listCollapsed() = !listCollapsed();
    say(Lang::tr("Playlist") + Lang::tr(listCollapsed() ? " collapsed" : " expanded"));
    refreshListControls();
    if (onLayoutChanged)
        onLayoutChanged();
    resized();
    repaint();
}

void MediaCompact::refreshListControls()
{
    auto* c = content();
    const juce::String playlist = Lang::tr("PLAYLIST");
    const auto fold = listCollapsed() ? juce::String(juce::CharPointer_UTF8("\xe2\x96\xb2 ")) + playlist +
                                            " (" + juce::String(c != nullptr ? (int) c->rows.size() : 0) + ")"
                                      : juce::String(juce::CharPointer_UTF8("\xe2\x96\xbc ")) + playlist;
    if (listFoldButton.getButtonText() != fold)
        listFoldButton.setButtonText(fold);
    listFoldButton.setTitle(Lang::tr("Playlist") + Lang::tr(listCollapsed() ? ", collapsed" : ", expanded"));
    const auto name = c != nullptr ? c->currentListName() : Lang::tr("All Songs");
    const auto text = name + juce::String(juce::CharPointer_UTF8("  \xe2\x96\xbe"));
    if (listButton.getButtonText() != text)
    {
        listButton.setButtonText(text);
        listButton.setDescription(name);
    }
    refreshControls();
}

void MediaCompact::layoutList(juce::Rectangle<int> rest)
{
    const int W = getWidth(), inner = juce::jmax(W - 16, 0);
    auto take = [&rest](int wanted) { return rest.removeFromTop(juce::jmin(rest.getHeight(), wanted)); };
    auto header = take(28);
    listHeader = header;
    const int hh = juce::jmax(header.getHeight() - 6, 0), hy = header.getY() + 3;
    const int openWidth = juce::jmin(inner, 56);
    openSongsButton.setBounds(inner - openWidth + 8, hy, openWidth, hh);
    if (listCollapsed())
    {
        listFoldButton.setBounds(8, hy, juce::jmin(juce::jmax(openSongsButton.getX() - 4 - 8, 0), 150), hh);
        columnBar.setVisible(false);
        columnHeader = listArea = {};
        listBar.setBounds({});
        return;
    }
    sortButton.setBounds(openSongsButton.getX() - 4 - 52, hy, 52, hh);
    const int room = juce::jmax(sortButton.getX() - 4 - 8, 0);
    listFoldButton.setBounds(8, hy, juce::jmin(room, 92), hh);
    listButton.setBounds(listFoldButton.getRight() + 4, hy,
                         juce::jmax(sortButton.getX() - 4 - listFoldButton.getRight() - 4, 0), hh);

    auto search = take(30);
    searchBox.setBounds(8, search.getY() + 3, inner, juce::jmax(search.getHeight() - 6, 0));
    columnHeader = take(22).withX(0).withWidth(W);

    const auto spans = columns();
    const int total = spans.empty() ? 0 : spans.back().x + spans.back().width;
    auto* c = content();
    const int visible = juce::jmax(W - (c != nullptr && c->library.autoGain ? 56 : 0) - 30, 40);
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
    setScroll(scroll);
}

std::vector<MediaCompact::ColumnSpan> MediaCompact::columns() const
{
    std::vector<ColumnSpan> spans;
    auto* c = content();
    if (c == nullptr || c->songsTable == nullptr)
        return spans;
    auto& header = c->songsTable->getHeader();
    int x = 0;
    for (int i = 0; i < header.getNumColumns(true); ++i)
    {
        const int id = header.getColumnIdOfIndex(i, true);
        const int width = header.getColumnWidth(id);
        spans.push_back({id, x, width});
        x += width;
    }
    return spans;
}

void MediaCompact::rebuildList()
{
    shown.clear();
    shownFromCount = 0;
    auto* c = content();
    if (c == nullptr)
        return;
    shownFromCount = c->rows.size();
    const auto needle = searchBox.getText().trim();
    for (int i = 0; i < (int) c->rows.size(); ++i)
    {
        const auto& r = c->rows[(size_t) i];
        if (needle.isEmpty() || holds(r.title, needle) || holds(r.artist, needle) || holds(r.album, needle) ||
            holds(r.genre, needle) || holds(juce::File(r.file).getFileNameWithoutExtension(), needle))
            shown.push_back(i);
    }
    setScroll(scroll);
}

void MediaCompact::searchChanged()
{
    // The Media window filters by the same shared text, so both lists agree; blanks alone find all.
    if (auto* c = content())
        c->setSearchText(searchBox.getText(), false);
    else if (auto* m = model())
        m->view().search = searchBox.getText().trim();
    smoothScrolling = false;
    scroll = scrollTarget = 0.0f;
    rebuildList();
    updateScrollBars();
    say(juce::String((int) shown.size()) + Lang::tr(" songs"));
    repaint();
}

float MediaCompact::maxScroll() const
{
    return (float) juce::jmax((int) shown.size() * rowHeight - listArea.getHeight(), 0);
}

float MediaCompact::maxColumnOffset() const
{
    const auto spans = columns();
    const int total = spans.empty() ? 0 : spans.back().x + spans.back().width;
    auto* c = content();
    const int visible = juce::jmax(getWidth() - (c != nullptr && c->library.autoGain ? 56 : 0) - 30, 40);
    return (float) juce::jmax(total - visible, 0);
}

void MediaCompact::setScroll(float newScroll)
{
    scroll = juce::jlimit(0.0f, maxScroll(), newScroll);
}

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
    columnOffset = juce::jlimit(0.0f, maxColumnOffset(), columnOffset);
    columnBar.setRangeLimits(0.0, juce::jmax(total, 1), juce::dontSendNotification);
    columnBar.setCurrentRange(columnOffset, (double) total - maxColumnOffset(), juce::dontSendNotification);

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
        smoothScrolling = false;
        setScroll((float) newRangeStart);
        scrollTarget = scroll;
        startTimer(tickMs);
    }
    else
        columnOffset = juce::jlimit(0.0f, maxColumnOffset(), (float) newRangeStart);
    repaint();
}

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

void MediaCompact::followPlayingSong()
{
    auto* c = content();
    int playingRow = -1;
    if (c != nullptr && c->isSongLoaded())
        for (int i = 0; i < (int) shown.size(); ++i)
            if (shown[(size_t) i] < (int) c->rows.size() &&
                c->rows[(size_t) shown[(size_t) i]].file == c->model.currentSong())
                playingRow = i;
    if (playingRow == lastPlayingRow)
        return;
    lastPlayingRow = playingRow;
    if (playingRow < 0 || smoothScrolling)
        return;
    const float top = (float) (playingRow * rowHeight);
    if (top < scroll || top + rowHeight > scroll + (float) listArea.getHeight())
    {
        setScroll((float) ((playingRow - juce::jmax(listArea.getHeight() / rowHeight, 1) / 2) * rowHeight));
        scrollTarget = scroll;
    }
}

int MediaCompact::rowAt(int y) const
{
    const int index = (int) std::floor(((float) (y - listArea.getY()) + scroll) / (float) rowHeight);
    return index >= 0 && index < (int) shown.size() ? shown[(size_t) index] : -1;
}

int MediaCompact::columnEdgeAt(int x) const
{
    for (const auto& span : columns())
        if (std::abs((float) x - ((float) (columnHeader.getX() + 10 + span.x + span.width) - columnOffset)) <=
            5.0f)
            return span.id;
    return 0;
}

bool MediaCompact::mayDragRows() const
{
    auto* m = model();
    return content() != nullptr && m != nullptr && pressedSong >= 0 && m->view().inListOrder() &&
           searchBox.getText().isEmpty();
}

void MediaCompact::sortBy(int columnId)
{
    auto* c = content();
    if (c == nullptr)
        return;
    auto& header = c->songsTable->getHeader();
    const bool forwards = header.getSortColumnId() == columnId ? !header.isSortedForwards() : true;
    header.setSortColumnId(columnId, forwards);
    c->setStatusText(Lang::tr("Sort by") + " " + columnName(columnId) + ", " +
                     Lang::tr(forwards ? "ascending" : "descending"));
    setScroll(0.0f);
    scrollTarget = 0.0f;
    rebuildList();
    grabKeyboardFocus();
}

void MediaCompact::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(columnHeader.contains(e.getPosition()) && columnEdgeAt(e.x) != 0
                       ? juce::MouseCursor::LeftRightResizeCursor
                       : juce::MouseCursor::NormalCursor);
}

void MediaCompact::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    pressedSong = -1;
    dropRow = -1;
    pressX = e.x;
    pressY = e.y;
    auto* c = content();
    if (c == nullptr || folded)
        return;
    if (columnHeader.contains(e.getPosition()))
    {
        if (e.mods.isPopupMenu())
        {
            c->compactColumnMenu({e.getScreenX(), e.getScreenY(), 1, 1},
                                 [weak = juce::Component::SafePointer<MediaCompact>(this)]
                                 {
                                     if (auto* self = weak.getComponent())
                                     {
                                         self->updateScrollBars();
                                         self->resized();
                                         self->repaint();
                                     }
                                 });
            return;
        }
        if (const int edge = columnEdgeAt(e.x); edge != 0)
        {
            resizeColumn = edge;
            resizeStartWidth = c->songsTable->getHeader().getColumnWidth(edge);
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
        c->cellClicked(song, PlayerLib::nameColumn, e);
        return;
    }
    if (e.getNumberOfClicks() > 1)
    {
        c->cellDoubleClicked(song, PlayerLib::nameColumn, e);
        return;
    }
    if (!c->isRowSelected(song) || e.mods.isShiftDown() || e.mods.isCtrlDown())
        c->selectRow(song, e.mods);
    pressedSong = song;
    grabKeyboardFocus();
}

void MediaCompact::mouseDrag(const juce::MouseEvent& e)
{
    auto* c = content();
    if (c == nullptr)
        return;
    if (resizeColumn != 0)
    {
        c->songsTable->getHeader().setColumnWidth(
            resizeColumn, juce::jlimit(30, 600, resizeStartWidth + (e.x - resizePressX)));
        updateScrollBars();
        repaint();
        return;
    }
    if (!mayDragRows())
        return;
    if (!dragging && e.getDistanceFromDragStart() < 5)
        return;
    dragging = true;
    dropRow = juce::jlimit(
        0, (int) shown.size(),
        (int) std::floor(((float) (e.y - listArea.getY()) + scroll + 15.0f) / (float) rowHeight));
    repaint();
}

void MediaCompact::mouseUp(const juce::MouseEvent& e)
{
    auto* c = content();
    if (resizeColumn != 0)
        resizeColumn = 0;
    else if (c != nullptr && dragging && dropRow >= 0)
        c->moveSongs(c->selectedRows(), dropRow);
    else if (c != nullptr && pressedSong >= 0 && !e.mods.isShiftDown() && !e.mods.isCtrlDown() &&
             e.getDistanceFromDragStart() < 5)
    {
        c->selectRow(pressedSong, e.mods);
        if (c->announcePending)
            c->announceSelectedSong();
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
            if (wheel.isSmooth)
            {
                setScroll(scroll - dy * 8.0f * (float) rowHeight);
                scrollTarget = scroll;
                updateScrollBars();
                repaint(listArea);
                return;
            }
            const float from = smoothScrolling ? scrollTarget : scroll;
            scrollTarget = juce::jlimit(0.0f, maxScroll(), from - dy * 240.0f);
            smoothScrolling = true;
            startTimer(smoothTickMs);
            return;
        }
    }
    juce::Component::mouseWheelMove(e, wheel);
}

void MediaCompact::selectStep(int delta)
{
    auto* c = content();
    if (c == nullptr || shown.empty())
        return;
    // A selected song the search hides still has its place in the list: the step goes from there to the
    // nearest shown song on that side.
    const auto selected = c->songsTable->getSelectedRow();
    int place = 0;
    if (selected >= 0)
    {
        const auto at = std::lower_bound(shown.begin(), shown.end(), selected);
        const int index = (int) (at - shown.begin());
        const bool isShown = at != shown.end() && *at == selected;
        place = isShown || delta > 0 ? index + (isShown ? delta : 0) : index - 1;
        place = juce::jlimit(0, (int) shown.size() - 1, place);
    }
    const int song = shown[(size_t) place];
    c->selectRow(song, {});
    const float top = (float) (place * rowHeight);
    if (top < scroll)
        setScroll(top);
    else if (top + rowHeight > scroll + (float) listArea.getHeight())
        setScroll(top + rowHeight - (float) listArea.getHeight());
    scrollTarget = scroll;
    say(c->rowTitle(song));
    grabKeyboardFocus();
}

bool MediaCompact::keyPressed(const juce::KeyPress& key)
{
    auto* c = content();
    if (c == nullptr || folded)
        return false;
    if (c->handleCommand(key))
    {
        // Undo and redo change the content's list at once; the shown rows must follow before painting.
        rebuildList();
        updateScrollBars();
        repaint();
        return true;
    }
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    if (key.getKeyCode() == juce::KeyPress::returnKey && plain)
    {
        c->returnKeyPressed(c->songsTable->getSelectedRow());
        return true;
    }
    if ((key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey) &&
        mods == juce::ModifierKeys())
    {
        c->deleteKeyPressed(c->songsTable->getSelectedRow());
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
    auto* c = content();
    if (c == nullptr || listCollapsed() || listArea.isEmpty())
        return;
    // The song menu and the Media window change the content's list between our ticks.
    if (shownFromCount != c->rows.size())
        rebuildList();
    paintColumnHeader(g, *c);
    paintRows(g, *c);
}

void MediaCompact::paintColumnHeader(juce::Graphics& g, RecorderUi::Content& c)
{
    // The near-black bar of dark themes; light themes get their own darker section colour, where
    // their dark texts stay readable.
    const bool darkTheme = Theme::sectionBg.getBrightness() < 0.5f;
    g.setColour(darkTheme ? juce::Colour(0xff1a1a1d) : Theme::sectionBg.darker(0.18f));
    g.fillRect(columnHeader);
    g.setColour(Theme::sectionBorder);
    g.fillRect(columnHeader.getX(), columnHeader.getBottom() - 1, columnHeader.getWidth(), 1);
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(columnHeader.getX() + 10, columnHeader.getY(),
                       juce::jmax(columnHeader.getWidth() - 20, 0), columnHeader.getHeight());
    auto& header = c.songsTable->getHeader();
    const int sortColumn = header.getSortColumnId();
    const float cy = (float) columnHeader.getCentreY();
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    for (const auto& span : columns())
    {
        const int x = columnHeader.getX() + span.x - juce::roundToInt(columnOffset);
        const bool sorted = span.id == sortColumn;
        g.setColour(sorted ? Theme::textNormal : Theme::textDim);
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
            if (header.isSortedForwards())
                triangle.addTriangle(tx - 3.0f, cy + 2.0f, tx + 3.0f, cy + 2.0f, tx, cy - 3.0f);
            else
                triangle.addTriangle(tx - 3.0f, cy - 3.0f, tx + 3.0f, cy - 3.0f, tx, cy + 2.0f);
            g.setColour(Theme::textNormal);
            g.fillPath(triangle);
        }
    }
}

void MediaCompact::paintRows(juce::Graphics& g, RecorderUi::Content& c)
{
    g.setColour(Theme::sectionBorder);
    g.fillRect(listArea.getX(), listArea.getY(), listArea.getWidth(), 1);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(listArea);
        const auto spans = columns();
        const int first = (int) scroll / rowHeight;
        int y = listArea.getY() - ((int) scroll % rowHeight);
        const bool autoGain = c.library.autoGain;
        for (int i = first; i < (int) shown.size() && y < listArea.getBottom(); ++i, y += rowHeight)
        {
            const int song = shown[(size_t) i];
            if (song < 0 || song >= (int) c.rows.size())
                continue;
            const auto& r = c.rows[(size_t) song];
            if (c.isRowSelected(song))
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
                juce::String gain = "-";
                if (c.model.work().songLoudness(r.file, loudness, peak))
                {
                    const double db = PlayerLib::loudnessGainDb(loudness, peak, c.library.autoTarget);
                    gain = (db > 0.05 ? "+" : "") + juce::String(db, 1) + " dB";
                }
                g.setColour(Theme::textDim);
                g.setFont(juce::Font(11.0f));
                g.drawText(gain, listArea.getRight() - 10 - gainWidth, y, gainWidth, rowHeight,
                           juce::Justification::centredRight, true);
                textWidth -= gainWidth;
            }
            juce::Graphics::ScopedSaveState cells(g);
            g.reduceClipRegion(listArea.getX() + 10, y, textWidth, rowHeight);
            const bool loaded = c.isSongLoaded() && r.file.equalsIgnoreCase(c.model.currentSong());
            for (const auto& span : spans)
            {
                const int x = listArea.getX() + span.x - juce::roundToInt(columnOffset) + 13;
                const int w = juce::jmax(span.width - 6, 0);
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
                const auto text = cellOf(c, song, span.id);
                if (span.id == PlayerLib::nameColumn)
                {
                    g.setColour(Theme::textNormal);
                    g.setFont(juce::Font(14.0f));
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
        g.fillRect(listArea.getX(), listArea.getY() + dropRow * rowHeight - (int) scroll - 1,
                   listArea.getWidth(), 2);
    }
    if (hasKeyboardFocus(false))
    {
        g.setColour(line);
        g.drawRect(listArea, 1);
    }
}
} // namespace SideDocks
