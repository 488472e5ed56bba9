/*
 * Opens the context menu of the focused control from the keyboard. A focus change attaches the key
 * listener to the window, an Applications key press is fed back into that window as Shift+F10, and
 * keyPressed then posts trigger for the control that has the focus. trigger tries the control's
 * own "show menu" accessibility action first, next a simulated right click through the window, and
 * last a direct call of the control's mouse handlers. The pop-up point is recorded before each of
 * these, because a menu may read it while opening. Modal components and desktop windows are
 * counted beforehand, so that a delayed check can tell whether a menu came up.
 */
#include "app/A11yContextMenuKey.h"

#include "app/A11y.h"
#include "app/DelayedCalls.h"
#include "app/Lang.h"
#include "app/WindowServices.h"
#include "platform/ApplicationsKey.h"

namespace
{
// One for the process, as the framework's main mouse source that tells a click from a double click is.
juce::int64 lastSimulatedClick = 0;

// Stands in for the Applications key, so that both keys pass through the same claims and the same
// keyPressed.
const juce::KeyPress shiftF10(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);

bool isShiftF10(const juce::KeyPress& key) noexcept
{
    // Tests the modifiers one by one, so other flags, such as a held mouse button, do not matter.
    const auto mods = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::F10Key && mods.isShiftDown() && !mods.isCtrlDown() &&
           !mods.isAltDown();
}

bool takesKeyboardFocus(const juce::Component& c)
{
    return c.isEnabled() && c.getWantsKeyboardFocus();
}

// True when neither the component nor any component between it and the ancestor (exclusive) would take
// the keyboard focus itself: a click on it counts as a click on the ancestor.
bool belongsTo(const juce::Component& component, const juce::Component& ancestor)
{
    // The component itself is tested too, the ancestor is not. The ancestor must really be a
    // parent, or the walk runs on to the top of the hierarchy.
    for (auto* c = &component; c != nullptr && c != &ancestor; c = c->getParentComponent())
        if (takesKeyboardFocus(*c))
            return false;
    return true;
}

juce::Point<int> centreOf(const juce::Rectangle<int>& r) noexcept
{
    // Whole pixels, halves dropped: x 10 with width 5 gives 12.
    return {r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2};
}

void announceNoMenu(const juce::Component& control)
{
    A11y::announce(control, Lang::tr("No menu here"), false);
}

// A list box whose rows are painted: the menu belongs to the selected row. Empty when that does not apply.
juce::Rectangle<int> selectedRowArea(juce::Component& control)
{
    auto* listBox = dynamic_cast<juce::ListBox*>(&control);
    if (listBox == nullptr)
    {
        // A control inside a list stands for the selected row unless it, or something between it
        // and the list, takes the focus itself; a text field in a row thus keeps its own menu.
        listBox = control.findParentComponentOfClass<juce::ListBox>();
        if (listBox == nullptr || !belongsTo(control, *listBox))
            return {};
    }

    if (listBox->getNumSelectedRows() == 0)
        return {};

    const auto row = listBox->getSelectedRow(0);
    // Scroll before asking for the position: it is relative to the list box and so changes with
    // the scrolling.
    listBox->scrollToEnsureRowIsOnscreen(row);
    const auto rowArea = listBox->localAreaToGlobal(listBox->getRowPosition(row, true));
    return rowArea.getIntersection(A11y::visibleScreenArea(*listBox));
}

// Scrolls every enclosing viewport, innermost first, just far enough to show the control.
void scrollIntoView(juce::Component& control)
{
    for (auto* viewport = control.findParentComponentOfClass<juce::Viewport>(); viewport != nullptr;
         viewport = viewport->findParentComponentOfClass<juce::Viewport>())
    {
        auto* viewed = viewport->getViewedComponent();
        // Leaves alone a viewport whose scrolled content does not contain the control, since
        // scrolling it would not move the control.
        if (viewed == nullptr || (viewed != &control && !viewed->isParentOf(&control)))
            continue;

        // Measured anew for each viewport, in the coordinates of its content, which getViewArea
        // uses as well.
        const auto r = viewed->getLocalArea(&control, control.getLocalBounds());
        const auto view = viewport->getViewArea();

        // Works on one axis. With a view of 150 at 100, a control of 20 at 300 ends at 320, past
        // 250, so the view moves to 170; a control at 40 moves it back to 40. A control of 200 at
        // 300 would give 350, and jmin lowers that to 300, so one larger than the view shows its
        // start.
        auto leastMove = [](int pos, int size, int viewPos, int viewSize)
        {
            const int shown = viewPos + viewSize < pos + size ? pos + size - viewSize : viewPos;
            return juce::jmin(shown, pos);
        };

        const int x = leastMove(r.getX(), r.getWidth(), view.getX(), view.getWidth());
        const int y = leastMove(r.getY(), r.getHeight(), view.getY(), view.getHeight());
        if (x != view.getX() || y != view.getY())
            viewport->setViewPosition(x, y);
    }
}

bool partlyHidden(const juce::Component& control)
{
    // Eight pixels each way are enough to click on, and a smaller control must show whole: 6
    // visible of 20 count as hidden, 5 of 5 do not.
    const auto visible = A11y::visibleScreenArea(control);
    return visible.getWidth() < juce::jmin(control.getWidth(), 8) ||
           visible.getHeight() < juce::jmin(control.getHeight(), 8);
}

juce::Rectangle<int> targetArea(juce::Component& control)
{
    // A selected row comes first, as its menu belongs to the row and not to the middle of the
    // list. Otherwise the visible area is taken after any scrolling; it may still be empty, which
    // trigger reports as no menu.
    const auto rowArea = selectedRowArea(control);
    if (!rowArea.isEmpty())
        return rowArea;

    if (partlyHidden(control))
        scrollIntoView(control);

    return A11y::visibleScreenArea(control);
}

// Would a right click at this screen point reach the control?
juce::Component* hitAt(juce::Component& window, juce::Component& control, juce::Point<float> screenPoint)
{
    // Asks the window which component lies at the point, so anything covering the control there is
    // found in its place.
    auto* found = window.getComponentAt(window.getLocalPoint(nullptr, screenPoint));
    if (found == nullptr)
        return nullptr;
    if (found == &control)
        return found;

    bool clicksOnControl = true, clicksOnChildren = true;
    control.getInterceptsMouseClicks(clicksOnControl, clicksOnChildren);
    // A proxy over a painted item lets clicks through to whatever paints it.
    if (!clicksOnControl)
        return found;

    // A child that takes the focus itself would get the click for its own menu, so such a point is
    // refused and the caller tries the next one.
    if (control.isParentOf(found) && belongsTo(*found, control))
        return found;
    return nullptr;
}

juce::Array<juce::Point<float>> samplePoints(const juce::Rectangle<int>& area)
{
    // The centre comes first, then the centres of a 5 by 5 grid, for a control whose middle is
    // covered by something else. An area 50 wide at x 100 gives the columns 105, 115, 125, 135 and
    // 145.
    juce::Array<juce::Point<float>> points;
    points.add(centreOf(area).toFloat());

    const auto x = (float) area.getX(), y = (float) area.getY();
    const auto w = (float) area.getWidth(), h = (float) area.getHeight();
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            points.add({x + ((float) column + 0.5f) * w / 5.0f, y + ((float) row + 0.5f) * h / 5.0f});
    return points;
}

void simulateRightClick(juce::ComponentPeer& peer, juce::Component& hit, juce::Point<float> screenPoint)
{
    const auto now = juce::Time::currentTimeMillis();
    // The event time may run ahead of the clock: after a click at 10000, a key at 10200 clicks at
    // 10450, and one more at 10300 clicks at 10900.
    const auto t = juce::jmax(now, lastSimulatedClick + A11y::ContextMenuKey::minClickSpacingMs);
    lastSimulatedClick = t;

    const auto mouseBack = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    // The click may delete the component it hits, so the focus setting is put back through a safe
    // pointer.
    const juce::Component::SafePointer<juce::Component> safeHit(&hit);
    const bool hitGrabbedFocus = hit.getMouseClickGrabsKeyboardFocus();
    const auto savedModifiers = juce::ModifierKeys::currentModifiers;

    // The Shift of Shift+F10 must not reach the control as a Shift-click, and the click must leave the
    // keyboard focus where it is.
    juce::ModifierKeys::currentModifiers = {};
    hit.setMouseClickGrabsKeyboardFocus(false);

    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    const auto pressure = juce::MouseInputSource::defaultPressure;
    const auto orientation = juce::MouseInputSource::defaultOrientation;
    const juce::ModifierKeys rightButton(juce::ModifierKeys::rightButtonModifier);
    const auto where = peer.globalToLocal(screenPoint);

    // Press, release, then a move without buttons back to where the pointer was, so that the
    // framework does not go on treating the control as the one under the mouse. The times rise by
    // a millisecond to keep the events in order.
    peer.handleMouseEvent(type, where, rightButton, pressure, orientation, t);
    peer.handleMouseEvent(type, where, {}, pressure, orientation, t + 1);
    peer.handleMouseEvent(type, peer.globalToLocal(mouseBack), {}, pressure, orientation, t + 2);

    juce::ModifierKeys::currentModifiers = savedModifiers;
    if (auto* c = safeHit.getComponent())
        c->setMouseClickGrabsKeyboardFocus(hitGrabbedFocus);
}

void rightClickDirectly(juce::Component& control)
{
    // Used when no sample point reaches the control. The handlers are called without the window's
    // hit test, so mouse listeners added to the control hear nothing. mouseDown may delete the
    // control, hence the safe pointer before mouseUp.
    const juce::Component::SafePointer<juce::Component> safeControl(&control);
    const auto centre = control.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event(
        juce::Desktop::getInstance().getMainMouseSource(), centre,
        juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &control, &control, now,
        centre, now, 1, false);
    control.mouseDown(event);
    if (auto* c = safeControl.getComponent())
        c->mouseUp(event);
}

int desktopWindowCount()
{
    return juce::Desktop::getInstance().getNumComponents();
}

int modalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// A menu shows itself as a new modal component or a new desktop window. The check is the control's, and
// a control gone by then, or taken away by its own click, has nothing to say.
void checkMenuAppeared(juce::WeakReference<juce::Component> controlRef, int modalsBefore, int windowsBefore)
{
    auto* control = controlRef.get();
    if (control == nullptr)
        return;
    // The lambda keeps a plain pointer, which relies on the delayed call being dropped together
    // with the control.
    DelayedCalls::heldBy(*control).after(A11y::ContextMenuKey::menuCheckDelayMs,
                                         [control, modalsBefore, windowsBefore]
                                         {
                                             // Both counts are compared with those from before the
                                             // click: one desktop window then and two now means
                                             // that a menu is up.
                                             if (modalCount() > modalsBefore ||
                                                 desktopWindowCount() > windowsBefore)
                                                 return;
                                             // If the focus has moved on, the click did something
                                             // else, and "No menu here" would mislead.
                                             if (control->hasKeyboardFocus(false))
                                                 announceNoMenu(*control);
                                         });
}
} // namespace

