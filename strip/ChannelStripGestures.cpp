/*
 * Turns mouse input on a strip into selection, range sweeps, part and strip drags, section lifts,
 * folding, menus and renaming. A press records in GestureState what it may become, movement past a
 * small threshold settles which one it is, and the release finishes it. Beside this runs a timer
 * that lifts a section when the button is held still, and a lift cancels the other candidates.
 * Ranges go through the mixer's model by channel key, so channels without a strip take part. The
 * rename editor lives in the same state object, which is created on first use.
 */
#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"
#include "strip/StripGestureState.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

namespace
{
constexpr int sPreset = 1, sFilter = 2, sInsert = 3, sSends = 4, sLatency = 5, sOutput = 6, sPan = 7,
              sIcon = 8, sFader = 9, sMs = 10;
constexpr int dragThreshold = 5;

juce::Rectangle<int> topBand(juce::Rectangle<int> r, int height)
{
    return r.withHeight(juce::jmin(height, r.getHeight()));
}

bool inside(juce::Rectangle<int> r, juce::Point<int> p)
{
    return !r.isEmpty() && r.contains(p);
}

// The fraction is dropped, so 4.9 px counts as 4 and a threshold of 5 needs the full 5.
int truncatedDistance(juce::Point<int> a, juce::Point<int> b)
{
    return (int) a.getDistanceFrom(b);
}

/** The strip at a screen point among those in the same window as `from`. */
ChannelStrip* stripUnder(const ChannelStrip& from, juce::Point<int> screen)
{
    // Windows can overlap on screen, so only strips in the window the drag began in count.
    const auto* window = from.getTopLevelComponent();
    for (auto* strip : from.mixerScreen().allStrips())
        if (strip->isVisible() && strip->getTopLevelComponent() == window &&
            strip->getScreenBounds().contains(screen))
            return strip;
    return nullptr;
}

bool isInstrumentOutputSource(int id)
{
    return id >= 0x60000000 && id <= 0x6000FFFF;
}
} // namespace

ChannelStrip::GestureState& ChannelStrip::gestureState()
{
    if (gestures == nullptr)
        gestures = std::make_shared<GestureState>(*this);
    return *gestures;
}

int ChannelStrip::liftCandidate() const noexcept
{
    return gestures != nullptr ? gestures->liftCandidate : -1;
}

// The first match wins, so the order decides wherever rectangles overlap, and the last line gives
// the strip menu to points nothing else claims.
ChannelStrip::MenuChoice ChannelStrip::menuAt(juce::Point<int> p) const
{
    using M = StripMenu;
    if (inside(nameRow, p))
        return {M::strip, 0};
    if (inside(groupArea, p))
        return {M::group, 0};
    if (inside(meterColumn, p))
        return {M::meter, 0};
    const auto f = sectionRect(sFader);
    // A thin band at the top of the fader, at most 12 px high, opens the section menu; the rest of
    // the fader falls to the check near the end.
    const juce::Rectangle<int> faderBand(f.getX() + 4, f.getY() + 4, juce::jmax(f.getWidth() - 8, 0),
                                         juce::jmin(juce::jmax(f.getHeight() - 8, 0), 12));
    if (inside(faderBand, p))
        return {M::section, 0};
    // These sections are tested twice: their top 16 px here, and their whole area after the
    // sections in between have had their turn.
    const std::pair<int, int> titled[] = {{sPan, 1}, {sOutput, 2}, {sSends, 3}};
    for (auto [id, menu] : titled)
        if (inside(topBand(sectionRect(id), 16), p))
            return {M::section, menu};
    if (inside(sectionRect(sInsert), p))
        return {M::section, 4};
    const bool inInput = inside(sectionRect(0), p);
    // For group and master strips the input section is passed over here and ends as an element
    // choice further down.
    if (inInput && !groupOrMasterType())
        return {M::section, 5};
    if (inside(sectionRect(sFilter), p))
        return {M::section, 6};
    if (inside(sectionRect(sIcon), p))
        return {M::icon, 0};
    if (inside(sectionRect(sMs), p))
        return {M::element, sMs};
    if (inside(sectionRect(sPreset), p))
        return {M::element, sPreset};
    if (mixer.model().sectionVisible(sLatency) && inside(sectionRect(sLatency), p))
        return {M::element, sLatency};
    for (auto [id, menu] : titled)
        if (inside(sectionRect(id), p))
            return {M::section, menu};
    if (inInput)
        return {M::element, 0};
    if (inside(f, p))
        return {M::fader, 0};
    return {M::strip, 0};
}

