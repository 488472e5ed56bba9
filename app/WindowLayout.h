#pragma once

/** The main window's layout, as the controllers inside it ask for it again once what they show took or
    gave back room: a docked or pinned form came or went, a bar or a banner changed its height. The window
    implements it and lays itself out; the controllers know nothing else of it. Thread: message */
class WindowLayout
{
public:
    virtual ~WindowLayout() = default;

    /** Everything in the window is placed again: the bars, the banners, the columns and the strips. */
    virtual void layOutAgain() = 0;
    /** The side columns and the bottom dock are placed again and the strips beside them, keeping their
        stacks and folders; nothing while the window has not been laid out yet. */
    virtual void placeColumnsAgain() = 0;
};
