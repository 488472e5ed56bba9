/*
 * Shows the audio devices as an ordered list with selection, tick boxes and a choice of clock
 * master, and turns it into a `HardwareSetup`. The rows and the clock master's name are the shared
 * state: mouse and accessibility actions edit them and end in `changed()`, which repaints the list
 * and, through `onChange`, the panel with its summary. Painting also compares a signature of the
 * rows with the one the accessibility proxies were built from and has them rebuilt later when it
 * differs. Apply reads the rows in their present order and hands the result to the callback in a
 * later message.
 */
#include "setup/HardwareDeviceList.h"

#include "app/A11yProxy.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "app/VellHelp.h"

namespace AudioHardware
{
namespace
{
// Distance from the top of one row to the next. A row is painted 36 high, starting 2 below the top
// of its slot, which leaves a gap of 4 between rows.
constexpr int rowHeight = 40;

/** The help text of a key, or the English text when the help table has no such key. */
juce::String help(const char* key, const char* english)
{
    // A key missing from the table is recognised by the table answering with the key itself.
    const auto text = VellHelp::text(key);
    return text == key ? Lang::tr(english) : text;
}

// Index of the row at a height in the list, -1 above the first or below the last. The gap under a
// row counts as that row: y = 41 gives 39 / 40 = 0, y = 42 gives 40 / 40 = 1.
int rowAt(int y, int count)
{
    if (y < 2)
        return -1;
    const int i = (y - 2) / rowHeight;
    return i < count ? i : -1;
}
} // namespace

RowList::~RowList()
{
    // A proxy rebuild may still be queued from `paint`; it must not arrive at a list that is being
    // destroyed.
    cancelPendingUpdate();
}

// Last step of the edits to the rows. The proxies need no call here, as the repaint finds out that
// the signature differs.
void RowList::changed()
{
    repaint();
    if (onChange)
        onChange();
}

// Keeps the rule that the clock master is a ticked row: the present one stays while it is ticked,
// otherwise the first ticked row in list order takes over, and with nothing ticked the name is
// empty. With A and B ticked and A the master, unticking A makes B the master. A ticked row that
// is not connected counts here too; `chosenSetup` deals with that case.
void RowList::fixClockMaster()
{
    for (const auto& r : rows)
        if (r.ticked && r.name == clockMaster)
            return;
    clockMaster = {};
    for (const auto& r : rows)
        if (r.ticked)
        {
            clockMaster = r.name;
            return;
        }
}

void RowList::selectOnly(int i)
{
    if (i < 0 || i >= (int) rows.size())
        return;
    for (auto& r : rows)
        r.selected = false;
    rows[(size_t) i].selected = true;
    // The anchor is the fixed end of a later Shift range.
    anchor = i;
    changed();
}

// Switches a connected row's tick; a row that is not connected keeps the tick it has.
void RowList::toggleTick(int i)
{
    if (i < 0 || i >= (int) rows.size() || !rows[(size_t) i].connected)
        return;
    const bool state = !rows[(size_t) i].ticked;
    // On a selected row the new state of the clicked one goes to the whole selection instead of
    // each tick being inverted: with A ticked and B unticked, both selected, a click on A unticks
    // both.
    if (rows[(size_t) i].selected)
    {
        for (auto& r : rows)
            if (r.selected && r.connected)
                r.ticked = state;
    }
    else
        rows[(size_t) i].ticked = state;
    fixClockMaster();
    changed();
}

void RowList::makeClockMaster(int i)
{
    if (i < 0 || i >= (int) rows.size() || !rows[(size_t) i].connected)
        return;
    // The master has to be ticked, or the next `fixClockMaster` would pass the role to another
    // row.
    rows[(size_t) i].ticked = true;
    clockMaster = rows[(size_t) i].name;
    changed();
}

// Moves the selected rows one step, up for a negative direction and down otherwise. A selected row
// swaps only with an unselected neighbour, so rows already at the edge stay there and the
// selection keeps its own order.
void RowList::moveSelected(int direction)
{
    const int n = (int) rows.size();
    if (direction < 0)
    {
        // Going from the top down moves a block as a whole: in a, B, C with B and C selected, B
        // swaps with a, then C swaps with a, giving B, C, a. The opposite order would find C
        // blocked by B. Moving down therefore runs from the bottom up.
        for (int j = 1; j < n; ++j)
            if (rows[(size_t) j].selected && !rows[(size_t) j - 1].selected)
                std::swap(rows[(size_t) j - 1], rows[(size_t) j]);
    }
    else
    {
        for (int i = n - 2; i >= 0; --i)
            if (rows[(size_t) i].selected && !rows[(size_t) i + 1].selected)
                std::swap(rows[(size_t) i], rows[(size_t) i + 1]);
    }
    changed();
}

// Text that differs when the order, names, states or channel counts of the rows or the clock
// master do; compared in `paint` to tell whether the proxies are out of date.
juce::String RowList::proxySignature() const
{
    auto s = clockMaster;
    for (const auto& r : rows)
        s << "|" << r.name << (r.ticked ? "1" : "0") << (r.connected ? "1" : "0") << (r.selected ? "1" : "0")
          << r.ins << "/" << r.outs;
    return s;
}

// Splits a row by x: the grip left of 40, the tick box from 40 to 73, the clock choice in the last
// 104, and selection for the rest. `getTooltip` uses the same borders, so change them together.
void RowList::mouseDown(const juce::MouseEvent& e)
{
    const int i = rowAt(e.y, (int) rows.size());
    if (i < 0)
        return;
    const int x = e.x, w = getWidth();
    auto& row = rows[(size_t) i];
    const bool shift = e.mods.isShiftDown(), ctrl = e.mods.isCommandDown() || e.mods.isCtrlDown();
    bool mayDrag = false;
    if (x >= 40 && x <= 73)
    {
        toggleTick(i);
        return;
    }
    // The test against 73 keeps the grip out of the clock area in a very narrow list. A row that
    // is not connected has no clock choice, so a press there goes on to select it.
    if (x > 73 && x > w - 104 && row.connected)
    {
        makeClockMaster(i);
        return;
    }
    // A range replaces the selection and leaves the anchor where it was, so a further Shift click
    // stretches or shrinks the range from the same row.
    if (shift && anchor >= 0 && anchor < (int) rows.size())
    {
        for (int k = 0; k < (int) rows.size(); ++k)
            rows[(size_t) k].selected = k >= juce::jmin(anchor, i) && k <= juce::jmax(anchor, i);
    }
    else if (ctrl)
    {
        row.selected = !row.selected;
        anchor = i;
    }
    else if (!row.selected)
    {
        for (auto& r : rows)
            r.selected = false;
        row.selected = true;
        anchor = i;
        // The row just selected can be dragged in the same press when it was taken by its grip.
        mayDrag = true;
    }
    else if (x >= 40)
    {
        for (auto& r : rows)
            r.selected = false;
        row.selected = true;
        anchor = i;
    }
    else
        mayDrag = true;
    // A press on the grip of a selected row leaves the selection alone, so several rows can be
    // dragged together. Shift is tested again because without a valid anchor it passes through the
    // plain branches above.
    if (mayDrag && x < 40 && !shift && !ctrl)
    {
        dragIndex = i;
        dragY = e.y;
        dropIndex = i;
    }
    changed();
}

// Follows the pointer within the list's height and works out the gap the rows would drop into,
// from 0 (before the first row) to the number of rows (after the last).
void RowList::mouseDrag(const juce::MouseEvent& e)
{
    if (dragIndex < 0)
        return;
    if (e.y < 0)
    {
        dragY = 0;
        dropIndex = 0;
    }
    else
    {
        dragY = juce::jmin(e.y, getHeight());
        // Adding half a row makes the drop point change at the middle of a row: a height of 59
        // gives 79 / 40 = 1, a height of 60 gives 80 / 40 = 2.
        dropIndex = juce::jmin((dragY + 20) / rowHeight, (int) rows.size());
    }
    repaint();
}

void RowList::mouseUp(const juce::MouseEvent&)
{
    if (dragIndex < 0)
        return;
    // The drop point counts the rows as they still stand, the dragged ones included, so it cannot
    // be used directly as an index once those are taken out.
    const int p = juce::jlimit(0, (int) rows.size(), dropIndex);
    dragIndex = -1;
    std::vector<Row> selected, others;
    int before = 0;
    // `before` is the number of unselected rows above the drop point, which is where the selection
    // goes in among the others. With A, b, c, d, A selected and a drop point of 3, b and c lie
    // above it, so `before` is 2 and the order becomes b, c, A, d.
    for (int k = 0; k < (int) rows.size(); ++k)
    {
        if (rows[(size_t) k].selected)
            selected.push_back(rows[(size_t) k]);
        else
        {
            if (k < p)
                ++before;
            others.push_back(rows[(size_t) k]);
        }
    }
    std::vector<Row> order(others.begin(), others.begin() + before);
    order.insert(order.end(), selected.begin(), selected.end());
    order.insert(order.end(), others.begin() + before, others.end());
    rows = std::move(order);
    changed();
}

// Paints one row with its top at `y`. The opacity is below 1 for rows being dragged, and a device
// that is not connected halves it again. The tick box and clock circle have to stay inside the
// areas `mouseDown` tests.
void RowList::paintRow(juce::Graphics& g, const Row& row, int y, float opacity)
{
    const int w = getWidth();
    const float d = opacity * (row.connected ? 1.0f : 0.5f);
    const auto area = juce::Rectangle<float>(4.0f, (float) y, (float) juce::jmax(1, w - 8), 36.0f);
    g.setColour((row.selected ? Theme::selection : Theme::sectionBg).withMultipliedAlpha(d));
    g.fillRoundedRectangle(area, 5.0f);
    g.setColour(Theme::sectionBorder.withMultipliedAlpha(d));
    g.drawRoundedRectangle(area.reduced(0.5f), 5.0f, 1.0f);
    // Grip: three bars.
    g.setColour(Theme::textDim.withMultipliedAlpha(d));
    for (int k = 0; k < 3; ++k)
        g.fillRect(14, y + 12 + 5 * k, 14, 2);
    // Tick box.
    const auto box = juce::Rectangle<float>(44.0f, (float) y + 9.0f, 18.0f, 18.0f);
    g.setColour(Theme::faderTrack.withMultipliedAlpha(d));
    g.fillRoundedRectangle(box, 3.0f);
    g.setColour(Theme::buttonBorder.withMultipliedAlpha(d));
    g.drawRoundedRectangle(box, 3.0f, 1.0f);
    if (row.ticked)
    {
        juce::Path tick;
        tick.startNewSubPath(box.getX() + 4.0f, box.getCentreY());
        tick.lineTo(box.getX() + 8.0f, box.getBottom() - 4.0f);
        tick.lineTo(box.getRight() - 3.5f, box.getY() + 4.0f);
        g.setColour(Theme::accentBlue.withMultipliedAlpha(d));
        g.strokePath(tick, juce::PathStrokeType(2.2f));
    }
    auto name = row.name;
    if (!row.connected)
        name << Lang::tr("   (not connected)");
    g.setColour(Theme::textBright.withMultipliedAlpha(d));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(name, 76, y + 2, juce::jmax(0, w - 76 - 190), 18, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim.withMultipliedAlpha(d));
    g.setFont(juce::Font(11.0f));
    g.drawText(Lang::tr(row.virtualCable ? "Vell virtual cable" : "Audio device"), 76, y + 19,
               juce::jmax(0, w - 76 - 190), 14, juce::Justification::centredLeft, true);
    g.setColour(Theme::textNormal.withMultipliedAlpha(d));
    g.setFont(juce::Font(12.0f));
    g.drawText(juce::String(row.ins) + " in  /  " + juce::String(row.outs) + Lang::tr(" out"), w - 200, y, 96,
               36, juce::Justification::centredRight, true);
    const bool isMaster = row.ticked && row.name == clockMaster;
    g.setColour(Theme::faderTrack.withMultipliedAlpha(d));
    g.fillEllipse((float) w - 96.0f, (float) y + 11.0f, 14.0f, 14.0f);
    g.setColour(Theme::buttonBorder.withMultipliedAlpha(d));
    g.drawEllipse((float) w - 95.5f, (float) y + 11.5f, 13.0f, 13.0f, 1.0f);
    if (isMaster)
    {
        g.setColour(Theme::accentBlue.withMultipliedAlpha(d));
        g.fillEllipse((float) w - 93.0f, (float) y + 14.0f, 8.0f, 8.0f);
    }
    g.setColour((isMaster ? Theme::textBright : Theme::textDim).withMultipliedAlpha(d));
    g.setFont(juce::Font(11.0f, isMaster ? juce::Font::bold : juce::Font::plain));
    g.drawText(Lang::tr("Clock master"), w - 78, y, 72, 36, juce::Justification::centredLeft, true);
}

void RowList::paint(juce::Graphics& g)
{
    // Child components must not be replaced in the middle of painting, so the rebuild waits for a
    // message of its own.
    if (proxySignature() != signature)
        triggerAsyncUpdate();
    // During a drag the selected rows are left out here and painted last, on top of the others.
    for (int i = 0; i < (int) rows.size(); ++i)
        if (dragIndex < 0 || !rows[(size_t) i].selected)
            paintRow(g, rows[(size_t) i], rowHeight * i + 2, 1.0f);
    if (dragIndex < 0)
        return;
    g.setColour(Theme::accentBlue);
    g.fillRect(6, rowHeight * juce::jlimit(0, (int) rows.size(), dropIndex) + 1, getWidth() - 12, 2);
    int k = 0;
    // The dragged rows are stacked as one block from half a row above the pointer, even if they
    // were apart in the list.
    for (const auto& r : rows)
        if (r.selected)
            paintRow(g, r, dragY - 20 + rowHeight * k++, 0.85f);
}

juce::String RowList::getTooltip()
{
    const auto pos = getMouseXYRelative();
    const int i = rowAt(pos.y, (int) rows.size());
    if (i < 0)
        return {};
    if (pos.x < 40)
        return help("h.hw.handle",
                    "Drag to change the order of the devices (this is the order of the channels). "
                    "Several selected rows move together.");
    if (pos.x < 74)
        return help("h.hw.check", "Use this device. On a selected row it switches every selected row.");
    if (pos.x > getWidth() - 104 && rows[(size_t) i].connected)
        return help("h.hw.clock", "Clock master: the other devices follow the clock of this one.");
    return {};
}

// Runs a proxy's action in a later message, after the proxy's own handler has returned. By then
// the list may be gone or have fewer rows, hence the safe pointer and the second look at the
// index.
void RowList::post(void (RowList::*action)(int), int row)
{
    juce::MessageManager::callAsync(
        [weak = juce::Component::SafePointer<RowList>(this), action, row]
        {
            if (auto* list = weak.getComponent(); list != nullptr && row < (int) list->rows.size())
                (list->*action)(row);
        });
}

void RowList::handleAsyncUpdate()
{
    rebuildProxies();
}

// Makes three proxies a row, in the order row, tick box, clock choice; `layoutProxies` relies on
// that order.
void RowList::rebuildProxies()
{
    int focused = -1;
    // The focus is remembered by position, as the proxies themselves are about to be deleted.
    // After a rebuild it returns to the same place in the list, or is not restored when that place
    // no longer exists.
    for (size_t k = 0; k < proxies.size(); ++k)
        if (proxies[k]->hasKeyboardFocus(true))
            focused = (int) k;
    proxies.clear();
    // Taken from the rows the proxies are now made for; without it each paint would ask for
    // another rebuild.
    signature = proxySignature();
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& r = rows[(size_t) i];
        auto t = r.name;
        if (!r.connected)
            t << Lang::tr(" (not connected)");
        // State is read from the row when asked, not copied. The index is checked because a proxy
        // can outlast its row until the next rebuild.
        auto state = [this, i](auto get)
        { return [this, i, get] { return i < (int) rows.size() && get(rows[(size_t) i]); }; };

        A11y::Proxy::Actions rowActions;
        rowActions.role = (int) juce::AccessibilityRole::listItem;
        rowActions.selectable = true;
        rowActions.isOn = state([](const Row& x) { return x.selected; });
        rowActions.onPress = [this, i] { post(&RowList::selectOnly, i); };
        auto title = t + ", " + juce::String(r.ins) + Lang::tr(" inputs, ") + juce::String(r.outs) +
                     Lang::tr(" outputs");
        if (r.virtualCable)
            title << Lang::tr(", virtual cable");
        proxies.push_back(std::make_unique<A11y::Proxy>(
            title, Lang::tr("Select this device (for moving it with Move up / Move down)"), rowActions));

        A11y::Proxy::Actions tickActions;
        tickActions.role = (int) juce::AccessibilityRole::toggleButton;
        tickActions.isOn = state([](const Row& x) { return x.ticked; });
        tickActions.onPress = [this, i] { post(&RowList::toggleTick, i); };
        proxies.push_back(std::make_unique<A11y::Proxy>(Lang::tr("Use ") + t, juce::String(), tickActions));

        A11y::Proxy::Actions clockActions;
        clockActions.role = (int) juce::AccessibilityRole::radioButton;
        clockActions.isOn = [this, i]
        { return i < (int) rows.size() && rows[(size_t) i].ticked && rows[(size_t) i].name == clockMaster; };
        clockActions.onPress = [this, i] { post(&RowList::makeClockMaster, i); };
        proxies.push_back(
            std::make_unique<A11y::Proxy>(Lang::tr("Clock master ") + t, juce::String(), clockActions));
    }
    for (auto& p : proxies)
    {
        // Mouse presses pass through to the list, whose `mouseDown` handles them; the proxies
        // serve the keyboard and assistive technology.
        p->setInterceptsMouseClicks(false, false);
        p->setWantsKeyboardFocus(true);
        p->setMouseClickGrabsKeyboardFocus(false);
        addAndMakeVisible(*p);
    }
    layoutProxies();
    if (focused >= 0 && focused < (int) proxies.size())
        proxies[(size_t) focused]->grabKeyboardFocus();
}

