/*
 * Implements the block of section switches at the bottom of the channels list, with its fold
 * header and the grip that sizes it. A SecToggle turns a press into one of four gestures (click,
 * modifier click, painting over several switches, lifting to reorder) and reports them through
 * hooks that Panel::buildSections fills. The panel passes each change to the mixer model, which
 * holds visibility and order, and reads the switches back from it with syncSectionToggles. Height
 * and fold state are the panel's own and are saved through saveSizes and saveFolds.
 */
#include "docks/ChannelSidebarSections.h"

#include "docks/ChannelSidebarUi.h"
#include "mixer/MixerModel.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TextUtil.h"
#include "app/Theme.h"

#include <cmath>

namespace ChannelSidebarUi
{
namespace
{
const juce::Colour liftColour(0xffe8963a);

// JUCE maps Command to Ctrl outside macOS. On macOS the Ctrl key itself is not covered here.
bool anyModifier(juce::ModifierKeys mods)
{
    return mods.isShiftDown() || mods.isCommandDown() || mods.isAltDown();
}
} // namespace

SecToggle::SecToggle(int id, const juce::String& name) : juce::ToggleButton(name), sectionId(id)
{
    // Time, button state and pointer position are read through replaceable functions, and the hold
    // detection uses nothing else.
    clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    buttonHeld = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown(); };
    pointerAt = [] { return juce::Desktop::getMousePosition(); };
    setTitle(Lang::tr("Show ") + name);
    setDescription(Lang::tr("Alt and Up or Down arrow moves this section."));
    setTooltip(Lang::tr("Show or hide the ") + name + Lang::tr(" section of every strip.") +
               Lang::tr("\nDrag the grabber at the right (or hold 500 ms) to move it; Alt + Up / Down moves "
                        "it with the keys.") +
               Lang::tr("\nDrag over other sections to show or hide them together. Alt + click (or Ctrl + "
                        "Shift + click): show all. Ctrl + click: only this one. Shift + click: a range."));
    setWantsKeyboardFocus(true);
}

SecToggle::~SecToggle()
{
    stopTimer();
}

void SecToggle::lift()
{
    lifted = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    repaint();
    A11y::announce(*this, Lang::tr("Section lifted: drag it, then release"), false);
}

// A press on the grabber lifts at once and skips the base class, so the button never goes down and
// the release cannot click it. A press elsewhere goes to the base class as a possible click, while
// the timer watches for a hold. A right press on the grabber takes that second path too.
void SecToggle::mouseDown(const juce::MouseEvent& e)
{
    const int m = grabberWidth();
    if (e.x >= getWidth() - m && e.x < getWidth() && e.y >= 0 && e.y < getHeight() &&
        !e.mods.isRightButtonDown())
    {
        pressPoint = e.getScreenPosition();
        lift();
        return;
    }
    lifted = false;
    painting = false;
    pressMods = e.mods;
    pressPoint = e.getScreenPosition();
    pressTime = clock();
    startTimer(holdTickMs);
    juce::ToggleButton::mouseDown(e);
}

// Runs on each timer tick while a press might become a hold. Releasing the button or moving
// further than holdSlop ends the watch; otherwise the section is lifted once holdMs have passed.
void SecToggle::holdTick()
{
    if (!buttonHeld() || pointerAt().getDistanceFrom(pressPoint) > holdSlop)
    {
        stopTimer();
        return;
    }
    if (clock() - pressTime < holdMs)
        return;
    stopTimer();
    lift();
}

void SecToggle::mouseDrag(const juce::MouseEvent& e)
{
    const auto at = e.getScreenPosition();
    if (lifted)
    {
        if (onLiftDrag)
            onLiftDrag(*this, at);
        return;
    }
    // Painting starts only from a plain press without the right button, and only beyond paintSlop,
    // so a slightly shaky click stays a click.
    if (!painting && !anyModifier(pressMods) && !pressMods.isRightButtonDown() &&
        at.getDistanceFrom(pressPoint) > paintSlop)
    {
        painting = true;
        // Without this the hold timer could still lift the section in the middle of a stroke.
        stopTimer();
        if (onPaintStart)
            onPaintStart(*this);
        // The first stretch begins at the press point, and each later one where the previous
        // ended, so a fast pointer that skips over switches between two events still reaches them.
        lastDrag = pressPoint;
    }
    if (painting)
    {
        if (onPaintOver)
            onPaintOver(*this, lastDrag, at);
        lastDrag = at;
        return;
    }
    juce::ToggleButton::mouseDrag(e);
}

