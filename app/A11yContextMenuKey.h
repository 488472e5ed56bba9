#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace A11y
{
/** The context-menu key: Shift+F10 or the keyboard's Applications key opens the context menu of the
    focused control, also of controls that only react to a right click, and the menu opens at the
    control rather than at the mouse.

    The application creates one and registers it with the desktop as a focus-change listener; it then
    listens to the keys of every top-level window that receives focus.
    Thread: message
*/
class ContextMenuKey : public juce::FocusChangeListener, public juce::KeyListener
{
public:
    ContextMenuKey() = default;
    ~ContextMenuKey() override;

    /** Attaches to the top-level window of the newly focused component, once per window. */
    void globalFocusChanged(juce::Component* focusedComponent) override;

    /** Takes Shift+F10 (without Ctrl and Alt) unless the window's claim takes it. */
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Turns a press of the Applications key into Shift+F10, once per press however long it is held. */
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;

    /** Opens the context menu of the control, or tells a screen reader that it has none. */
    static void trigger(juce::WeakReference<juce::Component> control);

    /** A window that needs some key presses itself (a key learn waiting for its key, a key bound to a
        command or learned action): the listener asks the first one among the focused control's parents,
        each itself or through the registry it holds (WindowServices), and a key it claims passes on. */
    class Claim
    {
    public:
        virtual ~Claim() = default;
        virtual bool claimsKey(const juce::KeyPress& key) = 0;
    };

    /** The claim that answers for a key press in this window: the first among the parents of the
        focused control inside it, else of the window itself, that answers it itself or through the
        registry it holds; null when none is there. */
    static Claim* claimFor(juce::Component* window);

    /** The component property that marks a top-level window this listener has attached to. */
    static constexpr const char* attachedProperty = "vellContextMenuKey";

    /** Auto-repeat events of a held Applications key closer together than this open nothing. */
    static constexpr juce::uint32 heldKeyWindowMs = 1200;

    /** Simulated right clicks are spaced at least this far apart on the clock, so two quick key presses
        are never taken for a double click. */
    static constexpr juce::int64 minClickSpacingMs = 450;

    /** How long after the simulated click a menu must have appeared. */
    static constexpr int menuCheckDelayMs = 350;

private:
    juce::Array<juce::WeakReference<juce::Component>> listenedTo;
    bool applicationsKeyHeld = false;
    juce::uint32 lastApplicationsKeyEvent = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ContextMenuKey)
};
} // namespace A11y