// The tests run in a fixed order and the first to claim the press returns: right button, peak
// display, fold area, icon, group band, mono badge. Only what is left over reaches selection.
void ChannelStrip::mouseDown(const juce::MouseEvent& e)
{
    auto& g = gestureState();
    const auto p = e.getEventRelativeTo(this).getPosition();
    const auto& m = e.mods;
    const bool right = m.isRightButtonDown();
    // This does not claim the press, which goes on to the tests below.
    if (!right && inside(topBand(sectionRect(sPreset), 14), p))
        mixer.setPresetModeStrip(this);

    g.press = p;
    g.sweepArmed = g.sweepActive = g.nameDrag = g.deferredSelection = g.headerDragging = false;
    g.header = 0;
    if (!right)
    {
        if (const int part = partAt(p); part == 1 || part == 2)
            g.header = part;
    }

    if (right)
    {
        const auto choice = menuAt(p);
        if (menuHook)
            menuHook(*this, choice, p);
        else if (choice.menu == StripMenu::strip && onShowStripMenu)
            onShowStripMenu(juce::Rectangle<int>(1, 1).withPosition(e.getScreenPosition()));
        return;
    }

    // A press resets any lift left over from an interrupted gesture.
    draggedSection = -1;
    dropTarget = -2;
    g.liftCandidate = -1;
    // Only an unmodified left press can become a lift. The timer starts before the tests below, so
    // a press that selects the strip can still lift a section if held.
    if (m.isLeftButtonDown() && !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown())
    {
        g.liftCandidate = sectionAt(p);
        g.pressTimeMs = juce::Time::getMillisecondCounter();
        if (g.liftCandidate >= 0)
            g.liftTimer.startTimer(40);
    }

    if (inside(peakArea(), p))
    {
        if (m.isAltDown() && getParentComponent() != nullptr)
        {
            for (auto* strip : mixerStrips())
                strip->resetPeakHold();
        }
        else
        {
            resetPeakHold();
        }
        return;
    }
    const auto latency = sectionRect(sLatency);
    if (!latency.isEmpty())
    {
        // The right half folds, with 5 px added above and below: a section at x 0, y 100, 80 wide
        // and 20 high gives x 40 to 80, y 95 to 125.
        const auto folds = latency.withTrimmedLeft(latency.getWidth() / 2).expanded(0, 5);
        if (folds.contains(p))
        {
            // One hook at most is called. Instrument outputs come before VCA and stack, so a strip
            // with several roles folds its outputs.
            const std::function<void(ChannelStrip&)>* hook = nullptr;
            if (instrumentOutputStrips > 0)
                hook = &mixer.onToggleOutputsCollapsed;
            else if (vcaHead)
                hook = &mixer.onToggleVcaCollapsed;
            else if (stackHead)
                hook = &mixer.onToggleStackCollapsed;
            if (hook != nullptr)
            {
                // The press counts as used even when the hook is empty, so it does not change the
                // selection.
                if (*hook)
                    (*hook)(*this);
                return;
            }
        }
    }
    if (inside(sectionRect(sIcon), p))
    {
        g.header = 3;
        return;
    }
    if (inside(groupArea, p))
    {
        // The group menu waits for the release, where a pointer that has moved 6 px or more
        // cancels it.
        g.groupPressPending = true;
        return;
    }
    const auto type = getType();
    if ((type == ChannelType::audio || type == ChannelType::aux) && !sectionRect(0).isEmpty() &&
        inside(monoBadge, p))
    {
        toggleInputMonoStereo();
        return;
    }

    // A press on the name can drag the strip; one elsewhere can start a sweep unless Shift or Ctrl
    // is held.
    g.pressOutsideName = !inside(nameRow, p);
    if (g.pressOutsideName && !m.isShiftDown() && !m.isCtrlDown())
    {
        g.sweepArmed = true;
        // The start is kept in the parent's coordinates because the sweep compares it with the
        // bounds of the parent's children.
        g.pressParentX = getParentComponent() != nullptr ? e.getEventRelativeTo(getParentComponent()).x : p.x;
    }
    auto& model = mixer.model();
    const MixerModel::ChannelKey own{(int) type, getNumber()};
    if (m.isShiftDown())
    {
        // The anchor is a channel: one held without a strip, or whose strip was remade, starts a range too.
        const auto from = model.selectionAnchor();
        auto* a = from.has_value() ? mixer.findStrip(from->first, from->second) : nullptr;
        // A range needs an anchor other than this channel that is still selected and shown and, if
        // it has a strip, stands in the same container. Otherwise the Shift press selects this
        // channel alone and makes it the anchor.
        if (from.has_value() && *from != own && model.isSelected(from->first, from->second) &&
            model.channelShown(from->first, from->second) &&
            (a == nullptr || a->getParentComponent() == getParentComponent()))
        {
            model.deselectAll();
            model.selectChannelRange(*from, own);
            return;
        }
        model.deselectAll();
    }
    else if (m.isCtrlDown())
    {
        if (selected)
        {
            setSelected(false);
            // When the anchor itself is deselected, the last channel left in the selection takes
            // over, or none.
            if (model.selectionAnchor() == own)
            {
                const auto& list = model.selectedChannels();
                model.setSelectionAnchor(list.empty() ? std::nullopt : std::optional(list.back()));
            }
            return;
        }
    }
    else
    {
        if (selected)
        {
            // The selection is left alone until the release, so dragging one of several selected
            // strips by its name keeps them all.
            g.deferredSelection = true;
            return;
        }
        mixer.model().deselectAll();
    }
    setSelected(true);
    model.setSelectionAnchor(own);
}

