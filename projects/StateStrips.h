#pragma once

#include <functional>
#include <vector>

class ChannelStrip;

/** The strips of the live mixer as a mixer state changes them, for those that change the list of strips
    beside it (adding, deleting and moving channels): whether a state is being put on the mixer, and the
    fade-out and removal of strips a state takes back if it names them again. The mixer state controller
    answers it. Thread: message */
class StateStrips
{
public:
    virtual ~StateStrips() = default;
    /** Whether a mixer state is being put on the mixer (no channels are made on demand then). */
    virtual bool applyingState() const noexcept = 0;
    /** Silences the strips at once, removes them over the next turns of the message loop, then runs
        done. */
    virtual void fadeOutThenRemove(const std::vector<ChannelStrip*>& leaving, std::function<void()> done) = 0;
};
