#pragma once

class PadDock;

/** Where the pad listing shows: the Sample Pads page of the sidebar, whose owner places it there and
    takes it off again. Thread: message */
class PadListingPlace
{
public:
    virtual ~PadListingPlace() = default;
    /** Puts the pad listing on the sidebar's Sample Pads page and shows that page, or (null) takes the
        listing off; the columns beside it are placed again. */
    virtual void placePadDock(PadDock* dock) = 0;
};
