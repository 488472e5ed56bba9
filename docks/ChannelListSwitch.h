#pragma once

/** The channels list as the docks reopen it at the start: whether it is open, docked or in its window,
    and the switch that opens it where it lives. The channels list's controller answers it.
    Thread: message */
class ChannelListSwitch
{
public:
    virtual ~ChannelListSwitch() = default;
    virtual bool isOpen() const noexcept = 0;
    /** Opens the channels list where it lives when it is closed, else closes it. */
    virtual void toggleSidebar() = 0;
};
