#pragma once

/** The docked Meter Strip as the docks' divider sizes it. The Meter Strip's controller answers it.
    Thread: message */
class MeterDock
{
public:
    virtual ~MeterDock() = default;
    /** The docked Meter Strip's height as laid out; -1 while none is shown. */
    virtual int dockedHeight() const noexcept = 0;
};
