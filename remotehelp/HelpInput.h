#pragma once

#include "remotehelp/HelpActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RemoteGuard;

namespace VeyraHelp
{
/** The kinds of the helper's input events. */
namespace InputKind
{
constexpr int move = 1, press = 2, release = 3, wheel = 4, key = 5;
}

/** Applies one of the helper's input events to window (the surface's component) through its native
    peer. Components marked "noRemote" get nothing: a press that begins on one is swallowed up to the
    release of every button, and a release over one of a press that began elsewhere is delivered outside
    the window so that the press ends. held and blocked carry the helper's button state between calls
    (the capture record's two flags). Each applied input is stamped on the guard. True when something
    was delivered. Thread: message. */
bool injectInput(bool& held, bool& blocked, const InputEvent& event, juce::Component* window,
                 RemoteGuard& guard);

/** The key part of `injectInput`: a named key or a typed character, pressed and released. */
bool injectKey(const InputEvent& event, juce::ComponentPeer& peer, RemoteGuard& guard);

/** The framework's key code of a named key 1..27; 0 for any other number. */
int keyCodeOfNamedKey(int key);
/** The named key 1..27 of a framework key code; 0 when it has none. */
int namedKeyOfKeyCode(int keyCode);

/** The framework's modifier flags of the event's buttons and keys. */
juce::ModifierKeys modifiersOf(const InputEvent& event);
} // namespace VeyraHelp
