#pragma once

/** Retrospective Record as keys and learned controls work it.
    Thread: message */
class RetroTakes
{
public:
    virtual ~RetroTakes() = default;
    /** The user's Retrospective Record choice flipped. */
    virtual void toggleRetroRecord() = 0;
    /** Saves the last minutes of the ring as a file and shows it. */
    virtual void retroSaveLast() = 0;
};
