#pragma once

/** A part of a window that keeps its own colours (the help button, the tempo display): the theme
    controller tells it after the window's own controls took the theme's colours. Thread: message */
class ThemeFollower
{
public:
    virtual ~ThemeFollower() = default;
    /** The theme's colours changed: the part colours itself from them again. */
    virtual void themeRecoloured() = 0;
};