// Ends whichever gesture the press became. Lifting, painting and modifier clicks return before the
// base class sees the release, so none of them also flips the switch.
void SecToggle::mouseUp(const juce::MouseEvent& e)
{
    stopTimer();
    const auto at = e.getScreenPosition();
    if (lifted)
    {
        // Cleared before the hook runs, so the switch is already back to normal when the drop
        // reorders the list.
        lifted = false;
        // The base class would normally leave the pressed state in its own mouseUp, which is
        // skipped here.
        setState(juce::Button::buttonNormal);
        setMouseCursor(juce::MouseCursor::NormalCursor);
        repaint();
        if (onLiftDrop)
            onLiftDrop(*this, at);
        return;
    }
    if (painting)
    {
        painting = false;
        setState(juce::Button::buttonNormal);
        if (onPaintEnd)
            onPaintEnd(*this);
        return;
    }
    // Judged by the modifiers held at the press, not at the release. If the pointer moved further
    // than clickSlop, the release is left to the base class.
    if (anyModifier(pressMods) && !pressMods.isRightButtonDown() &&
        at.getDistanceFrom(pressPoint) <= clickSlop)
    {
        setState(juce::Button::buttonNormal);
        if (onModifierClick)
            onModifierClick(*this, pressMods);
        return;
    }
    juce::ToggleButton::mouseUp(e);
}

void SecToggle::mouseMove(const juce::MouseEvent& e)
{
    const bool overGrabber = e.x >= getWidth() - grabberWidth();
    setMouseCursor(lifted || overGrabber ? juce::MouseCursor::DraggingHandCursor
                                         : juce::MouseCursor::NormalCursor);
    juce::ToggleButton::mouseMove(e);
}

bool SecToggle::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (mods.isAltDown() && !mods.isShiftDown() && !mods.isCommandDown() &&
        (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey))
    {
        if (onMoveKey)
            onMoveKey(*this, code == juce::KeyPress::upKey ? -1 : 1);
        // Consumed even when no hook is set, so the key does not travel on to a parent.
        return true;
    }
    if (code == juce::KeyPress::returnKey && !anyModifier(mods))
    {
        triggerClick();
        return true;
    }
    return false;
}

void SecToggle::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // A section lifted by holding is still down for the base class, so the pressed look is
    // suppressed while it is lifted.
    getLookAndFeel().drawToggleButton(g, *this, highlighted, down && !lifted);
    const int m = grabberWidth();
    // Centres the 9 pixel bars in the grabber. At a height of 22 their tops lie at 7, 10 and 13.
    const float x = (float) (getWidth() - m) + (float) (m - 9) / 2.0f;
    g.setColour(juce::Colours::white.withAlpha(highlighted ? 0.75f : 0.4f));
    for (int i = 0; i < 3; ++i)
        g.fillRect(x, (float) (getHeight() - 8) / 2.0f + 3.0f * (float) i, 9.0f, 1.2f);
    if (lifted)
    {
        g.setColour(liftColour);
        g.drawRoundedRectangle(1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 4.0f, 2.0f);
    }
    if (targetMark)
    {
        // The lifted section goes before this one.
        g.setColour(liftColour);
        g.fillRect(0, 0, getWidth(), 3);
    }
}

Grip::Grip() : DragHandle(Axis::vertical, -1, 10)
{
    // Alt-click is often the window manager's: a double-click brings back the first size too.
    onDoubleClick = [this]
    {
        if (onReset)
            onReset();
    };
}

void Grip::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(juce::Colour(0xff1c1c20));
    g.fillRect(6.0f, h / 2.0f - 1.0f, w - 12.0f, 2.0f);
    g.setColour(hasKeyboardFocus(false) || hover ? liftColour : juce::Colour(0xff6a6a72));
    g.fillRoundedRectangle(w / 2.0f - 17.0f, h / 2.0f - 2.5f, 34.0f, 5.0f, 2.5f);
}

void Grip::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void Grip::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

