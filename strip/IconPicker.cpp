/*
 * Lets the user pick a channel icon from a scrolling grid of tiles beside a category list. The
 * search text drives the content: it is filtered into sections, the sections are laid out as tiles
 * with accessibility proxies, and the list's rows refer to the sections by index. Hovering or
 * focusing a tile puts a preview id on the strip, which is set back to -1 when the picker closes
 * or is destroyed. Choosing a tile stores it as recent, calls onChoose and closes the popup. Tiles
 * and proxies share their index, so they are rebuilt together.
 */
#include "strip/IconPicker.h"

#include "app/A11y.h"
#include "app/A11yProxy.h"
#include "app/ChannelIconCategories.h"
#include "app/ChannelIcons.h"
#include "app/ClearableText.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "strip/ChannelStrip.h"

#include <algorithm>

namespace
{
constexpr int tileSize = 40, tileStep = 43, sectionTitleHeight = 26;
constexpr int rowHeightNormal = 30, rowHeightSeparator = 9, listWidth = 150;

bool plainKey(const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
}

/** Every word occurs in the text, letters compared without regard to case; an empty word always does. */
bool matchesAll(const juce::String& text, const juce::StringArray& words)
{
    // Words match as parts of the text, so "dru" finds "drum". With no words the loop does nothing
    // and the text matches, which is how an empty query keeps every category icon.
    const auto upper = text.toUpperCase();
    for (const auto& word : words)
        if (word.isNotEmpty() && !upper.contains(word.toUpperCase()))
            return false;
    return true;
}

/** The short labels of the long category names in the narrow list. */
juce::String rowLabel(const juce::String& title)
{
    // The titles arrive already translated, so they are compared with translations and not with
    // the English keys.
    if (title == Lang::tr("Vocal - solo"))
        return Lang::tr("Vocal");
    if (title == Lang::tr("Vocal - group and choir"))
        return Lang::tr("Vocal group");
    if (title == Lang::tr("Delay and reverb FX"))
        return Lang::tr("Delay and reverb");
    return title;
}

} // namespace

// The picker ----------------------------------------------------------------------------------------------

IconPicker::IconPicker(ChannelStrip& s, std::shared_ptr<IconFavourites> favourites,
                       std::function<void(int)> chosen)
    : onChoose(std::move(chosen)), store(std::move(favourites)), currentId(s.getIcon()), strip(&s)
{
    setTitle(Lang::tr("Channel icon"));
    setWantsKeyboardFocus(true);
    // Screen readers meet the picker, its icons and its categories as groups of their own.
    for (auto* group : std::initializer_list<juce::Component*>{this, &grid, &cats})
        group->setFocusContainerType(juce::Component::FocusContainerType::focusContainer);

    search.setTextToShowWhenEmpty(Lang::tr("Search icons"), Theme::textDim);
    search.setJustification(juce::Justification::centred);
    search.setFont(juce::Font(14.0f));
    search.setTitle(Lang::tr("Search icons"));
    search.setTooltip(Lang::tr(
        "Type words (kick, voice, stream): every word must match the name, a synonym or the category."));
    search.onTextChange = [this] { rebuildSections(); };
    // Return takes the first tile of the grid as it is now filtered; with an empty query that is
    // the first favourite, if there is one.
    search.onReturnKey = [this]
    {
        if (!grid.tiles.empty())
            choose(grid.tiles.front().id);
    };
    search.onEscapeKey = [this] { close(); };
    search.addKeyListener(this);
    addAndMakeVisible(search);
    if (ClearableText::canAttach(search, false))
        new ClearableText::ClearButton(search);

    none.setButtonText(Lang::tr("None"));
    none.setTooltip(Lang::tr("Remove the icon of this channel."));
    // Does not go through choose(): 0 stands for no icon and must not enter the recent list.
    none.onClick = [this]
    {
        if (onChoose)
            onChoose(0);
        close();
    };
    addAndMakeVisible(none);

    cats.setTitle(Lang::tr("Categories"));
    addAndMakeVisible(cats);
    grid.setTitle(Lang::tr("Icons"));
    // The grid is a member of the picker, so the viewport is told not to delete it.
    viewport.setViewedComponent(&grid, false);
    viewport.setScrollBarsShown(true, false);
    viewport.getVerticalScrollBar().addListener(&scrollFollow);
    addAndMakeVisible(viewport);

    setSize(560, 440);
    // setSize() has laid out the picker while there were no sections yet; this fills them and lays
    // it out again.
    rebuildSections();
}

