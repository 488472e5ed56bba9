/*
 * Shows the scenes as a pop-up list whose rows can be picked, dragged, locked, renamed and deleted
 * by mouse or keyboard. `show` launches a Holder, whose viewport scrolls a Panel. The panel copies
 * its rows from the `rows` callback and hands the user's actions back through the other callbacks;
 * after a scene pick, a move or a lock it reads the rows again, so the owner's list decides what
 * is shown. Renaming, deleting and picking a row that is no scene close the pop-up first. Painting
 * and hit testing share `zone`, so a mark and its click area stay together.
 */
#include "projects/ScenePicker.h"

#include "app/A11y.h"
#include "app/A11yProxy.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

#include <cmath>

namespace ScenePicker
{
namespace
{
juce::Font nameFont()
{
    return TessaroLookAndFeel::uiFont("Semibold", 14.0f);
}

int panelHeight(size_t rowCount)
{
    return Panel::rowHeight * (int) rowCount + 2 * Panel::top;
}

/** Each channel c becomes 255 - (255 - c) / 1.4. */
juce::Colour brightened(juce::Colour c)
{
    // Black's 0 becomes 73 and 255 stays 255, so a colour only gets lighter; alpha is kept.
    const auto lift = [](juce::uint8 v) { return (juce::uint8) juce::roundToInt(255.0 - (255.0 - v) / 1.4); };
    return juce::Colour(lift(c.getRed()), lift(c.getGreen()), lift(c.getBlue()), c.getAlpha());
}

void paintPadlock(juce::Graphics& g, float cx, float middle, bool locked, juce::Colour colour)
{
    g.setColour(colour);
    g.fillRoundedRectangle(cx - 5.0f, middle - 1.0f, 10.0f, 7.5f, 1.5f);
    // An open shackle sits 2.5 higher, while its left leg still starts at the body.
    const float lift = locked ? 0.0f : 2.5f;
    const float legTop = middle - 4.0f - lift, topY = middle - 7.5f - lift;
    juce::Path shackle;
    shackle.startNewSubPath(cx - 3.2f, middle - 1.0f);
    shackle.lineTo(cx - 3.2f, legTop);
    shackle.quadraticTo(cx - 3.2f, topY, cx, topY);
    shackle.quadraticTo(cx + 3.2f, topY, cx + 3.2f, legTop);
    // Open: the right leg stops short of the body.
    shackle.lineTo(cx + 3.2f, locked ? middle - 1.0f : legTop + 1.0f);
    g.strokePath(shackle, juce::PathStrokeType(1.5f));
}

void paintPencil(juce::Graphics& g, float cx, float middle, juce::Colour colour)
{
    g.setColour(colour);
    juce::Path outline;
    outline.startNewSubPath(cx - 4.0f, middle + 4.0f);
    outline.lineTo(cx - 4.5f, middle + 0.8f);
    outline.lineTo(cx + 2.0f, middle - 5.6f);
    outline.lineTo(cx + 5.2f, middle - 2.4f);
    outline.lineTo(cx - 1.2f, middle + 4.2f);
    outline.closeSubPath();
    g.strokePath(outline, juce::PathStrokeType(1.3f));
    g.drawLine(cx + 0.4f, middle - 3.8f, cx + 3.6f, middle - 0.6f, 1.3f);
}
} // namespace

// Panel ------------------------------------------------------------------------------------------------

Panel::Panel(Callbacks c) : callbacks(std::move(c))
{
    setWantsKeyboardFocus(true);
    setTitle(Lang::tr("Scenes"));
    setDescription(Lang::tr("Up and Down choose, Return recalls, Alt and Up or Down moves the scene, F2 "
                            "renames, Delete deletes."));
    rebuildProxies();
}

Panel::~Panel() = default;

// Keeps one proxy per row at the same index, which `selectRow` relies on. The selection is left as
// it was and may point past the end of a shorter list, so its users check it with `validRow`.
void Panel::rebuildProxies()
{
    rows = callbacks.rows ? callbacks.rows() : std::vector<Row>();
    proxies.clear();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        juce::String description;
        if (row.isScene && callbacks.onMove)
            description << Lang::tr("Scene. Alt and Up or Down moves it.");
        if (row.isScene && callbacks.onLock)
        {
            if (row.locked)
                description << Lang::tr(" Locked.");
            description << Lang::tr(" L locks or unlocks it.");
        }
        if (row.editable)
            description << Lang::tr(" F2 renames, Delete deletes.");

        A11y::Proxy::Actions actions;
        actions.role = (int) juce::AccessibilityRole::button;
        actions.selectable = true;
        juce::Component::SafePointer<Panel> weak(this);
        const int index = (int) i;
        actions.onPress = [weak, index]
        {
            // The pick waits for a later message, because it can close the pop-up that holds the
            // proxy being pressed. By then the panel may be gone or the list shorter, hence both
            // checks.
            juce::MessageManager::callAsync(
                [weak, index]
                {
                    if (weak != nullptr && index < (int) weak->rows.size())
                        weak->pickRow(index);
                });
        };
        // Read from the rows at the time of asking, so a tick moved by `pickRow` counts before the
        // proxies are rebuilt.
        actions.isOn = [weak, index]
        { return weak != nullptr && index < (int) weak->rows.size() && weak->rows[(size_t) index].current; };
        auto proxy = std::make_unique<A11y::Proxy>(row.name, description, std::move(actions));
        // The proxies lie over the rows; if they took the mouse, the panel would get no clicks,
        // drags or hovering.
        proxy->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*proxy);
        proxies.push_back(std::move(proxy));
    }
    setSize(juce::jmax(1, getWidth()), panelHeight(rows.size()));
    // `setSize` lays nothing out when the size is unchanged, as after a move, and the new proxies
    // would be left without bounds.
    resized();
    repaint();
}

