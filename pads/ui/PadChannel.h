#pragma once

/** The mixer's channel the pads play through, made when the mixer has none. The channels controller
    answers it. Thread: message */
class PadChannel
{
public:
    virtual ~PadChannel() = default;
    /** Makes the channel when the mixer has none, then, with `reveal`, selects it and scrolls to it; true
        when such a channel exists afterwards. */
    virtual bool ensurePadChannel(bool reveal) = 0;
};
