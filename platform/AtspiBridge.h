#pragma once

#include "platform/ScreenReaderStatus.h"

#include <functional>
#include <memory>

namespace juce
{
class Component;
class ListBox;
class String;
} // namespace juce

/** Publishes the accessibility tree of every top-level window of the program to the desktop's screen
    readers, with the events they follow (focus, name, value and state changes, children added and
    removed, window activation).

    A change is told as the components tell of it: the framework's controls of their values, texts and
    on/off states, every component of its bounds, visibility, enablement and children, the framework of
    the window with the keyboard, and the program's own code through tellChanged of titles it sets anew
    and of painted controls. A painted control with the focus and one a screen reader just drove are
    looked at again for a moment after. What nothing tells of (a title set by code that tells no one, a
    painted display's value, a window minimised while another program has the keyboard) is found by a
    slow safety sweep over a few of the published objects each second.

    While no accessibility service runs it does nothing on the message thread: a background thread looks
    for the service now and then, hands over a connection once it is switched on and lets go once it
    says it is off; a question it leaves unanswered changes nothing.

    Thread: message
*/
class AtspiBridge
{
public:
    /** Whether the slow safety sweep runs beside the components' own change notices. */
    enum class Sweep
    {
        slow,
        /** Only what is told of, the painted control with the focus and the driven one are reported:
            nothing is looked at on a clock of its own. */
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

    /** Tells every publishing bridge that what `component` and the components inside it show a screen
        reader changed where no framework control tells of it: titles or descriptions set anew, the value
        or state of a painted control. The change is reported in the next turn of the message loop; while
        no bridge publishes this costs nothing. */
    static void tellChanged(juce::Component& component);

    /** Has a screen reader hear each of `list`'s rows as `rowName` says, given the row's number, instead
        of the framework's "Row 1", "Row 2": for a list or table whose rows are painted. An empty name
        leaves the framework's. The function lives as long as the list. */
    static void nameRows(juce::ListBox& list, std::function<juce::String(int row)> rowName);

    class Impl;

private:
    std::shared_ptr<Impl> impl;
};