void Panel::resized()
{
    const int w = juce::jmax(1, getWidth() - 8);
    for (size_t i = 0; i < proxies.size(); ++i)
        proxies[i]->setBounds(4, top + rowHeight * (int) i, w, rowHeight);
}

int Panel::idealWidth() const
{
    if (rows.empty())
        return 200;
    const auto font = nameFont();
    int widest = 0;
    for (const auto& row : rows)
        widest = juce::jmax(widest, (int) std::ceil(font.getStringWidthFloat(row.name)));
    // The name is centred between equal margins, so room for a mark on one side is needed on both:
    // the 48 more with locks is twice the padlock's 24.
    return juce::jmax(200, widest + (callbacks.onLock ? 164 : 116));
}

juce::Rectangle<int> Panel::rowBounds(int row) const
{
    return {0, top + rowHeight * row, getWidth(), rowHeight};
}

// The parts are laid out from the right edge. At width 200 with locks the grip spans 172 to 196,
// the padlock 148 to 172 and the pencil 122 to 148; without locks the pencil moves up to the grip,
// at 146 to 172.
juce::Rectangle<float> Panel::zone(int row, int part) const
{
    const float w = (float) getWidth(), y = (float) (top + rowHeight * row), h = (float) rowHeight;
    switch (part)
    {
        case cross:
            return {4.0f, y, 26.0f, h};
        case grip:
            return {w - 28.0f, y, 24.0f, h};
        case padlock:
            return {w - 52.0f, y, 24.0f, h};
        case pencil:
            return {callbacks.onLock ? w - 78.0f : w - 54.0f, y, 26.0f, h};
        default:
            return {};
    }
}

int Panel::hitPart(juce::Point<int> point, int& part) const
{
    part = none;
    // Needed before the division, which rounds towards zero: a point just above the first row
    // would otherwise land in row 0.
    if (point.y < top)
        return -1;
    const int row = (point.y - top) / rowHeight;
    if (!validRow(row))
        return -1;
    const auto& r = rows[(size_t) row];
    const auto p = point.toFloat();
    const auto inX = [&](int which)
    {
        const auto z = zone(row, which);
        return p.x >= z.getX() && p.x < z.getRight();
    };
    // Grip and padlock come before the `editable` test, so a scene that cannot be renamed or
    // deleted can still be moved and locked. What hits no mark counts as the label.
    if (r.isScene && inX(grip))
        part = grip;
    else if (r.isScene && callbacks.onLock && inX(padlock))
        part = padlock;
    else if (!r.editable)
        part = label;
    else if (inX(pencil))
        part = pencil;
    else if (inX(cross))
        part = cross;
    else
        part = label;
    return row;
}

