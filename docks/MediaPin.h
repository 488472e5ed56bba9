#pragma once

/** Whether the media player is pinned into the right sidebar, and the pin as the sidebar's Media page
    takes it (its Media channel, page and announcement). The sidebar pages controller answers it.
    Thread: message */
class MediaPin
{
public:
    virtual ~MediaPin() = default;
    virtual bool mediaPinnedNow() const noexcept = 0;
    /** Pins the player into the sidebar or unpins it, and keeps the pin (saved at once). */
    virtual void pinMedia(bool pinned) = 0;
};
