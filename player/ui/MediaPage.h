#pragma once

namespace SideDocks
{
class MediaCompact;
}

/** What the right sidebar's Media page asks of the media player: the Media window behind the pinned
    player and the compact player's wiring. The media controller answers it. Thread: message */
class MediaPage
{
public:
    virtual ~MediaPage() = default;
    /** Builds the Media window when it does not exist; shows it and brings it to the front only when
        asked to. */
    virtual void showWindow(bool bringToFront) = 0;
    /** Makes the Media page's compact player a view of the player. */
    virtual void wireCompact(SideDocks::MediaCompact& compact) = 0;
    /** Destroys the Media window when it exists but is not on screen. */
    virtual void dropHiddenWindow() = 0;
    /** The Media window's pin button follows the pin, without notification. */
    virtual void followPin(bool pinned) = 0;
};