A11y::ContextMenuKey::~ContextMenuKey()
{
    // Leaves the desktop first, so that no focus change attaches to another window during the
    // cleanup. Windows already gone read as null, and taking the mark off the others lets a later
    // listener attach to them.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    for (auto& ref : listenedTo)
    {
        if (auto* top = ref.get())
        {
            top->removeKeyListener(this);
            top->getProperties().remove(attachedProperty);
        }
    }
    listenedTo.clear();
}

A11y::ContextMenuKey::Claim* A11y::ContextMenuKey::claimFor(juce::Component* window)
{
    auto* start = juce::Component::getCurrentlyFocusedComponent();
    // The focus may lie in another window than the one the key came to; the search then starts at
    // the window itself.
    if (start == nullptr || (window != nullptr && start != window && !window->isParentOf(start)))
        start = window;
    for (auto* c = start; c != nullptr; c = c->getParentComponent())
        if (auto* claim = WindowServices::answerOf<Claim>(*c))
            return claim;
    return nullptr;
}

void A11y::ContextMenuKey::globalFocusChanged(juce::Component* focusedComponent)
{
    if (focusedComponent == nullptr)
        return;

    auto* top = focusedComponent->getTopLevelComponent();
    if (top->getProperties().contains(attachedProperty))
        return;

    // The mark lives on the window, so it also keeps a second ContextMenuKey from attaching and
    // opening the menu twice.
    top->getProperties().set(attachedProperty, true);
    top->addKeyListener(this);
    listenedTo.add(top);
}