// The number of rows when there is no scene. Dragging and the spoken positions take everything
// from here to the end as scenes, so other rows have to come first.
int Panel::firstSceneRow() const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].isScene)
            return (int) i;
    return (int) rows.size();
}

void Panel::paint(juce::Graphics& g)
{
    auto& laf = getLookAndFeel();
    const float w = (float) getWidth();
    const bool dragging = draggedRow >= 0;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        const float middle = (float) (21 + rowHeight * i);
        // The dragged row stays highlighted wherever the pointer goes, while the marks for
        // deleting and renaming are hidden until the drop.
        const bool highlighted = i == selectedRow || i == draggedRow;
        const bool selected = i == selectedRow;
        if (highlighted)
        {
            g.setColour(laf.findColour(juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect(
                juce::Rectangle<float>(5.0f, (float) (top + rowHeight * i), w - 10.0f, (float) rowHeight));
        }
        const auto text = laf.findColour(highlighted ? juce::PopupMenu::highlightedTextColourId
                                                     : juce::PopupMenu::textColourId);

        if (selected && row.editable && !dragging)
        {
            g.setColour(hoverPart == cross ? Theme::muteRed : Theme::textDim);
            g.drawLine(13.5f, middle - 3.5f, 20.5f, middle + 3.5f, 1.6f);
            g.drawLine(13.5f, middle + 3.5f, 20.5f, middle - 3.5f, 1.6f);
        }
        if (row.current)
        {
            juce::Path tick;
            tick.startNewSubPath(33.0f, middle);
            tick.lineTo(36.0f, middle + 3.5f);
            tick.lineTo(42.0f, middle - 4.0f);
            g.setColour(text);
            g.strokePath(tick, juce::PathStrokeType(1.5f));
        }

        const int x0 = nameMargin();
        g.setColour(text);
        g.setFont(nameFont());
        g.drawText(row.name, juce::Rectangle<int>(x0, top + rowHeight * i, getWidth() - 2 * x0, rowHeight),
                   juce::Justification::centred, true);

        // A locked scene shows its padlock all the time, an unlocked one only while selected and
        // nothing is dragged.
        if (callbacks.onLock && row.isScene && (row.locked || (selected && !dragging)))
        {
            auto colour = row.locked ? juce::Colour(0xFFE0C040) : Theme::textDim;
            if (selected && hoverPart == padlock)
                colour = brightened(colour);
            paintPadlock(g, zone(i, padlock).getCentreX(), middle, row.locked, colour);
        }
        if (selected && row.editable && callbacks.onRename && !dragging)
            paintPencil(g, zone(i, pencil).getCentreX(), middle,
                        hoverPart == pencil ? Theme::accentBlue : Theme::textDim);
        if (row.isScene)
        {
            const auto colour = selected && hoverPart == grip
                                    ? Theme::textBright
                                    : Theme::textDim.withAlpha(highlighted ? 1.0f : 0.6f);
            g.setColour(colour);
            const float cx = zone(i, grip).getCentreX();
            for (float dy : {-4.0f, 0.0f, 4.0f})
                g.fillRoundedRectangle(cx - 6.0f, middle + dy - 0.75f, 12.0f, 1.5f, 0.75f);
        }
    }
    // `dropIndex` names a gap, not a row: 0 is above the first row and the row count is below the
    // last, so the bar is centred on the boundary.
    if (dragging && dropIndex >= 0)
    {
        g.setColour(Theme::accentBlue);
        g.fillRoundedRectangle(6.0f, (float) (top + rowHeight * dropIndex) - 1.5f, w - 12.0f, 3.0f, 1.5f);
    }
}

// The panel may be gone once the pop-up is closed, so an action must hold copies of the callback
// and of the id or name it needs, and never `this` or a reference into `rows`.
void Panel::closeThenRun(std::function<void()> action)
{
    GlassPopup::closeEnclosing(*this);
    if (action)
        action();
}

// A row that is no scene closes the pop-up and then runs its pick; a scene leaves it open, so
// several can be tried in turn.
void Panel::pickRow(int row)
{
    if (!validRow(row))
        return;
    const int id = rows[(size_t) row].id;
    if (!rows[(size_t) row].isScene)
    {
        closeThenRun(
            [pick = callbacks.onPick, id]
            {
                if (pick)
                    pick(id);
            });
        return;
    }
    // The tick moves at once, ahead of the pick. The re-read afterwards puts it where the owner
    // says the current scene is, so a pick that was not carried out takes it back.
    for (auto& r : rows)
        r.current = r.id == id;
    repaint();
    // The pick runs even when the pop-up has gone meanwhile; only the re-read needs the panel.
    juce::MessageManager::callAsync(
        [weak = juce::Component::SafePointer<Panel>(this), pick = callbacks.onPick, id]
        {
            if (pick)
                pick(id);
            if (weak != nullptr)
                weak->rebuildProxies();
        });
}

void Panel::moveRow(int from, int to)
{
    if (from == to || !callbacks.onMove || !validRow(from) || !validRow(to))
        return;
    const auto name = rows[(size_t) from].name;
    callbacks.onMove(rows[(size_t) from].id, rows[(size_t) to].id);
    rebuildProxies();
    // The row is looked up by name, as the owner decides where it really landed; the first match
    // wins, so this counts on distinct names. Selecting it lets a further Alt and arrow move the
    // same scene.
    for (int i = 0; i < (int) rows.size(); ++i)
        if (rows[(size_t) i].name == name)
        {
            selectRow(i);
            const int first = firstSceneRow();
            // With two other rows ahead and seven rows in all, a scene now at index 4 is announced
            // as position 3 of 5.
            A11y::announce(*this,
                           name + Lang::tr(" moved to position ") + juce::String(i - first + 1) + " of " +
                               juce::String((int) rows.size() - first),
                           false);
            break;
        }
}

void Panel::toggleLock(int row)
{
    if (!validRow(row) || !callbacks.onLock)
        return;
    // Name and lock state are copied first, since the rebuild replaces the rows they come from.
    const auto name = rows[(size_t) row].name;
    const bool wasLocked = rows[(size_t) row].locked;
    callbacks.onLock(name);
    rebuildProxies();
    A11y::announce(*this, name + (wasLocked ? Lang::tr(" unlocked") : Lang::tr(" locked")), false);
}

// Selects for the keyboard: no mark lights up, the view scrolls just far enough to show the row,
// and accessibility focus goes to its proxy. A row outside the list only clears the selection.
void Panel::selectRow(int row)
{
    selectedRow = row;
    hoverPart = label;
    repaint();
    if (!validRow(row))
        return;
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        const auto bounds = rowBounds(row);
        const int viewTop = viewport->getViewPositionY(), viewHeight = viewport->getViewHeight();
        if (bounds.getY() < viewTop)
            viewport->setViewPosition(viewport->getViewPositionX(), bounds.getY());
        else if (bounds.getBottom() > viewTop + viewHeight)
            viewport->setViewPosition(viewport->getViewPositionX(), bounds.getBottom() - viewHeight);
    }
    if (auto* handler = proxies[(size_t) row]->getAccessibilityHandler();
        handler != nullptr && !handler->hasFocus(false))
        handler->grabFocus();
}

