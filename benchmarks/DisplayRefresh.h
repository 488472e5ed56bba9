#pragma once

typedef struct _XDisplay Display;

/** A refresh rate for the screen of this process's display. Xvfb's own mode carries no timings, so the
    framework finds no refresh rate there and paces its display frames at a fallback of 100 a second,
    where a real display gives its own (mostly 60). This gives the screen a mode of the same size whose
    timings make the rate asked for, so the program's cases can be read at a real display's pace too.
    The framework reads the modes only where a window manager published its work area, as every
    desktop's does, so without one this publishes the whole screen as that area. The server drops the
    modes a client made when that client leaves, so the mode stays only while this object lives, and
    the work area it published goes with it. Thread: message */
class DisplayRefresh
{
public:
    explicit DisplayRefresh(int hz);
    ~DisplayRefresh();

    /** True once the screen runs at the rate asked for. */
    bool isSet() const noexcept { return set; }

    /** The refresh rate the framework finds for the screen: the one its current mode's timings give
        where a work area is published; 0 when the mode gives none or the framework would not look. */
    static double currentHz();

    DisplayRefresh(const DisplayRefresh&) = delete;
    DisplayRefresh& operator=(const DisplayRefresh&) = delete;

private:
    Display* display = nullptr;
    bool set = false, publishedWorkArea = false;
};
