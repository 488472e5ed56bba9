#pragma once

/** Where the pads live: pinned to the window's sidebar, or in a window of their own. The docks controller
    keeps the pin with the other panels' pins. Thread: message */
class PadPin
{
public:
    virtual ~PadPin() = default;
    virtual bool padsPinned() const noexcept = 0;
    /** Keeps a new pin of the pads, left to the settings file's delayed save ("padsPinned"). */
    virtual void setPadsPinned(bool pinned) = 0;
};