void RowList::layoutProxies()
{
    const int w = getWidth();
    // Proxy `i` belongs to row `i / 3`: proxies 3, 4 and 5 lie over row 1, whose top is 40 + 2 =
    // 42.
    for (size_t i = 0; i + 2 < proxies.size(); i += 3)
    {
        const int y = rowHeight * (int) (i / 3) + 2;
        proxies[i]->setBounds(4, y, juce::jmax(1, w - 8), 36);
        proxies[i + 1]->setBounds(38, y, 26, 36);
        proxies[i + 2]->setBounds(w - 100, y, 94, 36);
    }
}

void RowList::resized()
{
    layoutProxies();
}

Panel::Panel(HardwareDialogInfo info, std::function<void(const HardwareSetup&)> applied)
    : dialogInfo(std::move(info)), onApply(std::move(applied))
{
    // The set-up's devices first, in their order (absent ones as not connected), then the others present.
    for (const auto& d : dialogInfo.current.devices)
    {
        RowList::Row row;
        row.name = d.name;
        row.ins = d.ins;
        row.outs = d.outs;
        row.ticked = true;
        // Devices are matched by exact name. One that is present shows its channel counts of now;
        // an absent one keeps those stored in the set-up and stays ticked.
        const auto here = std::find_if(dialogInfo.available.begin(), dialogInfo.available.end(),
                                       [&](const HardwareDialogInfo::Device& a) { return a.name == d.name; });
        row.connected = here != dialogInfo.available.end();
        if (row.connected)
        {
            row.ins = here->ins;
            row.outs = here->outs;
            row.virtualCable = here->virtualCable;
        }
        list.rows.push_back(row);
    }
    // Devices the set-up does not name are added below its own, unticked. The braces fill `Row` by
    // position, so they depend on the order of its fields.
    for (const auto& a : dialogInfo.available)
        if (std::none_of(list.rows.begin(), list.rows.end(),
                         [&](const RowList::Row& r) { return r.name == a.name; }))
            list.rows.push_back({a.name, a.ins, a.outs, a.virtualCable, true, false, false});
    list.clockMaster = dialogInfo.current.master;
    // The set-up may name a master that is not among its devices, or none.
    list.fixClockMaster();

    const int r = juce::jmax(1, (int) list.rows.size());
    list.setSize(590, rowHeight * r + 4);
    // The window grows with the list up to 8 rows (8 * 40 + 4 = 324) and scrolls beyond that: 3
    // rows give 190 + 124 = 314, 10 rows give 190 + 324 = 514.
    setSize(700, 190 + juce::jmin(324, rowHeight * r + 4));
    list.onChange = [this] { repaint(); };
    // The list is a member of the panel, so the viewport must not delete it.
    viewport.setViewedComponent(&list, false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setWantsKeyboardFocus(false);
    viewport.setTitle(Lang::tr("Devices"));
    list.setTitle(Lang::tr("Devices"));
    addAndMakeVisible(viewport);

    moveUpButton.setButtonText(Lang::tr("Move up"));
    moveDownButton.setButtonText(Lang::tr("Move down"));
    moveUpButton.setTooltip(help("h.hw.up", "Move the selected device(s) up one step."));
    moveDownButton.setTooltip(help("h.hw.down", "Move the selected device(s) down one step."));
    for (auto* b : {&moveUpButton, &moveDownButton})
        b->setColour(juce::TextButton::buttonColourId, Theme::buttonBg);
    moveUpButton.onClick = [this] { list.moveSelected(-1); };
    moveDownButton.onClick = [this] { list.moveSelected(1); };
    applyButton.setButtonText(Lang::tr("Apply"));
    applyButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF3A67B8));
    applyButton.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
    applyButton.setTooltip(help("h.hw.apply", "Apply: switch the audio to the devices ticked here."));
    applyButton.onClick = [this] { apply(); };
    for (auto* b : {&moveUpButton, &moveDownButton, &applyButton})
        addAndMakeVisible(*b);
}