bool A11y::ContextMenuKey::keyPressed(const juce::KeyPress& key, juce::Component* window)
{
    if (!isShiftF10(key))
        return false;

    if (auto* claim = claimFor(window); claim != nullptr && claim->claimsKey(key))
        return false;

    // Runs after the key press has been dealt with, so a menu or a closing window does not act
    // inside the key dispatch. The control is chosen now, and the weak reference reads null if it
    // is deleted in between.
    juce::MessageManager::callAsync(
        [control = juce::WeakReference<juce::Component>(juce::Component::getCurrentlyFocusedComponent())]
        { trigger(control); });
    return true;
}

bool A11y::ContextMenuKey::keyStateChanged(bool isKeyDown, juce::Component*)
{
    const auto now = juce::Time::getMillisecondCounter();
    const bool applicationsDown = ApplicationsKey::isDown();

    if (isKeyDown && applicationsDown)
    {
        // Every repeat renews the time, so a key held for long stays one press: after a press at
        // 1000, repeats at 1500 and 1530 are swallowed, while an event at 2800, 1270 later, counts
        // as a new press. The unsigned difference stays right when the counter wraps.
        if (applicationsKeyHeld && now - lastApplicationsKeyEvent < heldKeyWindowMs)
        {
            lastApplicationsKeyEvent = now;
            return true;
        }

        // Set before the key is passed on, so that a key event arriving during that call counts as
        // a repeat.
        applicationsKeyHeld = true;
        lastApplicationsKeyEvent = now;

        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            if (auto* peer = focused->getPeer())
                peer->handleKeyPress(shiftF10);
        return true;
    }

    // Another key was released while the Applications key is still down, so the press goes on.
    if (!isKeyDown && applicationsDown)
        return false;

    // The key is up: the next press opens a menu at once, without waiting for the held-key window
    // to pass.
    applicationsKeyHeld = false;
    return false;
}