void ChannelStrip::mouseDrag(const juce::MouseEvent& e)
{
    auto& g = gestureState();
    const auto p = e.getEventRelativeTo(this).getPosition();
    if (sectionLifted())
    {
        g.pointerY = p.y;
        dragSection(draggedSection, p);
        repaint();
        return;
    }
    if (g.header != 0)
    {
        if (!g.headerDragging && truncatedDistance(p, g.press) >= dragThreshold)
        {
            g.headerDragging = true;
            g.sweepArmed = false;
            g.deferredSelection = false;
        }
        if (!g.headerDragging)
            return;
        // The cursor is set on each move, so pressing Alt or Ctrl midway shows the copy; the
        // release reads the keys again.
        setMouseCursor(e.mods.isAltDown() || e.mods.isCtrlDown() ? juce::MouseCursor::CopyingCursor
                                                                 : juce::MouseCursor::DraggingHandCursor);
        if (g.header == 3)
        {
            auto& target = mixer.iconDropTarget();
            auto* under = stripUnder(*this, e.getScreenPosition());
            if (under != target.getComponent())
            {
                if (auto* before = target.getComponent())
                    before->repaint();
                target = under;
                if (under != nullptr)
                    under->repaint();
            }
            repaint(sectionRect(sIcon));
        }
        return;
    }
    auto* parent = getParentComponent();
    if (g.sweepArmed)
    {
        // Only horizontal travel counts: 5 px sideways starts a sweep, 30 px downwards does not.
        if (!g.sweepActive && std::abs(p.x - g.press.x) >= dragThreshold)
        {
            g.sweepActive = true;
            // The origin lets updateLassoFromMouse carry the sweep on without a mouse event.
            mixer.sweepOrigin() = this;
            g.deferredSelection = false;
        }
        if (g.sweepActive && parent != nullptr)
            selectStripsInXRange(mixer, parent, g.pressParentX, e.getEventRelativeTo(parent).x);
        return;
    }
    if (!g.pressOutsideName)
    {
        // The event that starts the drag also goes on to onStripDragMove, so the first move is not
        // lost.
        if (!g.nameDrag)
        {
            const int distance = truncatedDistance(p, g.press);
            if (distance < dragThreshold)
                return;
            g.nameDrag = true;
            if (mixer.onStripDragStart)
                mixer.onStripDragStart(*this, distance);
        }
        if (mixer.onStripDragMove)
            mixer.onStripDragMove(*this, e.getScreenPosition());
    }
}

