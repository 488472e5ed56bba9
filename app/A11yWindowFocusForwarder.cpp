/*
 * Reacts to desktop-wide focus changes: when a resizable window itself receives keyboard focus, it
 * posts a message that hands the focus on to the window's content component. The work is split in
 * two, with a cheap test during the notification and a second test when the message runs, because
 * the window may have closed or the focus may have moved in between. Registration is done by the
 * owner, removal by the destructor.
 */
#include "app/A11yWindowFocusForwarder.h"

A11y::WindowFocusForwarder::~WindowFocusForwarder()
{
    // The desktop keeps a plain pointer to each listener, so it must be removed before this object
    // goes away. Removing a listener that was never added does no harm.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void A11y::WindowFocusForwarder::globalFocusChanged(juce::Component* focusedComponent)
{
    // The cast gives null both for ordinary controls and for a null focusedComponent, which JUCE
    // sends when nothing has focus. Focus that lands on a control inside a window is therefore
    // left where it is.
    auto* window = dynamic_cast<juce::ResizableWindow*>(focusedComponent);
    if (window == nullptr || window->getContentComponent() == nullptr)
        return;

    // Later, because the window may still be in the middle of its own focus handling.
    juce::MessageManager::callAsync(
        [safeWindow = juce::Component::SafePointer<juce::ResizableWindow>(window)]
        {
            // The SafePointer reads as null once the window has been deleted, so a window closed
            // before the message runs is simply skipped.
            auto* w = safeWindow.getComponent();
            // If the user or other code has already moved the focus elsewhere, even to a control
            // in the same window, it must not be pulled back.
            if (w == nullptr || juce::Component::getCurrentlyFocusedComponent() != w)
                return;

            // The content is fetched again instead of being captured, because the window may have
            // swapped or dropped it since the message was posted. JUCE expects a component to be
            // showing when it grabs the focus.
            auto* content = w->getContentComponent();
            if (content != nullptr && content->isShowing())
                content->grabKeyboardFocus();
        });
}