IconPicker::~IconPicker()
{
    viewport.getVerticalScrollBar().removeListener(&scrollFollow);
    search.removeKeyListener(this);
    // Covers a picker that is destroyed without close() having run. The strip may be gone by then,
    // hence the check for null.
    if (auto* s = strip.getComponent(); s != nullptr && s->iconPreview != -1)
    {
        s->iconPreview = -1;
        s->repaint(s->iconArea());
    }
}

IconPicker::ScrollFollow::~ScrollFollow() = default;

void IconPicker::ScrollFollow::scrollBarMoved(juce::ScrollBar*, double)
{
    // The list is hidden during a search, and for a short time after a click on a row the follower
    // must leave that row selected; see selectRow().
    if (!picker.categoriesShown() || juce::Time::getMillisecondCounter() < picker.followSuppressedUntil)
        return;
    const int viewY = picker.viewport.getViewPositionY();
    int current = -1;
    // The last section that starts no lower than 12 pixels below the view's top wins. If sections
    // start at 4 and 77, the second becomes current at a scroll position of 65, while at 64 it is
    // still the first.
    for (size_t i = 0; i < picker.sections.size(); ++i)
        if (picker.sections[i].top <= viewY + 12)
            current = (int) i;
    auto& list = picker.cats;
    for (size_t r = 0; r < list.rows.size(); ++r)
        if (!list.rows[r].isSeparator && list.rows[r].sectionIndex == current && (int) r != list.selectedRow)
        {
            list.selectedRow = (int) r;
            list.repaint();
            break;
        }
}

bool IconPicker::categoriesShown() const
{
    return search.getText().trim().isEmpty();
}

void IconPicker::parentHierarchyChanged()
{
    if (getParentComponent() == nullptr)
        return;
    // A component can take the focus only while it is showing, which is not certain in the middle
    // of a hierarchy change, so the grab waits for the message loop. The safe pointer covers a
    // picker deleted before then.
    juce::MessageManager::callAsync(
        [weak = juce::Component::SafePointer<IconPicker>(this)]
        {
            if (weak != nullptr)
                weak->search.grabKeyboardFocus();
        });
}

void IconPicker::resized()
{
    const int w = getWidth(), h = getHeight();
    // The top and bottom bands take their 40 pixels first and the middle gets the rest: a height
    // of 440 leaves 360. In a small window the middle shrinks to 0 before the bottom band does.
    const int h1 = juce::jmin(h, 40), h3 = juce::jmin(h - h1, 40), h2 = h - h1 - h3;
    search.setBounds(8, 6, juce::jmax(0, w - 16), juce::jmax(0, h1 - 12));
    const int bw = juce::jmin(juce::jmax(0, w - 16), 70);
    none.setBounds(w - 8 - bw, h - h3 + 6, bw, juce::jmax(0, h3 - 12));
    statusLine = {8, h - h3 + 6, juce::jmax(0, w - 16) - bw, juce::jmax(0, h3 - 12)};
    const bool listShown = categoriesShown();
    // Without the list the grid takes the full width: at 560 pixels the viewport is 410 wide
    // beside the list and 560 during a search.
    const int cw = listShown ? juce::jmin(w, listWidth) : 0;
    cats.setVisible(listShown);
    if (listShown)
        cats.setBounds(0, h1, cw, h2);
    viewport.setBounds(cw, h1, w - cw, h2);
    // Must come after the viewport has its bounds, as the number of columns follows from its
    // width.
    layoutGrid();
}

