#pragma once

class ChannelStrip;

/** The glide of the strip view to a strip, for those that bring a strip into view without owning the
    view's movement; the focus walk answers it. Thread: message */
class StripGlide
{
public:
    virtual ~StripGlide() = default;
    /** Glides the strip view sideways until the strip stands in its middle. */
    virtual void glideToStrip(ChannelStrip& strip) = 0;
};
