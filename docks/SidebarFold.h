#pragma once

/** The fold of the window's right sidebar, for those that show a page in it. The docks controller
    answers it. Thread: message */
class SidebarFold
{
public:
    virtual ~SidebarFold() = default;
    /** Opens a folded right sidebar without an announcement and keeps that it is open. */
    virtual void unfoldRightBarQuietly() = 0;
};
