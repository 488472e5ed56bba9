#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowServices.h"

#include <functional>

/** Where and how the program puts its modal boxes on the screen: over the centre of their main window
    while it shows, otherwise at the accessibility pop-up point. Never blocks; answers arrive in
    continuations.
    Thread: message
*/
namespace DialogUtil
{
/** Implemented by the program's main document window: the boxes of its controls stand over it. */
class MainWindow
{
public:
    virtual ~MainWindow() = default;
};

/** The main window a box from the component belongs to: the one the component is in or was opened
    from (through `WindowServices`); else, for a component of no main window or none, the main window
    the user works in (the active one, else the one brought to the front last). Null when the desktop
    holds no main window. */
juce::Component* mainWindowFor(juce::Component* from);

/** The centre of the showing main window of `from` (as `mainWindowFor` finds it), else the
    accessibility pop-up point (screen coordinates). */
juce::Point<int> anchorPoint(juce::Component* from = nullptr);

/** Moves the component so its centre is at the point, kept 8 px inside the display's user area and
    shrunk (never enlarged) to fit it. */
void centreAt(juce::Component& component, juce::Point<int> point);

/** Centres the component on its anchor point now and once more after the current message (a window just
    shown may be moved), and has the window manager keep it in front of every window of the program. */
void placeNearMouseSoon(juce::Component& component);
/** The same over the main window of `from`, the control the box was opened from. */
void placeNearMouseSoon(juce::Component& component, juce::Component* from);

/** Gives the field the keyboard focus once its window, just shown, is on the screen, and keeps at it for
    a few seconds until the field has it. The window manager's focus can reach a new window in a way the
    framework never hears of, which leaves the window focused with no control in it holding the keys:
    the name typed went nowhere. */
void focusFieldWhenShown(juce::Component& window, juce::Component& field);

/** The name dialog's field of that name holds the keys from the start: first in the alert's focus order
    (the alert would give them to its first button, where a typed name is lost and Return cancels) and
    focused once shown, its text selected so typing replaces it, and Return presses the alert's Return
    button. Nothing when the alert has no such field. */
void focusNameField(juce::AlertWindow& alert, const juce::String& fieldName);

/** Shows the alert box for the options, modal and asynchronous, over the main window of the options'
    associated component, and calls the continuation once with
    the pressed button's result (1 first, 2 second, 0 last or Escape); 0 at once when no window could
    be made. An empty continuation is allowed. Returns the shown window (owned by the modal
    manager), or null when none could be made. */
juce::Component* showAsync(const juce::MessageBoxOptions& options, std::function<void(int)> continuation);

/** A warning box with one "OK" button near the owner, no continuation. */
void warn(juce::Component* owner, const juce::String& title, const juce::String& message);
} // namespace DialogUtil
