// Events that a request of the framework reads into its queue outside its event handler, on a quiet
// desktop where nothing more arrives to wake it.
#include <gtest/gtest.h>

#include "platform/StrandedWindowEvents.h"
#include "support/MessagePump.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class StrandedEvents : public WindowManagedTest
{
};

struct Focusable : juce::Component
{
    Focusable() { setWantsKeyboardFocus(true); }
};
} // namespace

// Guards against the keys staying with a window behind a dialog the window manager had focused: the
// dialog's focus event lay in the framework's queue, read in by a request made outside the event
// handler, until the next event arrived.
TEST_F(StrandedEvents, AFocusEventReadInOutsideTheHandlerIsStillHandled)
{
    StrandedWindowEvents::install();
    juce::DocumentWindow window("Stranded events", juce::Colours::darkslategrey, 0);
    window.setUsingNativeTitleBar(true);
    auto* content = new Focusable();
    window.setContentOwned(content, false);
    // Away from the other client's window, so that its coming and going exposes nothing here.
    window.setBounds(700, 400, 400, 300);
    window.setVisible(true);
    ASSERT_TRUE(WindowSettling::waitUntilFramed(window));
    const auto handle = window.getPeer()->getNativeHandle();

    // Another program's window; the window manager is then held still, as on a quiet desktop: its
    // answers to a change of focus would wake the framework's handler.
    X11Support::ForeignFocus other;
    ASSERT_TRUE(other.holdsFocus());
    ASSERT_TRUE(wm->hold());
    const juce::ScopeGuard releaseManager{[] { wm->release(); }};

    // Whether another event happens to follow (a repaint's answer) is a matter of timing: a few rounds.
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE(round);
        // The other program has the focus, and the framework has heard all there is to hear of it: an
        // event of the tests' own, which the server has sent once it answers the question after it,
        // has the framework's handler run and take whatever waits before it.
        ASSERT_TRUE(other.takeFocus());
        juce::Component::unfocusAllComponents();
        ASSERT_TRUE(X11Support::wakeEventHandler(handle));
        ASSERT_FALSE(X11Support::hasServerFocus(handle));
        ASSERT_TRUE(pumpPostedMessages());
        ASSERT_FALSE(window.hasKeyboardFocus(true));

        // The focus comes to the window while the program handles no event; once the server has moved
        // it, the window's notice of it waits on the framework's connection, and a request that waits
        // for the server's answer reads it into the framework's queue.
        ASSERT_TRUE(X11Support::giveServerFocus(handle));
        ASSERT_TRUE(X11Support::hasServerFocus(handle));
        ASSERT_TRUE(window.getPeer()->isFocused());

        ASSERT_TRUE(pumpMessagesUntil([&] { return window.hasKeyboardFocus(true); }, WindowSettling::limitMs))
            << "the window never took the keys the server gave it";
    }
}
