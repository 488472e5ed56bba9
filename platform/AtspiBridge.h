#pragma once

#include "platform/ScreenReaderStatus.h"

#include <functional>
#include <memory>

namespace juce
{
class ListBox;
class String;
} // namespace juce

/** Publishes the accessibility tree of every top-level window of the program to the desktop's screen
    readers, with the events they follow (focus, name, value and state changes, children added and
    removed, window activation).

    A change is told as the components tell of it: the framework's controls of their values, texts and
    on/off states, every component of its bounds, visibility, enablement and children. What no component
    tells of (a title set anew, a painted control's value) is found by a slow sweep over a few of the
    published objects at a time, and at once for the control with the focus and one a screen reader just
    drove.

    While no accessibility service runs it does nothing on the message thread: a background thread looks
    for the service now and then and hands over a connection once it is switched on.

    Thread: message
*/
class AtspiBridge
{
public:
    /** Whether the slow sweep runs beside the components' own change notices. */
    enum class Sweep
    {
        slow,
        /** Only what the components tell of, the focused control and the driven one are reported. */
        off,
    };

    /** A bridge that asks whether the service is switched on with `status`. */
    explicit AtspiBridge(const ScreenReaderStatus& status = ScreenReaderStatus(), Sweep sweep = Sweep::slow);
    ~AtspiBridge();

    /** True while a screen reader can reach the windows through the bridge. */
    bool isPublishing() const noexcept;

    /** Looks at every published object at once and reports what changed, for a caller that changed
        what no component tells of and wants it heard now. Nothing happens while it is not publishing. */
    void reportChanges();

    /** Has a screen reader hear each of `list`'s rows as `rowName` says, given the row's number, instead
        of the framework's "Row 1", "Row 2": for a list or table whose rows are painted. An empty name
        leaves the framework's. The function lives as long as the list. */
    static void nameRows(juce::ListBox& list, std::function<juce::String(int row)> rowName);

    class Impl;

private:
    std::shared_ptr<Impl> impl;
};