// Runs for each change of the search text and after a favourite is toggled. It replaces the
// sections first, then lets resized() place the tiles, and last builds the list rows, which are
// empty during a search.
void IconPicker::rebuildSections()
{
    sections.clear();
    const auto query = search.getText().trim();
    const auto words = juce::StringArray::fromTokens(query, " ", {});
    if (query.isEmpty())
    {
        // Favorites is added even when empty, so that the grid can show its hint there; Recent
        // appears only with content.
        sections.push_back(
            {Lang::tr("Favorites"), Lang::tr("Yours"), loadIds(IconFavourites::favouritesKey), 0, false});
        if (auto recent = loadIds(IconFavourites::recentKey); !recent.empty())
            sections.push_back({Lang::tr("Recent"), {}, std::move(recent), 0, false});
    }
    for (const auto& category : ChannelIcons::categories())
    {
        Section section{Lang::tr(category.name), {}, {}, 0, true};
        for (int id : category.ids)
            if (matchesAll(ChannelIcons::searchText(id), words))
                section.ids.push_back(id);
        if (!section.ids.empty())
            sections.push_back(std::move(section));
    }

    grid.searchText = query;
    // The index belongs to the tiles about to be replaced.
    grid.hoverIndex = -1;
    resized();

    std::vector<Cats::Row> rows;
    if (query.isEmpty())
        for (size_t i = 0; i < sections.size(); ++i)
        {
            // One separator goes between the user's own sections and the first category. It makes
            // row and section numbers differ, so each row stores its section: with Favorites and
            // Recent shown, row 2 is the separator and row 3 stands for section 2.
            if (sections[i].isCategory && i > 0 && !sections[i - 1].isCategory)
                rows.push_back({{}, 0, -1, true});
            rows.push_back({rowLabel(sections[i].title), (int) sections[i].ids.size(), (int) i, false});
        }
    cats.selectedRow = rows.empty() ? -1 : 0;
    cats.setRows(std::move(rows));

    viewport.setViewPosition(0, 0);
    repaint();
}

void IconPicker::layoutGrid()
{
    const int usable = juce::jmax(100, viewport.getWidth() - viewport.getScrollBarThickness());
    // A usable width of 400 gives (400 - 13) / 43 = 9 columns, the last tile reaching from 352 to
    // 392. There is at least one column, however narrow the view.
    const int columns = juce::jmax(1, (usable - 13) / tileStep);
    grid.tiles.clear();
    int y = 4;
    for (auto& section : sections)
    {
        section.top = y;
        const int n = (int) section.ids.size();
        for (int i = 0; i < n; ++i)
            grid.tiles.push_back({(i % columns) * tileStep + 8,
                                  section.top + sectionTitleHeight + (i / columns) * tileStep, tileSize,
                                  tileSize, section.ids[(size_t) i]});
        // Rounds up to whole rows: 11 icons in 9 columns need (11 + 8) / 9 = 2 rows, so the next
        // section starts 2 * 43 + 30 = 116 pixels further down. Empty Favorites keep one row for
        // the hint.
        const int rows = n > 0 ? (n + columns - 1) / columns : (section.isCategory ? 0 : 1);
        y += rows * tileStep + 30;
    }
    // At least as high as the view, so the grid's background fills it even with few or no tiles.
    grid.setSize(usable, juce::jmax(y + 8, viewport.getHeight()));

    grid.proxies.clear();
    const auto favourites = loadIds(IconFavourites::favouritesKey);
    // One proxy per tile, in tile order: setFocusTile() finds the proxy by the tile's index.
    for (const auto& tile : grid.tiles)
    {
        const int id = tile.id;
        const bool favourite = std::find(favourites.begin(), favourites.end(), id) != favourites.end();
        A11y::Proxy::Actions actions;
        actions.role = (int) juce::AccessibilityRole::radioButton;
        actions.isOn = [this, id] { return id == currentId; };
        // choose() can close the picker and with it this proxy, so it runs from the message loop,
        // after the proxy's own callback has returned.
        actions.onPress = [weak = juce::Component::SafePointer<IconPicker>(this), id]
        {
            juce::MessageManager::callAsync(
                [weak, id]
                {
                    if (weak != nullptr)
                        weak->choose(id);
                });
        };
        actions.onShowMenu = [this, id] { showTileMenu(id); };
        auto proxy = std::make_unique<A11y::Proxy>(
            ChannelIcons::name(id), favourite ? Lang::tr("Favorite") : juce::String(), std::move(actions));
        proxy->setBounds(tile.bounds());
        grid.addAndMakeVisible(*proxy);
        grid.proxies.push_back(std::move(proxy));
    }
    if (grid.focusIndex >= (int) grid.tiles.size())
        grid.focusIndex = -1;
    grid.repaint();
}