// Hovering sets the same `selectedRow` the keys use, so Return or Delete acts on the row under the
// pointer. Unlike `selectRow` it neither scrolls nor moves the focus.
void Panel::mouseMove(const juce::MouseEvent& e)
{
    int part = none;
    const int row = hitPart(e.getPosition(), part);
    if (row != selectedRow || part != hoverPart)
    {
        selectedRow = row;
        hoverPart = part;
        repaint();
    }
}

void Panel::mouseExit(const juce::MouseEvent&)
{
    if (selectedRow != -1 || hoverPart != none)
    {
        selectedRow = -1;
        hoverPart = none;
        repaint();
    }
}

void Panel::mouseDown(const juce::MouseEvent& e)
{
    pressedRow = hitPart(e.getPosition(), pressedPart);
    pressPosition = e.getPosition();
    movedSincePress = false;
    if (pressedRow >= 0 && pressedPart == grip && rows[(size_t) pressedRow].isScene)
    {
        draggedRow = pressedRow;
        // No gap is chosen until the mouse is dragged, so a mere click on the grip moves nothing.
        dropIndex = -1;
        repaint();
    }
}

void Panel::mouseDrag(const juce::MouseEvent& e)
{
    // Stays set even if the pointer comes back to where it was pressed, so a wandering press does
    // not count as a click.
    if (e.getPosition() != pressPosition)
        movedSincePress = true;
    if (draggedRow < 0)
        return;
    // Rounds to the nearest gap: 2.6 rows below the top gives 3, the gap between the third and
    // fourth rows. The lower limit keeps a scene from being dropped among the rows ahead of the
    // scenes.
    const int boundary = juce::roundToInt((e.position.y - (float) top) / (float) rowHeight);
    const int index = juce::jmax(firstSceneRow(), juce::jlimit(0, (int) rows.size(), boundary));
    if (index != dropIndex)
    {
        dropIndex = index;
        repaint();
    }
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        const auto inViewport = viewport->getLocalPoint(this, e.getPosition());
        // Scrolls once the pointer is within 16 pixels of the view's edge, by at most 8 pixels for
        // each drag event.
        viewport->autoScroll(inViewport.x, inViewport.y, 16, 8);
    }
}