void A11y::ContextMenuKey::trigger(juce::WeakReference<juce::Component> controlRef)
{
    auto* control = controlRef.get();
    if (control == nullptr || !control->isShowing())
        return;

    // Must be taken before any click or action, or a menu that opens at once would be counted as
    // there already.
    const int modalsBefore = modalCount();
    const int windowsBefore = desktopWindowCount();

    // Combo boxes and trees offer "show menu" for their own list, not for a context menu.
    const bool ownMenuAction = dynamic_cast<juce::ComboBox*>(control) != nullptr ||
                               dynamic_cast<juce::TreeView*>(control) != nullptr;
    if (!ownMenuAction)
    {
        if (auto* handler = control->getAccessibilityHandler();
            handler != nullptr && handler->getActions().contains(juce::AccessibilityActionType::showMenu))
        {
            setPopupPoint(centreOf(control->getScreenBounds()).toFloat());
            // A true result tells that the action ran, not that a menu came up, so the check still
            // follows.
            if (handler->getActions().invoke(juce::AccessibilityActionType::showMenu))
                checkMenuAppeared(controlRef, modalsBefore, windowsBefore);
            else
                announceNoMenu(*control);
            return;
        }
    }

    // May scroll, so the sample points must be worked out from its result.
    const auto area = targetArea(*control);
    auto* peer = control->getPeer();
    if (peer == nullptr || area.isEmpty())
    {
        announceNoMenu(*control);
        return;
    }

    auto& window = peer->getComponent();
    for (const auto point : samplePoints(area))
    {
        if (auto* hit = hitAt(window, *control, point))
        {
            setPopupPoint(point);
            simulateRightClick(*peer, *hit, point);
            checkMenuAppeared(controlRef, modalsBefore, windowsBefore);
            return;
        }
    }

    // Each sample point belongs to something else, so the menu is placed at the centre of the
    // control's full bounds.
    setPopupPoint(centreOf(control->getScreenBounds()).toFloat());
    rightClickDirectly(*control);
    checkMenuAppeared(controlRef, modalsBefore, windowsBefore);
}