void IconPicker::choose(int id)
{
    // An id of 0 or less is not recorded and counts as saved. If the save fails, the icon is still
    // applied through onChoose, but the picker stays open so that the message in the status line
    // can be read.
    const bool saved = id <= 0 || reportSave(pushRecent(id));
    if (onChoose)
        onChoose(id);
    if (saved)
        close();
}

bool IconPicker::reportSave(bool saved)
{
    // A successful save clears the message of an earlier failure. The text is only painted, so a
    // failure is also announced to screen readers. The argument is passed through for use in
    // conditions.
    problem = saved ? juce::String()
                    : Lang::tr("Your favourite and recent icons could not be saved in ") +
                          settingsFile().getFile().getFullPathName();
    if (!saved)
        A11y::announce(*this, problem, false);
    repaint(statusLine);
    return saved;
}

void IconPicker::close()
{
    if (auto* s = strip.getComponent(); s != nullptr && s->iconPreview != -1)
    {
        s->iconPreview = -1;
        s->repaint(s->iconArea());
    }
    GlassPopup::closeEnclosing(*this);
}

void IconPicker::setPreview(int tileIndex)
{
    // Any index without a tile, such as -1, ends the preview.
    const int id =
        tileIndex >= 0 && tileIndex < (int) grid.tiles.size() ? grid.tiles[(size_t) tileIndex].id : -1;
    if (id == previewId)
        return;
    previewId = id;
    if (auto* s = strip.getComponent(); s != nullptr && s->iconPreview != id)
    {
        s->iconPreview = id;
        s->repaint(s->iconArea());
    }
    repaint(statusLine);
}

// Moves the focus to a tile: it previews the tile, scrolls it into view, then takes keyboard and
// accessibility focus. An index without a tile changes nothing.
void IconPicker::setFocusTile(int tileIndex)
{
    if (tileIndex < 0 || tileIndex >= (int) grid.tiles.size())
        return;
    grid.focusIndex = tileIndex;
    setPreview(tileIndex);
    const auto& tile = grid.tiles[(size_t) tileIndex];
    const auto view = viewport.getViewArea();
    // Scrolling up leaves 26 pixels above the tile, the height of a section title, so the heading
    // of a first row shows too. Scrolling down leaves 8 below: with a view from 0 to 360, a tile
    // from 374 to 414 moves the view to 414 - 360 + 8 = 62.
    if (tile.y < view.getY())
        viewport.setViewPosition(0, tile.y - 26);
    else if (tile.y + tile.height > view.getBottom())
        viewport.setViewPosition(0, tile.y + tile.height - view.getHeight() + 8);
    grid.grabKeyboardFocus();
    // The keyboard focus stays on the grid as a whole, so a screen reader learns of the single
    // tile through its proxy. A proxy that already has the focus is left alone.
    if (tileIndex < (int) grid.proxies.size())
        if (auto* handler = grid.proxies[(size_t) tileIndex]->getAccessibilityHandler();
            handler != nullptr && !handler->hasFocus(false))
            handler->grabFocus();
    grid.repaint();
}

juce::PopupMenu IconPicker::tileMenu(int id)
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr(isFavourite(id) ? "Remove from Favorites" : "Add to Favorites"));
    menu.addItem(2, Lang::tr("Choose this icon"));
    return menu;
}

void IconPicker::showTileMenu(int id)
{
    // Remembered from when the menu opens, so that the later announcement fits the item the user
    // saw.
    const bool wasFavourite = isFavourite(id);
    tileMenu(id).showMenuAsync(
        juce::PopupMenu::Options()
            .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
            .withMousePosition(),
        [weak = juce::Component::SafePointer<IconPicker>(this), id, wasFavourite](int result)
        {
            if (auto* picker = weak.getComponent())
                picker->tileMenuResult(id, wasFavourite, result);
        });
}

void IconPicker::tileMenuResult(int id, bool wasFavourite, int result)
{
    // The picker may be closing after choose(), so the next step looks only at the parameter and
    // returns. A dismissed menu gives 0 and returns there too.
    if (result == 2)
        choose(id);
    if (result != 1)
        return;
    if (reportSave(toggleFavourite(id)))
        A11y::announce(*this, Lang::tr(wasFavourite ? "Removed from Favorites" : "Added to Favorites"),
                       false);
    // Also needed when the save failed, because the list in memory has changed all the same. It
    // scrolls the grid back to the top.
    rebuildSections();
}