void Panel::mouseUp(const juce::MouseEvent& e)
{
    if (draggedRow >= 0)
    {
        // The drag is ended before `moveRow` runs, because that rebuilds the rows the drag indices
        // refer to.
        const int from = draggedRow, drop = dropIndex;
        draggedRow = -1;
        dropIndex = -1;
        repaint();
        // The gap is counted with the dragged row still in place, so a gap below it is one too
        // high. From row 1, gap 4 gives row 3, while gaps 1 and 2 both give row 1, which `moveRow`
        // ignores.
        if (drop >= 0)
            moveRow(from, from < drop ? drop - 1 : drop);
        return;
    }
    int part = none;
    const int row = hitPart(e.getPosition(), part);
    // A click counts only when released at the very point of the press, on the same row and part.
    if (e.getPosition().y < top || row < 0 || row != pressedRow || part != pressedPart || movedSincePress ||
        e.getPosition() != pressPosition)
        return;
    const auto name = rows[(size_t) row].name;
    // A cross or pencil without its callback falls through to the last branch and picks the row.
    if (part == cross && callbacks.onDelete)
        closeThenRun([remove = callbacks.onDelete, name] { remove(name); });
    else if (part == pencil && callbacks.onRename)
        closeThenRun([rename = callbacks.onRename, name] { rename(name); });
    else if (part == padlock)
        toggleLock(row);
    else if (part != grip)
        pickRow(row);
}

// True means the key was used, even where there was nothing to act on, so it goes no further; only
// keys the list has no use for give false.
bool Panel::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    const bool selected = validRow(selectedRow);
    const int count = (int) rows.size();

    if (code == juce::KeyPress::escapeKey && plain)
    {
        GlassPopup::closeEnclosing(*this);
        return true;
    }
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && mods.isAltDown())
    {
        if (selected && rows[(size_t) selectedRow].isScene)
        {
            const bool up = code == juce::KeyPress::upKey;
            const int target = selectedRow + (up ? -1 : 1);
            // A scene moves only among the scenes: the step past the first or last is announced
            // instead of wrapping round as the plain arrows do.
            if (target < firstSceneRow() || target >= count)
                A11y::announce(*this, up ? Lang::tr("Already first") : Lang::tr("Already last"), false);
            else
                moveRow(selectedRow, target);
        }
        return true;
    }
    if ((code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey) && plain)
    {
        if (selected)
            pickRow(selectedRow);
        return true;
    }
    // Without a lock callback L is not handled here and ends up as false.
    if ((code == 'L' || code == 'l') && plain && callbacks.onLock)
    {
        if (selected && rows[(size_t) selectedRow].isScene)
            toggleLock(selectedRow);
        return true;
    }
    // Unlike the other single keys, F2 works with any modifiers held.
    if (code == juce::KeyPress::F2Key)
    {
        if (selected && rows[(size_t) selectedRow].editable && callbacks.onRename)
            closeThenRun([rename = callbacks.onRename, name = rows[(size_t) selectedRow].name]
                         { rename(name); });
        return true;
    }
    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && plain)
    {
        if (selected && rows[(size_t) selectedRow].editable && callbacks.onDelete)
            closeThenRun([remove = callbacks.onDelete, name = rows[(size_t) selectedRow].name]
                         { remove(name); });
        return true;
    }
    if ((code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey) && plain)
    {
        if (count > 0)
            selectRow(code == juce::KeyPress::homeKey ? 0 : count - 1);
        return true;
    }
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && plain)
    {
        if (count > 0)
        {
            const bool up = code == juce::KeyPress::upKey;
            // With nothing selected, either arrow starts at the first row. Otherwise the ends
            // join: of 5 rows, Up from 0 gives (0 + 4) % 5 = 4 and Down from 4 gives 0.
            if (!selected)
                selectRow(0);
            else
                selectRow(up ? (selectedRow + count - 1) % count : (selectedRow + 1) % count);
        }
        return true;
    }
    return false;
}

