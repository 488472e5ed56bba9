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

    While no accessibility service runs it does nothing on the message thread: a background thread looks
    for the service now and then and hands over a connection once it is switched on.

    Thread: message
*/
class AtspiBridge
{
public:
    /** A bridge that asks whether the service is switched on with `status`. */
    explicit AtspiBridge(const ScreenReaderStatus& status = ScreenReaderStatus());
    ~AtspiBridge();

    /** True while a screen reader can reach the windows through the bridge. */
    bool isPublishing() const noexcept;

    /** The bridge's work of one tick of a user-interface timer: looks for changes of what was published
        and reports them. Nothing happens while it is not publishing. The bridge runs this from a timer of
        its own; it is public so that its cost can be measured. */
    void reportChanges();

    /** Has a screen reader hear each of `list`'s rows as `rowName` says, given the row's number, instead
        of the framework's "Row 1", "Row 2": for a list or table whose rows are painted. An empty name
        leaves the framework's. The function lives as long as the list. */
    static void nameRows(juce::ListBox& list, std::function<juce::String(int row)> rowName);

    class Impl;

private:
    std::shared_ptr<Impl> impl;
};