bool Grip::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    // Ctrl is tested separately because anyModifier does not cover it on macOS. Other keys go on
    // to DragHandle.
    if (!anyModifier(mods) && !mods.isCtrlDown() &&
        (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey))
    {
        if (onReset)
            onReset();
        return true;
    }
    return DragHandle::keyPressed(key);
}

SectionsHeader::SectionsHeader() : juce::Button("SECTIONS")
{
    setTitle(Lang::tr("Strip sections"));
    setTooltip(Lang::tr("Click to fold or open the list of strip sections."));
}

void SectionsHeader::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const float h = (float) getHeight();
    juce::Path arrow;
    // The arrow points up when folded, the way the block grows from the bottom of the panel, and
    // down when open.
    if (collapsed)
        arrow.addTriangle(6.0f, h / 2.0f + 2.5f, 14.0f, h / 2.0f + 2.5f, 10.0f, h / 2.0f - 3.0f);
    else
        arrow.addTriangle(6.0f, h / 2.0f - 2.5f, 14.0f, h / 2.0f - 2.5f, 10.0f, h / 2.0f + 3.0f);
    g.setColour(highlighted ? Theme::textBright : Theme::textNormal);
    g.fillPath(arrow);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.drawText(TextUtil::headingCase(getName()), 22, 0, getWidth() - 22, getHeight(),
               juce::Justification::centredLeft, true);
}

// The sections block of the channels list -------------------------------------------------------------------

namespace
{
// The reserve of 114 covers the header (22), the grip (12) and 80 pixels that stay for the channel
// list above.
constexpr int headerHeight = 22, sectionRow = 22, minimumArea = 44, listReserve = 114;
const char* const sectionsKey = "SECTIONS";
const char* const gripTitle = "Separator above Sections";

/** Alt-click is taken by many X11 window managers, so Ctrl with Shift stands for it too. */
bool showAllGesture(juce::ModifierKeys mods)
{
    return mods.isAltDown() || (mods.isCommandDown() && mods.isShiftDown());
}
} // namespace

juce::String Panel::sectionName(int id)
{
    // The position in this table is the section's id, so the names must stay in the order of the
    // mixer's ids.
    static const char* const names[numSections] = {"Input", "Preset",  "Filter", "Insert",
                                                   "Sends", "Latency", "Output", "Pan",
                                                   "Icon",  "Fader",   "Control"};
    return id >= 0 && id < numSections ? juce::String(names[id]) : juce::String();
}