juce::String IconPicker::statusText() const
{
    // A save problem hides the preview and the selection until a later save succeeds.
    if (problem.isNotEmpty())
        return problem;
    if (previewId >= 0)
        return Lang::tr("Preview: ") + ChannelIcons::name(previewId);
    if (currentId < 1)
        return Lang::tr("No icon");
    return Lang::tr("Selected: ") + ChannelIcons::name(currentId);
}

void IconPicker::paint(juce::Graphics& g)
{
    g.setColour(Theme::sectionBorder);
    // The lines lie on the inner edges of the two bands from resized(): at a height of 440 they
    // are at 39 and 400.
    g.fillRect(0, 39, getWidth(), 1);
    g.fillRect(0, getHeight() - 40, getWidth(), 1);
    g.setColour(problem.isNotEmpty() ? Theme::muteRed : Theme::textDim);
    g.setFont(juce::Font(14.0f));
    g.drawText(statusText(), statusLine, juce::Justification::centredLeft, true);
}

bool IconPicker::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown())
    {
        close();
        return true;
    }
    // Compared as a character and not as a key code, since some keyboard layouts need Shift for
    // it. In the search box it is typed as text; from the grid it arrives here because the grid
    // does not use it.
    if (key.getTextCharacter() == '/')
    {
        search.grabKeyboardFocus();
        return true;
    }
    return false;
}

bool IconPicker::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // The search box would take Down itself, to move its caret.
    if (key.getKeyCode() == juce::KeyPress::downKey && plainKey(key) && !grid.tiles.empty())
    {
        setFocusTile(0);
        return true;
    }
    return false;
}

// The grid ------------------------------------------------------------------------------------------------

IconPicker::Grid::Grid(IconPicker& p) : picker(p)
{
    setWantsKeyboardFocus(true);
}

IconPicker::Grid::~Grid() = default;

int IconPicker::Grid::tileAt(juce::Point<int> p) const
{
    // Tiles are 40 pixels wide in steps of 43, so a point in the gap between two of them gives -1.
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].bounds().contains(p))
            return (int) i;
    return -1;
}

void IconPicker::Grid::mouseMove(const juce::MouseEvent& e)
{
    const int index = tileAt(e.getPosition());
    if (index == hoverIndex)
        return;
    hoverIndex = index;
    setTooltip(index >= 0 ? ChannelIcons::name(tiles[(size_t) index].id) : juce::String());
    // When the pointer is on no tile, the preview falls back to the tile with the keyboard focus.
    picker.setPreview(index >= 0 ? index : focusIndex);
    repaint();
}

void IconPicker::Grid::mouseExit(const juce::MouseEvent&)
{
    hoverIndex = -1;
    picker.setPreview(focusIndex);
    repaint();
}

void IconPicker::Grid::mouseUp(const juce::MouseEvent& e)
{
    const int index = tileAt(e.getPosition());
    if (index < 0)
        return;
    if (e.mods.isPopupMenu())
        picker.showTileMenu(tiles[(size_t) index].id);
    else
        picker.choose(tiles[(size_t) index].id);
}