void ChannelStrip::mouseUp(const juce::MouseEvent& e)
{
    auto& g = gestureState();
    // Stopped first, so that no tick can lift a section after the release.
    g.liftTimer.stopTimer();
    if (sectionLifted())
    {
        g.dragImage = {};
        g.liftCandidate = -1;
        g.header = 0;
        g.sweepArmed = g.sweepActive = g.deferredSelection = false;
        endSectionDrag();
        return;
    }
    g.liftCandidate = -1;
    const auto p = e.getEventRelativeTo(this).getPosition();
    if (g.groupPressPending)
    {
        g.groupPressPending = false;
        if (truncatedDistance(p, g.press) <= dragThreshold && menuHook)
            menuHook(*this, {StripMenu::group, 0}, p);
        return;
    }
    if (g.headerDragging)
    {
        g.headerDragging = false;
        const int header = std::exchange(g.header, 0);
        setMouseCursor(juce::MouseCursor::NormalCursor);
        // An icon goes to the target tracked during the drag; the other parts go to the strip
        // under the pointer now.
        auto* to =
            header == 3 ? mixer.iconDropTarget().getComponent() : stripUnder(*this, e.getScreenPosition());
        if (header == 3)
        {
            // Cleared before the repaints, so that neither strip is still the target when it
            // draws.
            mixer.iconDropTarget() = nullptr;
            if (to != nullptr)
                to->repaint();
            repaint();
        }
        const bool copy = e.mods.isAltDown() || e.mods.isCtrlDown();
        if (mixer.headerDropHook)
            mixer.headerDropHook(*this, to, header, copy);
        else
            dropPart(header, e.getScreenPosition(), copy);
        return;
    }
    // An icon press without a drag opens the picker. Parts 1 and 2 go on, so a plain click on them
    // still completes the selection.
    if (std::exchange(g.header, 0) == 3)
    {
        if (menuHook)
            menuHook(*this, {StripMenu::iconPicker, 0}, p);
        return;
    }
    g.sweepArmed = g.sweepActive = false;
    if (mixer.sweepOrigin().getComponent() == this)
        mixer.sweepOrigin() = nullptr;
    if (g.nameDrag)
    {
        if (mixer.onStripDrop)
            mixer.onStripDrop(*this, e.getScreenPosition());
        g.nameDrag = g.deferredSelection = false;
        return;
    }
    if (g.deferredSelection)
    {
        // Alone in the model's selection: a selected channel without a strip keeps this one selected.
        const auto& list = mixer.model().selectedChannels();
        // Only a click on the name deselects a strip that stands alone. With several selected, the
        // click leaves them all as they are.
        if (list.size() == 1 && list.front() == viewedChannel() && !g.pressOutsideName)
        {
            setSelected(false);
            mixer.selectionAnchor() = nullptr;
        }
    }
    g.deferredSelection = false;
}

void ChannelStrip::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (inside(nameRow, e.getEventRelativeTo(this).getPosition()))
        showNameEditor();
}

