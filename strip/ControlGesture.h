#pragma once

#include <functional>
#include <utility>

/** A user's gesture on one control, from the press to the release, told to the control's owner so that
    whatever the gesture changes counts as one edit, however long it pauses (`MixerModel::beginGesture`).
    The control begins it on a press and ends it on the release; a change made by one event alone (a
    wheel step) is a gesture of its own. The owner hears each begin once and its end once; a control
    that goes mid-gesture tells nothing, as its owner's model ends the gestures of a view that goes.
    Thread: message */
class ControlGesture
{
public:
    std::function<void()> onBegin, onEnd;

    void begin()
    {
        if (open || !onBegin)
            return;
        open = true;
        onBegin();
    }

    void end()
    {
        if (!open)
            return;
        open = false;
        if (onEnd)
            onEnd();
    }

    /** Makes the change inside a gesture: the open one, or one of its own. */
    template <typename Change> void around(Change&& change)
    {
        const bool held = open;
        begin();
        std::forward<Change>(change)();
        if (!held)
            end();
    }

    bool isOpen() const noexcept { return open; }

private:
    bool open = false;
};