Panel::~Panel() = default;

// The devices both ticked and connected, in row order, which is the channel order. Without one the
// set-up has no devices, and `apply` then does nothing.
HardwareSetup Panel::chosenSetup() const
{
    HardwareSetup s;
    for (const auto& r : list.rows)
        if (r.ticked && r.connected)
            s.devices.push_back({r.name, r.ins, r.outs});
    if (s.devices.empty())
        return s;
    // A ticked master that is not connected was left out above, so the first device chosen takes
    // its place. The early return guarantees there is a first one.
    s.master = s.deviceNames().contains(list.clockMaster) ? list.clockMaster : s.devices.front().name;
    return s;
}

void Panel::apply()
{
    const auto setup = chosenSetup();
    if (setup.devices.empty())
        return;
    // The message holds copies of the callback and the set-up and reads nothing from the panel, so
    // the panel may be closed before or during the call.
    juce::MessageManager::callAsync(
        [callback = onApply, setup]
        {
            if (callback)
                callback(setup);
        });
}

// Counts by the same test as `chosenSetup`, so ticked devices that are not connected add no
// channels: devices of 8 in / 8 out and 2 in / 4 out give 10 inputs and 12 outputs.
juce::String Panel::summaryText() const
{
    int n = 0, i = 0, o = 0;
    for (const auto& r : list.rows)
        if (r.ticked && r.connected)
        {
            ++n;
            i += r.ins;
            o += r.outs;
        }
    if (n == 0)
        return Lang::tr("Choose at least one device");
    auto text = juce::String(n) + Lang::tr(n == 1 ? " device" : " devices") + ":  " + juce::String(i) +
                Lang::tr(" inputs  /  ") + juce::String(o) + Lang::tr(" outputs");
    if (n >= 2)
        text << Lang::tr("   (clock: ") << list.clockMaster << ")";
    return text;
}