// True asks the timer for another tick; false ends the wait, whether the section was lifted or the
// press given up.
bool ChannelStrip::liftTick(juce::uint32 nowMs, juce::Point<int> pointer, bool buttonHeld)
{
    auto& g = gestureState();
    if (g.liftCandidate < 0 || !buttonHeld)
        return false;
    // The distance is truncated, so a drift of 7 px or more gives the lift up.
    if (truncatedDistance(pointer, g.press) > 6)
    {
        g.liftCandidate = -1;
        return false;
    }
    if (nowMs - g.pressTimeMs < liftHoldMs)
        return true;

    const auto area = sectionRect(g.liftCandidate).getIntersection(getLocalBounds());
    // The picture is taken before draggedSection is set, so it shows the section as it was before
    // the lift.
    g.dragImage = area.isEmpty() ? juce::Image() : createComponentSnapshot(area, true, 1.0f);
    g.pointerY = pointer.y;
    g.grabOffset = pointer.y - area.getY();
    draggedSection = g.liftCandidate;
    dropTarget = -2;
    // The other candidates are dropped, so the release has nothing but the lift to finish.
    g.header = 0;
    g.headerDragging = g.sweepArmed = g.sweepActive = g.nameDrag = g.deferredSelection = false;
    g.groupPressPending = false;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    repaint();
    if (A11y::screenReaderActive())
        A11y::announce(*this, Lang::tr("Section lifted: drag it, then release"), false);
    return false;
}

void ChannelStrip::GestureState::LiftTimer::timerCallback()
{
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const bool held = mouse.isDragging() && strip.isMouseButtonDown();
    const auto pointer = strip.getLocalPoint(nullptr, mouse.getScreenPosition()).roundToInt();
    if (!strip.liftTick(juce::Time::getMillisecondCounter(), pointer, held))
        stopTimer();
}

// Range selection -----------------------------------------------------------------------------------------

void ChannelStrip::selectRange(ChannelStrip* anchor, ChannelStrip* clicked)
{
    if (anchor == nullptr || clicked == nullptr)
        return;
    auto* parent = anchor->getParentComponent();
    if (parent == nullptr || parent != clicked->getParentComponent())
        return;
    // The strips stand in the mixer's order, so the range is the model's, over the channels held without a
    // strip between them too.
    anchor->mixer.model().selectChannelRange({(int) anchor->getType(), anchor->getNumber()},
                                             {(int) clicked->getType(), clicked->getNumber()});
}

void ChannelStrip::selectStripsInXRange(MixerStrips& mixer, juce::Component* container, int x1, int x2)
{
    if (container == nullptr)
        return;
    const int lo = juce::jmin(x1, x2), hi = juce::jmax(x1, x2);
    // The swept strips only name their channels; the range between the first and the last of them in the
    // mixer's order is the model's to take, the shown channels held without a strip too.
    std::vector<MixerModel::ChannelKey> swept;
    for (auto* child : container->getChildren())
    {
        auto* strip = dynamic_cast<ChannelStrip*>(child);
        // A strip counts from its left edge up to, but not including, its right one: with strips
        // at 0 to 80 and 80 to 160, a sweep that stays at 80 takes only the second.
        if (strip == nullptr || !strip->isVisible() || strip->getRight() <= lo || strip->getX() > hi)
            continue;
        swept.emplace_back((int) strip->getType(), strip->getNumber());
    }
    auto& model = mixer.model();
    model.deselectAll();
    if (swept.empty())
    {
        model.setSelectionAnchor(std::nullopt);
        return;
    }
    const auto order = model.channelKeys();
    const auto place = [&order](const MixerModel::ChannelKey& key)
    { return std::find(order.begin(), order.end(), key) - order.begin(); };
    // The children need not be in the mixer's order, so the ends of the range are found by
    // position there.
    const auto [first, last] = std::minmax_element(
        swept.begin(), swept.end(), [&place](const auto& a, const auto& b) { return place(a) < place(b); });
    model.selectChannelRange(*first, *last);
    model.setSelectionAnchor(swept.front());
}