void IconPicker::Grid::paint(juce::Graphics& g)
{
    const auto bg = Theme::sectionBg;
    constexpr float darker = 1.0f / 1.15f;
    g.fillAll(juce::Colour::fromFloatRGBA(bg.getFloatRed() * darker, bg.getFloatGreen() * darker,
                                          bg.getFloatBlue() * darker, bg.getFloatAlpha()));
    for (const auto& section : picker.sections)
    {
        const juce::Rectangle<int> title(8, section.top, getWidth() - 16, sectionTitleHeight);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(12.0f, juce::Font::bold));
        g.drawText(section.title.toUpperCase(), title, juce::Justification::centredLeft, true);
        if (section.subText.isNotEmpty())
        {
            g.setFont(juce::Font(12.0f));
            g.drawText(section.subText, title, juce::Justification::centredRight, true);
        }
        if (section.ids.empty() && !section.isCategory)
        {
            g.setFont(juce::Font(13.0f));
            g.drawText(Lang::tr("Right-click an icon and choose Add to Favorites."),
                       juce::Rectangle<int>(8, section.top + sectionTitleHeight, getWidth() - 16, 40),
                       juce::Justification::centredLeft, true);
        }
    }
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const auto& tile = tiles[i];
        const bool current = tile.id == picker.currentId, hovered = (int) i == hoverIndex,
                   focused = (int) i == focusIndex;
        const auto box = tile.bounds().toFloat();
        if (current || hovered)
        {
            g.setColour(current ? Theme::buttonDown : Theme::buttonHover);
            g.fillRoundedRectangle(box, 5.0f);
        }
        if (current || focused)
        {
            g.setColour(Theme::selection);
            // The inset is half the line width of 1.5, which keeps the whole outline inside the
            // tile.
            g.drawRoundedRectangle(box.getX() + 0.75f, box.getY() + 0.75f,
                                   juce::jmax(0.0f, box.getWidth() - 1.5f),
                                   juce::jmax(0.0f, box.getHeight() - 1.5f), 5.0f, 1.5f);
        }
        const auto square = juce::Rectangle<float>(24.0f, 24.0f).withCentre(box.getCentre());
        ChannelIcons::drawFitted(g, tile.id, square,
                                 current || hovered || focused ? Theme::textBright.getARGB() : 0u);
    }
    if (tiles.empty() && searchText.isNotEmpty())
    {
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(14.0f));
        const auto text = Lang::tr("No icon matches") + " \"" + searchText + "\".\n" +
                          Lang::tr("Try a shorter word, like \"mic\" or \"drum\".");
        // Centres the text in the visible part; a view lower than 120 pixels counts as 120.
        const int visible = juce::jmax(120, picker.viewport.getViewHeight()) - 24;
        g.drawFittedText(text, 12, 12, juce::jmax(0, getWidth() - 24), visible, juce::Justification::centred,
                         3);
    }
}

bool IconPicker::Grid::keyPressed(const juce::KeyPress& key)
{
    if (tiles.empty())
        return false;
    const int last = (int) tiles.size() - 1;
    // Without a focused tile the arrows start from the first one.
    const int position = focusIndex >= 0 && focusIndex <= last ? focusIndex : 0;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        // With a modifier the key is passed on. A plain Return or Space is used up even when no
        // tile has the focus, but then chooses nothing.
        if (!plainKey(key))
            return false;
        if (focusIndex >= 0 && focusIndex <= last)
            picker.choose(tiles[(size_t) focusIndex].id);
        return true;
    }
    auto focusOn = [this, last](int index)
    {
        picker.setFocusTile(juce::jlimit(0, last, index));
        return true;
    };
    if (code == juce::KeyPress::leftKey)
        return focusOn(position - 1);
    if (code == juce::KeyPress::rightKey)
        return focusOn(position + 1);
    if (code == juce::KeyPress::homeKey)
        return focusOn(0);
    if (code == juce::KeyPress::endKey)
        return focusOn(last);
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const bool up = code == juce::KeyPress::upKey;
        const auto& here = tiles[(size_t) position];
        int rowY = -1;
        // Looks for the nearest row by its y, as titles make the distance between rows uneven.
        // Going up, that is the largest y above this tile; going down, the smallest below it. Rows
        // of other sections count too.
        for (const auto& t : tiles)
            if (up ? t.y < here.y && (rowY < 0 || t.y > rowY) : t.y > here.y && (rowY < 0 || t.y < rowY))
                rowY = t.y;
        // Up from the top row returns to the search box; Down from the last row stays where it is.
        if (rowY < 0)
        {
            if (up)
                picker.search.grabKeyboardFocus();
            return true;
        }
        // Takes the tile whose centre is closest. From the ninth column (centre 372) to a row of
        // three tiles (centres 28, 71 and 114) that is the third.
        const int centre = here.x + here.width / 2;
        int best = -1, bestDistance = 0;
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].y == rowY)
            {
                const int distance = std::abs(tiles[i].x + tiles[i].width / 2 - centre);
                if (best < 0 || distance < bestDistance)
                {
                    best = (int) i;
                    bestDistance = distance;
                }
            }
        picker.setFocusTile(best);
        return true;
    }
    return false;
}

// The category list ---------------------------------------------------------------------------------------

IconPicker::Cats::Cats(IconPicker& p) : picker(p) {}

IconPicker::Cats::~Cats() = default;