void Panel::buildSections()
{
    // Without a mixer nothing is built, so the hooks below use sectionsMixer unchecked.
    // layoutSections and syncSectionToggles can run regardless and test it themselves.
    if (sectionsMixer == nullptr)
        return;
    auto& mixer = *sectionsMixer;
    sectionsHeader.collapsed = folds.count(sectionsKey) > 0;
    sectionsHeader.setDescription(Lang::tr(sectionsHeader.collapsed ? "collapsed" : "expanded"));
    sectionsHeader.onClick = [this] { toggleSectionsFold(); };
    addAndMakeVisible(sectionsHeader);

    for (int id = 0; id < numSections; ++id)
    {
        // Added in id order, so sectionToggles[id] is the switch of that section; layoutSections
        // relies on it.
        auto* toggle = sectionToggles.add(new SecToggle(id, sectionName(id)));
        toggle->setToggleState(mixer.sectionVisible(id), juce::dontSendNotification);
        // JUCE flips the switch before onClick runs, so the toggle state read here is already the
        // new one.
        toggle->onClick = [this, toggle]
        {
            sectionAnchor = toggle->sectionId;
            sectionsMixer->setElementShown(toggle->sectionId, toggle->getToggleState());
            A11y::announce(*this,
                           sectionName(toggle->sectionId) +
                               Lang::tr(toggle->getToggleState() ? " shown" : " hidden"),
                           false);
        };
        toggle->onModifierClick = [this](SecToggle& t, juce::ModifierKeys mods)
        { sectionModifierClick(t, mods); };
        toggle->onPaintStart = [this](SecToggle& t)
        {
            // The first switch decides the whole stroke: starting on a shown section hides every
            // one swept, starting on a hidden one shows them.
            paintMode = !t.getToggleState();
            sectionAnchor = t.sectionId;
            paintCount = 0;
            t.setToggleState(paintMode, juce::dontSendNotification);
            sectionsMixer->setElementShown(t.sectionId, paintMode);
            // The first section counts as well, so a stroke that goes on to change three more
            // announces four.
            paintCount = 1;
        };
        toggle->onPaintOver = [this](SecToggle&, juce::Point<int> from, juce::Point<int> to)
        { paintOverSections(from, to); };
        toggle->onPaintEnd = [this](SecToggle&)
        {
            // Takes the state back from the mixer, because a section that cannot be hidden would
            // otherwise keep a wrong switch.
            syncSectionToggles();
            A11y::announce(*this,
                           juce::String(paintCount) +
                               Lang::tr(paintMode ? " sections shown" : " sections hidden"),
                           false);
        };
        toggle->onLiftDrag = [this](SecToggle& t, juce::Point<int> at)
        { markDropTarget(sectionToggleAt(at, &t)); };
        toggle->onLiftDrop = [this](SecToggle& t, juce::Point<int> at)
        {
            const int target = sectionToggleAt(at, &t);
            // No section has the id -3, so this clears the mark.
            markDropTarget(-3);
            // -2 means no valid target and leaves the order alone, while -1 is passed on and puts
            // the section at the end.
            if (target != -2)
                sectionsMixer->moveSection(t.sectionId, target);
        };
        toggle->onMoveKey = [this](SecToggle& t, int step) { moveSectionByKey(t, step); };
        sectionsContent.addAndMakeVisible(toggle);
    }
    showAllSections.setButtonText(Lang::tr("Show All"));
    showAllSections.setTooltip(Lang::tr("Show every section of the strips."));
    showAllSections.onClick = [this]
    {
        sectionsMixer->showAllElements();
        syncSectionToggles();
    };
    hideAllSections.setButtonText(Lang::tr("Hide All"));
    hideAllSections.setTooltip(Lang::tr("Hide every section that can be hidden."));
    hideAllSections.onClick = [this]
    {
        sectionsMixer->hideAllElements();
        syncSectionToggles();
    };
    sectionsContent.addAndMakeVisible(showAllSections);
    sectionsContent.addAndMakeVisible(hideAllSections);
    // False keeps ownership with the panel; the viewport must not delete a member.
    sectionsViewport.setViewedComponent(&sectionsContent, false);
    sectionsViewport.setScrollBarsShown(true, false);
    sectionsViewport.setScrollBarThickness(8);
    addAndMakeVisible(sectionsViewport);

    grip.setTitle(Lang::tr(gripTitle));
    grip.setDescription(Lang::tr("Drag up or down, or use the Up and Down keys. Alt and click, double-click, "
                                 "or Delete: back to the first size."));
    grip.setTooltip(Lang::tr(gripTitle) + Lang::tr(": drag up / down. Alt + click = the first size."));
    // Starts from the height on screen, not the stored one, which may be larger than fits. With
    // 400 stored and 136 shown, a drag of -10 gives 126 at once instead of having no effect at
    // 390.
    grip.onDragStart = [this] { sectionsDragStart = laidOutSections; };
    grip.onDrag = [this](int distance)
    {
        // Never negative, because -1 stands for the natural height: from 44, a drag of -45 would
        // otherwise jump to the full size. Saving waits for the end of the drag.
        storedSections = juce::jmax(0, sectionsDragStart + distance);
        resized();
    };
    grip.onDragEnd = [this] { saveSizes(); };
    grip.onStep = [this](int step)
    {
        storedSections = juce::jmax(0, laidOutSections + step);
        resized();
        saveSizes();
    };
    grip.onReset = [this]
    {
        storedSections = -1;
        resized();
        saveSizes();
        A11y::announce(*this, Lang::tr(gripTitle) + Lang::tr(": first size"), false);
    };
    addAndMakeVisible(grip);
}

