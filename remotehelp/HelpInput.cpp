#include "remotehelp/HelpInput.h"

#include "remotehelp/RemoteGuard.h"
#include "remotehelp/RemoteView.h"

#include <cwctype>

namespace
{
int namedKeyCode(int key)
{
    using K = juce::KeyPress;
    static const int codes[] = {
        K::leftKey,     K::rightKey,  K::upKey,     K::downKey,      K::homeKey, K::endKey,    K::pageUpKey,
        K::pageDownKey, K::insertKey, K::deleteKey, K::backspaceKey, K::tabKey,  K::escapeKey, K::returnKey,
        K::spaceKey,    K::F1Key,     K::F2Key,     K::F3Key,        K::F4Key,   K::F5Key,     K::F6Key,
        K::F7Key,       K::F8Key,     K::F9Key,     K::F10Key,       K::F11Key,  K::F12Key};
    return key >= 1 && key <= 27 ? codes[key - 1] : 0;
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
    juce::ModifierKeys::currentModifiers = previous;
}
} // namespace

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

bool VeyraHelp::injectKey(const InputEvent& event, juce::ComponentPeer& peer)
{
    if (RemoteView::isExcluded(juce::Component::getCurrentlyFocusedComponent()))
        return false;
    int keyCode = namedKeyCode(event.keyCode);
    juce::juce_wchar text = 0;
    if (keyCode != 0)
        text =
            keyCode == juce::KeyPress::spaceKey ? (juce::juce_wchar) ' ' : (juce::juce_wchar) event.character;
    else if (event.character == 0)
        return false;
    else
    {
        keyCode = (int) std::towupper((wint_t) event.character);
        text = (juce::juce_wchar) event.character;
    }
    if (event.ctrl || event.command)
        text = 0;

    RemoteGuard::get().noteRemoteInput();
    const auto mods = modifiersOf(event);
    const auto previous = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleKeyUpOrDown(true);
    peer.handleKeyPress(juce::KeyPress(keyCode, mods.withoutMouseButtons(), text));
    peer.handleKeyUpOrDown(false);
    juce::ModifierKeys::currentModifiers = previous;
    return true;
}

bool VeyraHelp::injectInput(bool& held, bool& blocked, const InputEvent& event, juce::Component* window)
{
    if (window == nullptr)
        return false;
    auto* peer = window->getPeer();
    if (peer == nullptr)
        return false;
    if (event.kind == InputKind::key)
        return injectKey(event, *peer);

    auto& peerComponent = peer->getComponent();
    auto p = peerComponent.getLocalPoint(window, juce::Point<float>((float) window->getWidth() * event.x,
                                                                    (float) window->getHeight() * event.y));
    auto* target = peerComponent.getComponentAt(p.roundToInt());
    p *= window->getDesktopScaleFactor();
    const bool excluded = RemoteView::isExcluded(target);

    const bool press = event.kind == InputKind::press;
    const bool wheel = event.kind == InputKind::wheel;
    if (press && !held)
        blocked = excluded;
    if (((press && !held) || wheel) && !excluded && !peer->contains(p.roundToInt(), true))
        peer->toFront(true);

    if (wheel)
    {
        if (excluded)
            return false;
        RemoteGuard::get().noteRemoteInput();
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
    if (blocked)
    {
        if (!anyButton)
            blocked = false;
        held = anyButton;
        return false;
    }
    if (excluded)
    {
        if (move && !held)
            return false;
        if (event.kind == InputKind::release)
        {
            held = anyButton;
            RemoteGuard::get().noteRemoteInput();
            // Outside the window, so the press that began elsewhere ends without a click on this one.
            deliverMouse(*peer, {-10.0f, -10.0f}, modifiersOf(event));
            return false;
        }
    }
    // Hovering is not counted as remote input.
    if (!(move && !held))
        RemoteGuard::get().noteRemoteInput();
    // A real mouse is always over the point it presses: without the move first the framework would
    // give the press to whatever the pointer was over before.
    if (press && !held)
        deliverMouse(*peer, p, modifiersOf(event).withoutMouseButtons());
    held = anyButton;
    deliverMouse(*peer, p, modifiersOf(event));
    return true;
}
