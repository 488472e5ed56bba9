#pragma once

/** A part of a window whose texts follow the window's help (the tempo display, the update notice): the
    help controller tells it at two points of every application of the help. Thread: message */
class HelpFollower
{
public:
    virtual ~HelpFollower() = default;
    /** The keyed help texts were set and the titles are next: a display whose help says what it shows
        (the tempo's source) sets it again. */
    virtual void helpTextsSet() {}
    /** The help settings (balloons, interface language) were applied: the part's texts speak the
        interface language. */
    virtual void helpLanguageApplied() {}
};