// Cuts the block and the grip from the bottom of area, so the caller is left with the space for
// the channel list. c is the width to use, and 170 or more gives two columns.
void Panel::layoutSections(juce::Rectangle<int>& area, int c)
{
    if (sectionsMixer == nullptr)
        return;
    // Notes which order this layout shows, so that a later change of order can be told from it.
    seenOrderVersion = sectionsMixer->sectionOrderGeneration();
    const bool folded = sectionsHeader.collapsed;
    const int columns = c >= 170 ? 2 : 1;
    const int g = (int) std::ceil((double) numSections / columns) * sectionRow;
    // The 30 below the grid hold the Show All and Hide All buttons: 4 above, 24 high, 2 below.
    // Eleven sections in two columns take 6 rows, so the full height is 132 + 30 = 162.
    const int full = g + 30;
    const int rest = area.getHeight();
    int a = 0;
    if (!folded)
    {
        const int b = storedSections == -1 ? full : storedSections;
        // The height is held between minimumArea and what the panel can spare. With 250 available
        // and 162 wanted, 250 - 114 = 136 is used and the rest scrolls. With 100 available the
        // minimum of 44 wins, and the list gets less than its reserve.
        a = b < minimumArea ? minimumArea
                            : juce::jmin(b, juce::jmax(juce::jmin(rest - listReserve, full), minimumArea));
    }
    laidOutSections = a;
    const int block = juce::jmin(rest, a + headerHeight);
    sectionsBlock = area.removeFromBottom(block).withX(8).withWidth(c);
    grip.setVisible(!folded);
    if (!folded)
        grip.setBounds(area.removeFromBottom(juce::jmin(12, area.getHeight())).withX(8).withWidth(c));
    const int header = juce::jmin(headerHeight, block);
    sectionsHeader.setBounds(8, sectionsBlock.getY(), c, header);
    sectionsViewport.setVisible(!folded);
    sectionsViewport.setBounds(8, sectionsBlock.getY() + header, c, block - header);

    // When the content is taller than the view, 10 pixels are left free for the scroll bar, which
    // is 8 thick.
    const int width = full > a ? c - 10 : c;
    sectionsContent.setSize(juce::jmax(0, width), full);
    // Counts the switches placed, not the ids read, so an unknown id leaves no hole. In two
    // columns k = 3 lands in the right half of the second row.
    int k = 0;
    for (const int id : sectionsMixer->sectionOrder())
    {
        if (id < 0 || id >= numSections)
            continue;
        sectionToggles[id]->setBounds((k % columns) * width / columns, (k / columns) * sectionRow,
                                      width / columns, sectionRow);
        ++k;
    }
    const int first = juce::jmin(width, width / 2 - 2);
    const int gap = juce::jmin(4, width - first);
    showAllSections.setBounds(0, g + 4, first, 24);
    hideAllSections.setBounds(first + gap, g + 4, width - first - gap, 24);
}

void Panel::syncSectionToggles()
{
    if (sectionsMixer == nullptr)
        return;
    // No notification, since the state comes from the mixer and must not be written back to it.
    for (auto* toggle : sectionToggles)
        toggle->setToggleState(sectionsMixer->sectionVisible(toggle->sectionId), juce::dontSendNotification);
}

// Returns the id of the section to drop before, -1 for the end of the list, or -2 for no target,
// which includes the dragged switch itself. Converting from screen coordinates takes scrolling
// into account.
int Panel::sectionToggleAt(juce::Point<int> screen, const SecToggle* dragged) const
{
    const auto at = sectionsContent.getLocalPoint(nullptr, screen);
    const SecToggle* found = nullptr;
    int lowest = std::numeric_limits<int>::min();
    for (auto* toggle : sectionToggles)
    {
        lowest = juce::jmax(lowest, toggle->getBottom());
        if (toggle->isVisible() && toggle->getBounds().contains(at))
            found = toggle;
    }
    if (found != nullptr)
        return found == dragged ? -2 : found->sectionId;
    // Only a point below the last row means the end. The empty cell beside an eleventh switch in
    // two columns is still above that limit and gives -2.
    return at.y >= lowest ? -1 : -2;
}

void Panel::saveSizes()
{
    // Both sizes travel in one text, so the second is written along unchanged; after a reset the
    // text starts with -1.
    if (host.setSizes)
        host.setSizes(juce::String(storedSections) + "," + juce::String(secondStored));
}

