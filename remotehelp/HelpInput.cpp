/*
 * Turns the helper's input events into calls on the window's native peer, as if they came from the
 * local mouse and keyboard. injectInput() sends keys to injectKey(), which goes by the keyboard
 * focus, and handles mouse events by the component under the point. What a mouse event does
 * depends on held and blocked, which the caller must keep unchanged from one event to the next.
 * Input is stamped on the guard before it is delivered, because the program's handlers run inside
 * the delivery.
 */
#include "remotehelp/HelpInput.h"

#include "remotehelp/RemoteGuard.h"
#include "remotehelp/RemoteView.h"

#include <cwctype>

namespace
{
/** The named keys of the remote-help key table, in their order 1..27 (made on first use: the framework's
    key codes are constants of another file). */
const int* namedKeys()
{
    // The position is the key's number: leftKey is 1, spaceKey 15 and F12Key 27. Reordering would
    // change the meaning of incoming numbers, and a new entry also needs the 27 in both lookups
    // below raised.
    static const int keys[] = {
        juce::KeyPress::leftKey,   juce::KeyPress::rightKey,     juce::KeyPress::upKey,
        juce::KeyPress::downKey,   juce::KeyPress::homeKey,      juce::KeyPress::endKey,
        juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey,  juce::KeyPress::insertKey,
        juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey, juce::KeyPress::tabKey,
        juce::KeyPress::escapeKey, juce::KeyPress::returnKey,    juce::KeyPress::spaceKey,
        juce::KeyPress::F1Key,     juce::KeyPress::F2Key,        juce::KeyPress::F3Key,
        juce::KeyPress::F4Key,     juce::KeyPress::F5Key,        juce::KeyPress::F6Key,
        juce::KeyPress::F7Key,     juce::KeyPress::F8Key,        juce::KeyPress::F9Key,
        juce::KeyPress::F10Key,    juce::KeyPress::F11Key,       juce::KeyPress::F12Key};
    return keys;
}

juce::int64 now()
{
    return juce::Time::currentTimeMillis();
}

/** The framework reads a mouse event's keyboard modifiers from its global record, so a helper's
    shift-click holds shift there for the one call. */
void deliverMouse(juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys mods)
{
    const auto previous = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          now());
    // Put back at once, so that the customer's own input is not read with the helper's shift or
    // buttons.
    juce::ModifierKeys::currentModifiers = previous;
}
} // namespace

// 0 and 28 both give 0, which injectKey() takes as "not a named key, look at the character".
int VeyraHelp::keyCodeOfNamedKey(int key)
{
    return key >= 1 && key <= 27 ? namedKeys()[key - 1] : 0;
}

int VeyraHelp::namedKeyOfKeyCode(int keyCode)
{
    for (int i = 0; i < 27; ++i)
        if (namedKeys()[i] == keyCode)
            return i + 1;
    return 0;
}

juce::ModifierKeys VeyraHelp::modifiersOf(const InputEvent& e)
{
    int flags = 0;
    flags |= e.left ? juce::ModifierKeys::leftButtonModifier : 0;
    flags |= e.right ? juce::ModifierKeys::rightButtonModifier : 0;
    flags |= e.middle ? juce::ModifierKeys::middleButtonModifier : 0;
    flags |= e.shift ? juce::ModifierKeys::shiftModifier : 0;
    flags |= e.ctrl ? juce::ModifierKeys::ctrlModifier : 0;
    flags |= e.alt ? juce::ModifierKeys::altModifier : 0;
    // The command key is the control key on this system.
    flags |= e.command ? juce::ModifierKeys::commandModifier : 0;
    return juce::ModifierKeys(flags);
}

