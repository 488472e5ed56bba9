#pragma once

/** What the tempo keys and learned tempo controls step: a tap of the tap tempo now, and the toolbar key
    with its linked Transposers. The tempo controller answers it. Thread: message */
class TempoKeys
{
public:
    virtual ~TempoKeys() = default;
    /** One tap of the tap tempo at this moment. */
    virtual void tapTempoNow() = 0;
    /** -1 key down, +1 key up, 0 back to 0; every linked Transposer follows. */
    virtual void bumpTranspose(int delta) = 0;
};