void Panel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    ThemeUtil::paintHeader(g, getLocalBounds(), 6);
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    g.drawText(Lang::tr("Audio Hardware"), 24, 14, 400, 26, juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(12.0f));
    g.drawFittedText(
        VellHelp::winKeyNames(Lang::tr(
            "Tick the devices to use together. Click a row to select it (Ctrl = add, Shift = range), "
            "then drag the selection by the bars on the left (or use Move up / Move down): that is "
            "the channel order. Your routing and I/O names follow their hardware.")),
        24, 42, w - 48, 34, juce::Justification::topLeft, 2);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    g.drawText(summaryText(), 24, h - 84, w - 48, 18, juce::Justification::centredLeft, true);
}

void Panel::resized()
{
    const int w = getWidth(), h = getHeight();
    // The list area ends 100 above the bottom edge, leaving room for the summary at 84 and the
    // buttons at 44 above it.
    viewport.setBounds(20, 82, w - 40, h - 182);
    const int r = juce::jmax(1, (int) list.rows.size());
    // The scroll bar's width is taken off so that it does not cover the clock choice at the right
    // end of the rows.
    list.setSize(juce::jmax(0, viewport.getWidth() - viewport.getScrollBarThickness()), rowHeight * r + 4);
    const int aw = juce::jmin(w - 48, 96);
    applyButton.setBounds(w - aw - 24, h - 44, aw, 32);
    // Apply gets its width first and the move buttons share what is left, down to nothing. At a
    // width of 700 both have their full 96; at 200 the rest is 56 - 8 = 48, which Move up takes
    // whole, leaving Move down a width of 0.
    int rest = w - 48 < 96 ? 0 : w - 144;
    rest -= juce::jmin(rest, 8);
    const int uw = juce::jmin(rest, 96);
    moveUpButton.setBounds(24, h - 44, uw, 32);
    rest -= uw;
    const int gap = juce::jmin(rest, 6);
    rest -= gap;
    moveDownButton.setBounds(24 + uw + gap, h - 44, juce::jmin(rest, 96), 32);
}
} // namespace AudioHardware