int IconPicker::Cats::rowHeight(int row) const
{
    return rows[(size_t) row].isSeparator ? rowHeightSeparator : rowHeightNormal;
}

int IconPicker::Cats::rowY(int row) const
{
    // Row heights differ, so they are added up: after two normal rows and a separator the next row
    // starts at 4 + 30 + 30 + 9 = 73.
    int y = 4;
    for (int r = 0; r < row; ++r)
        y += rowHeight(r);
    return y;
}

void IconPicker::Cats::setRows(std::vector<Row> newRows)
{
    rows = std::move(newRows);
    proxies.clear();
    for (int r = 0; r < (int) rows.size(); ++r)
    {
        // Separators get no proxy, so proxy and row numbers differ and each callback carries its
        // own row number.
        if (rows[(size_t) r].isSeparator)
            continue;
        A11y::Proxy::Actions actions;
        actions.role = (int) juce::AccessibilityRole::listItem;
        actions.selectable = true;
        actions.isOn = [this, r] { return selectedRow == r; };
        // Can run directly, unlike the press on a tile: selectRow() leaves the proxies in place.
        actions.onPress = [this, r] { selectRow(r); };
        auto proxy = std::make_unique<A11y::Proxy>(rows[(size_t) r].label + ", " +
                                                       juce::String(rows[(size_t) r].count),
                                                   juce::String(), std::move(actions));
        proxy->setBounds(0, rowY(r), getWidth(), rowHeightNormal);
        addAndMakeVisible(*proxy);
        proxies.push_back(std::move(proxy));
    }
    repaint();
}

void IconPicker::Cats::selectRow(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    selectedRow = row;
    const int section = rows[(size_t) row].sectionIndex;
    if (section >= 0 && section < (int) picker.sections.size())
    {
        // Set before the scroll, whose listener would otherwise choose the row. The last sections
        // may not be able to reach the top of the view, and the selection would then jump to an
        // earlier row than the one clicked.
        picker.followSuppressedUntil = juce::Time::getMillisecondCounter() + 150;
        picker.viewport.setViewPosition(0, picker.sections[(size_t) section].top);
    }
    repaint();
}

void IconPicker::Cats::mouseUp(const juce::MouseEvent& e)
{
    for (int r = 0; r < (int) rows.size(); ++r)
    {
        const int y = rowY(r);
        if (e.y >= y && e.y < y + rowHeight(r))
        {
            // A click on a separator ends the search for a row without selecting anything.
            if (!rows[(size_t) r].isSeparator)
                selectRow(r);
            return;
        }
    }
}

void IconPicker::Cats::paint(juce::Graphics& g)
{
    g.fillAll(Theme::sectionBg);
    const int w = getWidth();
    for (int r = 0; r < (int) rows.size(); ++r)
    {
        const auto& row = rows[(size_t) r];
        const int y = rowY(r);
        if (row.isSeparator)
        {
            if (w - 16 > 0)
            {
                g.setColour(Theme::sectionBorder);
                g.fillRect(8, y + 4, w - 16, 1);
            }
            continue;
        }
        const bool selected = r == selectedRow;
        if (selected)
        {
            g.setColour(Theme::buttonHover);
            g.fillRoundedRectangle(4.0f, (float) y + 2.0f, (float) w - 8.0f, 26.0f, 4.0f);
            g.setColour(Theme::selection);
            g.fillRect(4, y + 6, 2, 18);
        }
        g.setFont(juce::Font(14.0f));
        g.setColour(selected ? Theme::textBright : Theme::textNormal);
        // The label stops short of the count: at a width of 150 it ends at 112, and the count is
        // right-aligned to 140.
        g.drawText(row.label, 12, y, juce::jmax(0, w - 50), rowHeightNormal, juce::Justification::centredLeft,
                   true);
        g.setColour(Theme::textDim);
        g.drawText(juce::String(row.count), 10, y, juce::jmax(0, w - 20), rowHeightNormal,
                   juce::Justification::centredRight, false);
    }
}

void IconPicker::Cats::resized()
{
    // The proxies take their width when they are made, so a new size means making them again from
    // the same rows. The copy leaves the member intact until setRows() replaces it; the selected
    // row stays as it was.
    auto copy = rows;
    setRows(std::move(copy));
}