void Panel::toggleSectionsFold()
{
    const bool folded = folds.count(sectionsKey) == 0;
    if (folded)
        folds.insert(sectionsKey);
    else
        folds.erase(sectionsKey);
    saveFolds();
    // Must be set before resized, where layoutSections takes the fold from it.
    sectionsHeader.collapsed = folded;
    sectionsHeader.setDescription(Lang::tr(folded ? "collapsed" : "expanded"));
    resized();
    repaint();
    A11y::announce(*this, Lang::tr("Sections") + Lang::tr(folded ? " collapsed" : " expanded"), false);
}

void Panel::sectionModifierClick(SecToggle& toggle, juce::ModifierKeys mods)
{
    auto& mixer = *sectionsMixer;
    const int id = toggle.sectionId;
    // Tested first, because Ctrl with Shift would also match the Ctrl branch below.
    if (showAllGesture(mods))
    {
        mixer.showAllElements();
        A11y::announce(*this, Lang::tr("All sections shown"), false);
    }
    else if (mods.isCommandDown())
    {
        mixer.hideAllElements();
        mixer.setElementShown(id, true);
        A11y::announce(*this, sectionName(id) + Lang::tr(" only"), false);
    }
    else if (mods.isShiftDown())
    {
        // Read before anything changes: the clicked section's state decides for the whole range.
        // With the order Input, Preset, Filter, the anchor on Input and a Shift-click on a shown
        // Filter, all three are hidden. Without an anchor the range is the clicked section alone.
        const bool wasShown = mixer.sectionVisible(id);
        const auto& order = mixer.sectionOrder();
        const auto from = std::find(order.begin(), order.end(), sectionAnchor < 0 ? id : sectionAnchor);
        const auto to = std::find(order.begin(), order.end(), id);
        if (from != order.end() && to != order.end())
        {
            // Copied: showing a section may not change the order, but the list is the mixer's own.
            const std::vector<int> range(juce::jmin(from, to), juce::jmax(from, to) + 1);
            for (const int each : range)
                if (each >= 0 && each < numSections)
                    mixer.setElementShown(each, !wasShown);
        }
        A11y::announce(*this, Lang::tr(wasShown ? "Range hidden" : "Range shown"), false);
    }
    // The next Shift-click measures its range from here, whichever gesture this was.
    sectionAnchor = id;
    syncSectionToggles();
}

void Panel::paintOverSections(juce::Point<int> from, juce::Point<int> to)
{
    const auto a = sectionsContent.getLocalPoint(nullptr, from),
               b = sectionsContent.getLocalPoint(nullptr, to);
    // One pixel is added on both axes because an empty rectangle intersects nothing. A straight
    // stroke from (30, 10) to (30, 40) becomes 1 wide and 31 high.
    const auto swept =
        juce::Rectangle<int>(a, b).withRight(juce::jmax(a.x, b.x) + 1).withBottom(juce::jmax(a.y, b.y) + 1);
    // Switches already in the painted state are passed over, so crossing one twice neither repeats
    // the change nor counts it again.
    for (auto* toggle : sectionToggles)
        if (toggle->isVisible() && toggle->getBounds().intersects(swept) &&
            toggle->getToggleState() != paintMode)
        {
            toggle->setToggleState(paintMode, juce::dontSendNotification);
            sectionsMixer->setElementShown(toggle->sectionId, paintMode);
            ++paintCount;
        }
}

void Panel::markDropTarget(int target)
{
    // Repaints only the switches whose mark changes. The targets -1 and -2 match no switch, so the
    // end of the list shows no mark.
    for (auto* toggle : sectionToggles)
        if (const bool mark = toggle->sectionId == target; mark != toggle->targetMark)
        {
            toggle->targetMark = mark;
            toggle->repaint();
        }
}

void Panel::moveSectionByKey(SecToggle& toggle, int step)
{
    // A copy, so the positions worked out from it do not depend on the mixer's own list while
    // moveSection runs.
    const auto order = sectionsMixer->sectionOrder();
    const auto it = std::find(order.begin(), order.end(), toggle.sectionId);
    if (it == order.end())
        return;
    const int at = (int) (it - order.begin()), last = (int) order.size() - 1;
    if (step < 0 && at > 0)
        sectionsMixer->moveSection(toggle.sectionId, order[(size_t) at - 1]);
    else if (step > 0 && at < last)
        sectionsMixer->moveSection(toggle.sectionId, at + 2 <= last ? order[(size_t) at + 2] : -1);
}
} // namespace ChannelSidebarUi