void ChannelStrip::updateLassoFromMouse(MixerStrips& mixer)
{
    auto* origin = mixer.sweepOrigin().getComponent();
    if (origin == nullptr || origin->getParentComponent() == nullptr)
        return;
    auto* container = origin->getParentComponent();
    auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    if (const float scale = juce::Desktop::getInstance().getGlobalScaleFactor(); scale != 1.0f)
        screen /= scale;
    const auto local = container->getLocalPoint(nullptr, screen.roundToInt());
    // The stored start belongs to the container, so it stays with the same strip when the
    // container moves under the pointer.
    selectStripsInXRange(mixer, container, origin->gestureState().pressParentX, local.x);
}

// In-place rename ----------------------------------------------------------------------------------------

juce::TextEditor* ChannelStrip::nameEditorBox() const noexcept
{
    return gestures != nullptr ? gestures->nameEditor.get() : nullptr;
}

void ChannelStrip::showNameEditor()
{
    auto& g = gestureState();
    if (g.nameEditor != nullptr)
        return;
    g.nameEditor = std::make_unique<juce::TextEditor>();
    auto& ed = *g.nameEditor;
    ed.setTitle(Lang::tr("Rename ") + name);
    ed.setDescription(Lang::tr("Type a new channel name. Enter confirms, Escape cancels."));
    ed.setText(name, false);
    ed.setJustification(juce::Justification::centred);
    ed.setFont(juce::Font(12.0f, juce::Font::bold));
    ed.setColour(juce::TextEditor::backgroundColourId, Theme::sectionBg);
    ed.setColour(juce::TextEditor::textColourId, Theme::textBright);
    ed.setColour(juce::TextEditor::outlineColourId, Theme::sectionBorder);
    ed.setColour(juce::TextEditor::highlightColourId, Theme::buttonHover);
    ed.onReturnKey = [this] { finishNameEdit(true); };
    ed.onEscapeKey = [this] { finishNameEdit(false); };
    ed.onFocusLost = [this] { finishNameEdit(true); };
    const auto area = nameRow;
    // A side under 5 px becomes zero, so the subtraction never gives a negative size.
    ed.setBounds(area.getX() + 2, area.getY() + 2, area.getWidth() < 5 ? 0 : area.getWidth() - 4,
                 area.getHeight() < 5 ? 0 : area.getHeight() - 4);
    addAndMakeVisible(ed);
    nameProxy->setVisible(false);
    ed.grabKeyboardFocus();
    ed.selectAll();
}

void ChannelStrip::finishNameEdit(bool apply)
{
    if (gestures == nullptr || gestures->nameEditor == nullptr)
        return;
    // Only the first of Return, Escape and focus loss counts: the editor leaves the strip before the
    // name changes, and is deleted once its own handler has returned.
    std::shared_ptr<juce::TextEditor> editor(std::move(gestures->nameEditor));
    // Removing the editor takes its focus away, and a live onFocusLost would call this method
    // again.
    editor->onReturnKey = editor->onEscapeKey = editor->onFocusLost = nullptr;
    const auto typed = editor->getText().trim();
    removeChildComponent(editor.get());
    // The empty lambda holds the last reference until the message loop has run it. It must be
    // copyable, hence a shared_ptr in place of the unique_ptr.
    juce::MessageManager::callAsync([editor] {});
    nameProxy->setVisible(true);
    // A blank name counts as a cancel.
    const bool renamed = apply && typed.isNotEmpty();
    if (renamed)
        setName(typed);
    repaint(nameRow);
    const auto type = getType();
    if (type == ChannelType::aux || type == ChannelType::master || stackHead)
        refreshRoutingListsIfChanged(mixer);
    // Strips fed by an instrument output are queued whichever instrument it belongs to, because
    // the id range alone is tested.
    if (renamed && type == ChannelType::instrument)
        for (auto* strip : mixerStrips())
            if (strip != this && isInstrumentOutputSource(strip->inputId()))
                ListRebuildQueue::enqueue(*strip, false);
}
