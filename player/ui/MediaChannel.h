#pragma once

/** The mixer's Media channel (its input the media player), which the player's views need to be heard.
    The channels controller answers it. Thread: message */
class MediaChannel
{
public:
    virtual ~MediaChannel() = default;
    /** Makes sure the Media channel exists (a new one named "Media" when there is none; none while a
        mixer state is being applied), and with `reveal` selects it and scrolls to it. True when such a
        channel exists afterwards. */
    virtual bool ensureMediaChannel(bool reveal) = 0;
};
