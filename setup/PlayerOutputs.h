#pragma once

namespace RecorderUi
{
struct Host;
}

/** The media player's direct outputs, which the set-up keeps.
    Thread: message */
class PlayerOutputs
{
public:
    virtual ~PlayerOutputs() = default;
    /** Fills the player's output menu and the summary of its outputs. */
    virtual void fillPlayerOutputHooks(RecorderUi::Host& host) = 0;
};