bool VeyraHelp::injectKey(const InputEvent& event, juce::ComponentPeer& peer, RemoteGuard& guard)
{
    // A key has no position and goes to the focused component, so the focus is what decides here.
    if (RemoteView::isExcluded(juce::Component::getCurrentlyFocusedComponent()))
        return false;
    int keyCode = keyCodeOfNamedKey(event.keyCode);
    juce::juce_wchar text = 0;
    // Space always carries its character, since a text field inserts the character and not the key
    // code. The other named keys keep what the event brought.
    if (keyCode != 0)
        text =
            keyCode == juce::KeyPress::spaceKey ? (juce::juce_wchar) ' ' : (juce::juce_wchar) event.character;
    else if (event.character == 0)
        return false;
    else
    {
        // The framework's key codes for letters are the capitals: a typed "a" becomes key code 65
        // with the text "a", so shortcuts match and the field still gets the small letter.
        keyCode = (int) std::towupper((wint_t) event.character);
        text = (juce::juce_wchar) event.character;
    }
    // A shortcut must not type: Ctrl+C arrives as the key C without a character.
    if (event.ctrl || event.command)
        text = 0;

    guard.noteRemoteInput();
    const auto mods = modifiersOf(event);
    const auto previous = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    // Down, press and up are sent together, so no key stays held between two events.
    peer.handleKeyUpOrDown(true);
    peer.handleKeyPress(juce::KeyPress(keyCode, mods.withoutMouseButtons(), text));
    peer.handleKeyUpOrDown(false);
    juce::ModifierKeys::currentModifiers = previous;
    return true;
}

bool VeyraHelp::injectInput(bool& held, bool& blocked, const InputEvent& event, juce::Component* window,
                            RemoteGuard& guard)
{
    if (window == nullptr)
        return false;
    // A window that is not on the desktop has no peer and takes no input.
    auto* peer = window->getPeer();
    if (peer == nullptr)
        return false;
    if (event.kind == InputKind::key)
        return injectKey(event, *peer, guard);

    auto& peerComponent = peer->getComponent();
    // x and y are fractions of the window: 0.5 in a window 800 wide is 400. The point is then
    // moved into the peer's component, which need not be the window itself.
    auto p = peerComponent.getLocalPoint(window, juce::Point<float>((float) window->getWidth() * event.x,
                                                                    (float) window->getHeight() * event.y));
    auto* target = peerComponent.getComponentAt(p.roundToInt());
    // Only after the lookup above, which works in unscaled component coordinates, while the peer
    // takes scaled ones: at a factor of 1.5 the 400 becomes 600.
    p *= window->getDesktopScaleFactor();
    const bool excluded = RemoteView::isExcluded(target);

    const bool press = event.kind == InputKind::press;
    const bool wheel = event.kind == InputKind::wheel;
    // Decided by the first button alone; a second button pressed during a drag does not change it.
    if (press && !held)
        blocked = excluded;
    // Something else covers the point, so the window is raised first. Moves and releases never
    // raise it.
    if (((press && !held) || wheel) && !excluded && !peer->contains(p.roundToInt(), true))
        peer->toFront(true);

    // Wheel events return before the button logic and leave held and blocked alone.
    if (wheel)
    {
        if (excluded)
            return false;
        guard.noteRemoteInput();
        juce::MouseWheelDetails details;
        details.deltaX = event.wheelX;
        details.deltaY = event.wheelY;
        details.isReversed = event.reversed;
        details.isSmooth = event.smooth;
        details.isInertial = false;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, p, now(), details);
        return true;
    }

    const bool anyButton = event.left || event.right || event.middle;
    const bool move = event.kind == InputKind::move;
    // Swallows everything, even over shared components, until an event reports no button down. If
    // left and then right go down and left is released, the block stays; the release of right ends
    // it and is swallowed too.
    if (blocked)
    {
        if (!anyButton)
            blocked = false;
        held = anyButton;
        return false;
    }
    // A first press here was already blocked above. A drag that began elsewhere falls through and
    // goes on being delivered, so a slider does not stick when the pointer crosses an excluded
    // component.
    if (excluded)
    {
        if (move && !held)
            return false;
        if (event.kind == InputKind::release)
        {
            held = anyButton;
            guard.noteRemoteInput();
            // Outside the window, so the press that began elsewhere ends without a click on this one.
            deliverMouse(*peer, {-10.0f, -10.0f}, modifiersOf(event));
            return false;
        }
    }
    // Hovering is not counted as remote input.
    if (!(move && !held))
        guard.noteRemoteInput();
    // A real mouse is always over the point it presses: without the move first the framework would
    // give the press to whatever the pointer was over before.
    if (press && !held)
        deliverMouse(*peer, p, modifiersOf(event).withoutMouseButtons());
    // Set only now, because the tests above need the button state from before this event.
    held = anyButton;
    deliverMouse(*peer, p, modifiersOf(event));
    return true;
}