// Holder -----------------------------------------------------------------------------------------------

Holder::Holder(Callbacks callbacks, int launcherWidth, int maxHeight)
    : panel(std::make_unique<Panel>(std::move(callbacks)))
{
    const int contentHeight = panelHeight(panel->getRows().size());
    // Never narrower than the launcher, and wider when a name needs it.
    panel->setSize(juce::jmax(launcherWidth, panel->idealWidth()), contentHeight);
    viewport.setScrollBarsShown(true, false);
    // False leaves the panel owned by the holder's pointer, not by the viewport.
    viewport.setViewedComponent(panel.get(), false);
    addAndMakeVisible(viewport);
    // The limit counts as at least 120: with a `maxHeight` of 90, content of 300 is shown in 120
    // and scrolls, while content of 80 gets just 80.
    setSize(panel->getWidth() + 8, juce::jmin(juce::jmax(maxHeight, 120), contentHeight));
}

Holder::~Holder()
{
    // The viewport lets go of the panel first, so the order in which the members are destroyed
    // does not matter.
    viewport.setViewedComponent(nullptr, false);
}

void Holder::resized()
{
    viewport.setBounds(getLocalBounds());
    // Takes the width left beside the scroll bar, so that the grips at the right edge are not
    // covered when the list scrolls.
    panel->setSize(juce::jmax(100, viewport.getMaximumVisibleWidth()), panelHeight(panel->getRows().size()));
}

// The hierarchy can change more than once while the pop-up is put up; `focusPosted` lets only the
// first time with a parent ask for the focus, and a later message takes it.
void Holder::parentHierarchyChanged()
{
    if (getParentComponent() == nullptr || focusPosted)
        return;
    focusPosted = true;
    juce::MessageManager::callAsync(
        [weak = juce::Component::SafePointer<Panel>(panel.get())]
        {
            if (weak == nullptr)
                return;
            weak->grabKeyboardFocus();
            const auto& rows = weak->getRows();
            // Opens on the current scene, scrolled into view. If no row is current nothing is
            // selected.
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].current)
                {
                    weak->selectRow((int) i);
                    break;
                }
        });
}

// Opening ----------------------------------------------------------------------------------------------

void show(juce::Component& launcher, Callbacks callbacks)
{
    const auto bounds = launcher.getScreenBounds();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint(bounds.getCentre());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    // The fixed area only serves when no display is known at all.
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1920, 1080);
    // The larger of the spaces below and above the launcher, less 20. In an area from 0 to 1040 a
    // launcher from 100 to 130 has 910 below and 100 above, which gives 890.
    const int maxHeight = juce::jmax(area.getBottom() - bounds.getBottom(), bounds.getY() - area.getY()) - 20;
    GlassPopup::launch(std::make_unique<Holder>(std::move(callbacks), launcher.getWidth(), maxHeight), bounds,
                       &launcher);
}
} // namespace ScenePicker
